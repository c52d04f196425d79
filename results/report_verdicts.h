// The verdict rules of the executions: the second-execution comparison, folding under -RA=COLLAPSE and
// the accounting of finished executions into their service and the run totals.
#pragma once

#include "results/report_tree.h"

/// True when the value of `terminal` that execution `execution` just stored as correct is to be made
/// incorrect by the strict comparison: only for execution 2 and with run_state.strict_compare, when the
/// two executions' value symbols differ. For a float value (seen through derived types and fields) whose
/// two texts both exist and both spell a decimal number (blanks around it aside), only a numeric
/// difference of the two numbers counts ("1" and "1.0" are the same value, so are "-0.0" and "0.0"; a
/// leading sign is taken into account); a text that is no number is compared as a text. Equal symbols
/// never differ.
[[nodiscard]] bool second_execution_overturns(const rio_node *terminal, int execution);

/// -1, 0 or 1 as the decimal text `a` is below, equal to or above `b`, compared exactly. Blanks around
/// the text are skipped, an optional leading "-" or "+" is the sign; the rest is read as the
/// multi-precision decimal conversion reads it.
[[nodiscard]] int compare_decimal_texts(const char *a, const char *b);

/// compare_decimal_texts of the two symbols' texts (a null symbol reads as the empty text). The
/// conversions of recently compared symbols are kept, so repeated texts are converted once; a text whose
/// conversion reports a message is converted, and reported, every time.
[[nodiscard]] int compare_decimal_symbols(symbol a, symbol b);

/// Folds the execution of `test` (correct, and followed by a further block of the test, under
/// -RA=COLLAPSE): its exec_name is appended to the test's collapsed list and counted. Null: nothing.
void fold_execution(report_node *test);

/// Counts the finished execution of `test` into its service S (the test's parent) and the header H
/// (S's parent, else cursors.header): empty or non-empty, the family record of S for the test's family
/// (made with count 1 or counted up), and either incorrect (the exec_name joins S's failed_tests, both
/// lose all_correct) or, when not empty, correct. An incorrect empty execution counts as both; a test
/// without service counts into the header only. Null: nothing.
void account_execution(report_node *test);
