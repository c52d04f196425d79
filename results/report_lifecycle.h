// Clearing and releasing the results held by the tree between executions and tests.
#pragma once

#include "results/report_tree.h"

/// Drops what one execution left in the subtree of `node`, by kind. A test: its elements, the nodes of
/// results[1] and results[2], its coverage check (released, then none), duration_unit 0, both durations
/// -1.0, incorrect_variables, incorrect_checks and exception_count 0, correct 1. An element: its
/// variables and environments, the nodes of results[1], results[2] and exception_record. An
/// environment: its variables, results[1] and results[2]. A variable line: incorrect 0, its value tree
/// reset (reset_rio_node), its repeat node, results[1] and results[2]. The TDC comments (results[0])
/// and `unreached` are kept. Headers, services, repeat markers, comments, stubs and calls are left
/// alone; a null node too. A released node is the warning INTERNERR "clear_tdc_end_repeat" and is
/// skipped with the rest of the sibling list it was met in (its `next` is no longer the list's); so is
/// a released node met in one of the lists. A kind outside the enumeration is the warning DEBORCASE
/// "clear_tdc_end_repeat" and is skipped.
void clear_tdc_end_repeat(report_node *node);

/// After the last execution of a test: clears all results of the subtree of `node`, by kind. A test:
/// its elements, the nodes of its three results lists, correct 1, incorrect_variables,
/// incorrect_checks, exception_count and duration_unit 0, both durations -1.0. An element: its
/// variables and environments, the nodes of exception_record and of the three results lists. An
/// environment: its variables and the three lists. A variable line: incorrect 0, unreached 1, the three
/// lists, then its value tree (reset_rio_node). A stub: its parameters. A stub call: each of its
/// parameter trees (reset_rio_node). Other kinds and a null node: nothing. A released node, or a
/// released node met in one of the lists, is the warning INTERNERR "reset_rio_report_tree" and ends the
/// reset of the node being worked on (a released child also ends the walk of its sibling list); a kind
/// outside the enumeration is DEBORCASE "reset_rio_report_tree".
void reset_rio_report_tree(report_node *node);

/// After a test is reported and reset: its variable lines give their value trees back to the free list
/// (free_rio_tree) and have none, so that the next test builds its own from the same nodes and the run
/// holds the values of one test at a time. The variables of the test's elements and of their
/// environments; released nodes met on the way end their sibling list, silently (the reset before has
/// reported them). Nothing for a null node or another kind.
void release_test_values(report_node *test);

/// Releases the elements of a test that has been reported, with everything they hold (free_tdc_tree),
/// and leaves the test none; the test node itself, its name, counts and folded executions stay for the
/// service. The driver calls it once the next test has begun, when no cursor points into them any
/// more, so that the run holds the elements of one test at a time. Nothing for a null node or another
/// kind.
void release_test_elements(report_node *test);

/// Clears the results of a value tree, keeping its shape, by nature. A terminal: both exec_blocks get
/// no flags, no bounds, no value, no initial value and no notes (released). A record: its leading part
/// and its fields. An array value: the elements after the first are released, the first one is reset
/// and `writer_mark` set to 1. An element: its index slots 0, `used` 0, its value reset. A repeat
/// record: loop_id and iterations 0, the records after it reset and unlinked. Comments, requirements,
/// optional components and a null node: nothing. A released note stops the reset of its terminal with
/// the warning INTERNERR "reset_rio_node", a released array element the reset of its array with the
/// error INTERNERR "reset_rio_node"; in both cases the list is cut before the released node. Any other
/// nature is the warning DEBORCASE "reset_rio_node".
void reset_rio_node(rio_node *node);

/// Releases a result node and what it owns: a terminal its notes, a record its leading part and its
/// fields, an array value its element list, an element its value, a repeat record the repeat records
/// after it. A null node: nothing. A node already released is the warning DEBORDCASE "free_rio_tree"
/// and is left alone, with what follows it.
void free_rio_tree(rio_node *node);

/// Releases a report node and its subtree: the nodes of its three results lists, then by kind a
/// header's services, a service's tests, failed-test names and family records, a test's elements,
/// repeat records, coverage check and folded executions, an element's exception records, variables and
/// environments, an environment's variables, a variable line's value tree and repeat node, a stub's
/// parameters, a call's parameter trees. A null node: nothing. A released node is the warning
/// INTERNERR "free_tdc_tree", a kind outside the enumeration DEBORCASE "free_tdc_tree"; neither is
/// released, and the rest of the sibling list it was met in is left alone.
void free_tdc_tree(report_node *node);
