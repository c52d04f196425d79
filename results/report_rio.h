// The reader of the result blocks of the RIO and RIO2 files, with the comments, exceptions and
// durations they attach to the current test.
#pragma once

#include "results/report_tree.h"

#include <string_view>

/// Reads the next block of `channel` (1 RIO: execution 1, 2 RIO2: execution 2) into the current test:
/// first its "R" repeat lines, then its body lines from its "T" line up to the next line starting with
/// "T" or "R" (or the end of the file). Every line read clears run_state.no_result_since_tdc; a results
/// "O" line sets run_state.service_announcement. The last terminal is cleared before the block; the
/// search hints and the stub cursor are reset after it. Afterwards run_state.next_block_number[channel]
/// holds the number of the next block when one follows (unchanged at the end of the file). Any other
/// channel reads nothing.
void read_results_block(int channel);

/// Appends the comment `text` to the notes of execution `execution` of the terminal `terminal`.
void traite_comment_rio_rio(rio_node *terminal, std::string_view text, int execution);

/// Appends the comment `text` to results[execution] of `owner` (an element or a test).
void traite_comment_rio(report_node *owner, std::string_view text, int execution);

/// An exception of `code` (other than 5 and 6) at the terminal: appended to its notes of the execution;
/// a code above 8 is the warning ASYNTAXER "traite_exception_rio_rio : unsupported exception : <code>"
/// and is not recorded, a node that is no terminal the warning INTERNERR "traite_exception_rio_rio".
void traite_exception_rio_rio(rio_node *terminal, int code, int execution);

/// An exception of `code` (other than 5 and 6) without a terminal: recorded in results[1] of the
/// exception element, else of the test's first element, else of the test.
void traite_exception_rio(report_node *test, int code, int execution);

/// A duration line "Dunit duration" of `test` for the execution: duration_unit := unit, the duration is
/// added to one above 0.0 or replaces it. No test is the error INTERNERR "traite_duree_test : void
/// test"; a line without blank the warning ASYNTAXER with the line without its letter. A unit or a
/// duration that does not start with a digit ends the run (TRFSTRINT).
void traite_duree_test(report_node *test, std::string_view line, int execution);
