// Folding and accounting of test executions into their service and the run totals.
#pragma once

#include "results/report_tree.h"

/// Folds the execution of `test` under -RA=COLLAPSE: its exec_name joins the test's collapsed run.
void fold_execution(report_node *test);

/// Counts the finished execution of `test` into its service (the test's parent) and the header.
void account_execution(report_node *test);
