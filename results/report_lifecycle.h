// Clearing and releasing the results held by the tree between executions and tests.
#pragma once

#include "results/report_tree.h"

/// Drops what one execution left in the subtree of `node` (per-execution results, verdicts, durations).
void clear_tdc_end_repeat(report_node *node);

/// After the last execution of a test: clears all results of the subtree of `node`.
void reset_rio_report_tree(report_node *node);

/// Clears the results of a value tree, keeping its shape.
void reset_rio_node(rio_node *node);

/// Releases a result node and what it owns.
void free_rio_tree(rio_node *node);

/// Releases a report node and its subtree.
void free_tdc_tree(report_node *node);
