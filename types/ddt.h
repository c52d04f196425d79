// DDT type descriptors: the node pool, the type table, the variant table and the loader of the file.
#pragma once

#include "types/ddt_table.h"
#include "types/mfmath.h"
#include "types/tbsymb.h"

#include <cstdint>

/// Kinds of DDT nodes, in their numbering.
enum ddt_kind : std::int32_t {
    N__INT_TYPE = 0,
    N__FLOAT_TYPE = 1,
    N__BOOLEAN_TYPE = 2,
    N__CHAR_TYPE = 3,
    N__STRING_TYPE = 4,
    N__ACCESS_TYPE = 5,
    N__MODULAR_TYPE = 6,
    N__PRIVATE = 7,
    N__ENUM_TYPE = 8,
    N__DERIVED_TYPE = 9,
    N__RECORD = 10,
    N__ARRAY = 11,
    N__FREED = 12,
    N__INT32_VALUE = 13,
    N__INT_VALUE = 14,
    N__FLOAT_VALUE = 15,
    N__OPT = 16,
    N__ENUM_VALUE = 17,
    N__FIELD = 18,
    N__VARIANT = 19,
    N__LEXNODE = 20,
};

/// One index of an array type: the cells of an N__ARRAY, one per dimension in file order.
struct ddt_index_cell {
    ddt_index_cell *next;
    std::int32_t index_type;
};

/// One DDT node: a token, a type, a component, a choice or a value. Only the payload members of the
/// node's kind carry meaning; the others are zero.
struct ddt_node {
    symbol name; ///< the token's text; a registered type's name; a component's name
    ddt_node *next; ///< link in whatever list holds the node
    ddt_kind kind;

    // N__INT_TYPE: the range, a list of two value nodes (low bound, then high bound), or null.
    ddt_node *range;
    // N__ACCESS_TYPE: designated type; N__DERIVED_TYPE: parent type; N__FIELD: field type.
    std::int32_t type_number;
    // N__ENUM_TYPE: positions and the literal table: the literals the file gives, in file order, at
    // most last - first + 1 of them (none when first is above last); `literal_count` entries, null
    // when there are none. A position past the literals the file gives reads as the empty text.
    std::int32_t first_position;
    std::int32_t last_position;
    symbol *literals;
    std::int32_t literal_count;
    // N__RECORD: the leading component (tagged records only) and the other components.
    ddt_node *leading_component;
    ddt_node *components;
    // N__ARRAY: the index cells, the element type and the dimension count.
    ddt_index_cell *indices;
    std::int32_t element_type;
    std::int32_t dimension_count;
    // N__INT32_VALUE.
    std::int32_t int32_value;
    // N__INT_VALUE.
    pint int_value;
    // N__FLOAT_VALUE.
    preal float_value;
    // N__VARIANT: a range choice (low, high), an alternative's target (low = high), nested alternatives,
    // the choice list and the others flag.
    std::int32_t low;
    std::int32_t high;
    ddt_node *alternatives;
    ddt_node *choices;
    std::int32_t others;
};

/// The type table: entries 0 ... type_table_size - 1, each a type node or null (`type_table[n]`).
/// The size is the one the file's header declares (MAX_TYPE_NUMBER + 1), the bound its declarations
/// are checked against; only the declared types take memory. Size 0 before a file has been loaded.
extern ddt_table type_table;
extern std::int32_t type_table_size;

/// The variant table: entries 0 ... variant_table_size - 1, each the head of a list or null; the size
/// is the header's MAX_VARIANT_NUMBER + 1, and only the declared variants take memory.
extern ddt_table variant_table;
extern std::int32_t variant_table_size;

/// The largest dimension count of any array type read so far; 1 without any.
extern std::int32_t max_array_dims;

/// The type node of type number `n`, or null when there is none (also for numbers outside the table).
[[nodiscard]] ddt_node *ddt_type(std::int32_t n);

/// `type` followed through N__DERIVED_TYPE and N__FIELD descriptors (which name another type by number)
/// to the first descriptor of another kind. Null when a link names no type; null with `looped` set when
/// the chain is longer than the table holds entries, that is when a type is derived from itself.
[[nodiscard]] const ddt_node *named_type(const ddt_node *type, bool &looped);
[[nodiscard]] inline ddt_node *named_type(ddt_node *type, bool &looped)
{
    return const_cast<ddt_node *>(named_type(static_cast<const ddt_node *>(type), looped));
}

/// A node of `kind` from the pool (the most recently released one) or newly allocated: name and next
/// null, every payload member zero.
[[nodiscard]] ddt_node *create_ddt_node(ddt_kind kind);

/// Returns `node` to the pool (kind N__FREED); its children are not released. A null node, a node
/// already in the pool or the pool's head is refused with the warning ERRINTFCT "destroy_ddt_node".
void destroy_ddt_node(ddt_node *node);

/// `list` with `node` appended (the node itself for an empty list). A freed node, a node already in the
/// list, or a list holding a freed node is refused with the warning INTERNERR "add_ddt_in_end_list" and
/// the list is returned unchanged.
ddt_node *add_ddt_in_end_list(ddt_node *list, ddt_node *node);

/// A presence-list entry: an N__INT32_VALUE holding v becomes 1 for v > 0 and -v otherwise. Any other
/// kind is left unchanged with the warning INTERNERR "cast_variant_value".
void cast_variant_value(ddt_node *node);

/// Loads the DDT file `name` into the type and variant tables (replacing earlier ones). Its header
/// signature must be `tdc_key` (else the fatal STXERRTDC); a trailer signature, when present, is stored
/// into `expected_results_key`, which is left unchanged otherwise. Every error ends the run: IMPOUVFIC
/// when the file cannot be opened, ILLCHAR or LEXERRTDC (fatal) for bad text, ERRINTERN (system) for a
/// type number outside 0 ... MAX_TYPE_NUMBER or a variant index outside 0 ... MAX_VARIANT_NUMBER
/// (negative ones included), and IMPOUVFIC (fatal) with the name when reading the file fails.
void load_ddt(symbol name, symbol tdc_key, symbol &expected_results_key);
