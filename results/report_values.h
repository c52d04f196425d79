// Value trees: building them from type descriptors, copying their shape, the ordered element list of an
// array value, and finding a test's variable by number.
#pragma once

#include "results/report_tree.h"

#include <cstdint>

/// The value tree for a type descriptor, or null. Terminal kinds give one N_RIO_TERMINAL; N__DERIVED_TYPE
/// and N__FIELD the tree of the type they name (by type number); N__RECORD an N_RIO_RECORD with the tree
/// of its leading component in `leading_part` and one tree per component in `fields`; N__ARRAY an
/// N_RIO_ARRAY_DESC with `dimensions` and one unused template element whose `type` is the element type;
/// N__OPT an N_RIO_OPT. Every child's `parent` is its enclosing node, the leading part's included. The
/// root's `type` is `type` itself, also when the shape came from the type it names.
/// A null descriptor, or one that names no type, gives no tree silently. N__FREED, N__INT_VALUE,
/// N__FLOAT_VALUE, N__ENUM_VALUE and N__LEXNODE give no tree with the warning INTERNERR
/// "copy_tdc_tree_into_rio", any other kind with DEBORDCASE "copy_tdc_tree_into_rio"; a component whose
/// type contains itself (through derivation or nesting) gives no tree with INTERNERR
/// "copy_tdc_tree_into_rio". A component without a tree is left out of its record.
rio_node *copy_tdc_tree_into_rio(ddt_node *type);

/// A fresh value tree of the shape of `node`, without any results, or null for a null node. A terminal
/// becomes a cleared terminal; a record gets copies of its leading part and of every field; an array
/// descriptor keeps its `dimensions`, gets `writer_mark` 1 and a copy of its first element only; an
/// element gets `used` 0, zero indices and a copy of its value; an N_RIO_OPT stays one. `type` is copied
/// at every node and every child's `parent` set. A released node is left out with the warning INTERNERR
/// "copy_rio_tree_into_rio", a node of another nature (not part of value trees) with DEBORDCASE
/// "copy_rio_tree_into_rio".
rio_node *copy_rio_tree_into_rio(rio_node *node);

/// The element reached last in an array's element list. `array` names the list (its N_RIO_ARRAY_DESC,
/// since a new element may become the list's first one). Forget it (`= {}`) at the end of each results
/// block, and whenever array values are reset or released.
struct element_search_hint {
    rio_node *array = nullptr;
    rio_node *element = nullptr;
};

/// -1, 0 or 1 as `indices` (`count` of them) come before, equal or after the first `count` index values
/// of `element` (first index most significant). Index slots the element lacks read as 0.
int compare_element_indices(const std::int32_t *indices, std::int32_t count, const rio_node *element);

/// The element of the array value `array` whose first `count` index values equal `indices`. An unused
/// first element (the template) is claimed for them; otherwise the list is searched in ascending order
/// and, when no element matches, a copy of the first element's shape (same `type` and `parent`) is
/// made, given the indices and inserted at its place. The search starts at the hinted element when it
/// belongs to this list and does not come after `indices`, so access in ascending order costs constant
/// time; the result is the same as a search from the start. The hint is set to the element returned.
/// Null (and the hint unchanged) when `array` is not an array value or has no element.
rio_node *select_array_element(
    rio_node *array, const std::int32_t *indices, std::int32_t count, element_search_hint &hint);

/// The N_VARLINE with `number` below `node`, or null, depth first: a test searches its elements in order,
/// an element its own variables and then its environments, an environment its variables; a variable
/// matches on its number; N_COMMENT and N_REPEAT nodes and a null node give nothing. A node of any other
/// kind gives nothing with the warning INTERNERR "search_varline_in_current_test" (DEBORCASE for a kind
/// outside N_HEADER ... N_REPEAT).
report_node *search_varline_in_current_test(std::int32_t number, report_node *node);

/// The variable reached last in a test by the search below, with the largest number among all variables
/// up to it in search order. Forget it (`= {}`) at the end of each results block and whenever variables
/// are added to the test.
struct varline_search_hint {
    report_node *test = nullptr;
    report_node *element = nullptr;
    report_node *environment = nullptr; ///< null when the variable is one of the element's own
    report_node *varline = nullptr;
    std::int32_t highest_number = 0;
};

/// The same search within the test `test`, with the same result and the same warnings, resuming after
/// the hinted variable when `number` is above every number met up to it: variables addressed in
/// ascending order cost constant time each. The hint is set to a variable found.
report_node *search_varline_in_current_test(std::int32_t number, report_node *test, varline_search_hint &hint);
