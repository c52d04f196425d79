// What the productions of the DDT grammar build: numbers, values, types and their entries in the tables.
#pragma once

#include "types/ddt.h"

#include <cstdint>
#include <string_view>

/// A list under construction in the parser: its first and last node and its length. A plain record,
/// since it lives in the parser's value union; the empty list is all zero.
struct ddt_chain {
    ddt_node *head;
    ddt_node *tail;
    std::int32_t count;
};

/// `chain` with `node` appended, in constant time (the parser builds lists of any length this way;
/// `add_ddt_in_end_list` walks its list).
ddt_chain chain_append(ddt_chain chain, ddt_node *node);

/// The number at the start of `text` as atoi reads it: an optional sign, then the digits up to the
/// first other character ("12_5" gives 12, "3.7" gives 3, "x" gives 0). Values beyond 32 bits stop at
/// the nearest limit.
std::int32_t ddt_number(std::string_view text);

/// The same for a token node's text.
std::int32_t ddt_number(const ddt_node *token);

/// Turns `node` into the value of a range bound written `text`: an N__FLOAT_VALUE when the text holds
/// a full stop, an N__INT_VALUE otherwise. "-" before "E" is the sign, after it the exponent's sign;
/// digits after "E" form the exponent; "+", "_" and a lower-case "e" are skipped (so 2e3 is 23).
void set_bound_value(ddt_node *node, std::string_view text);

/// Turns a NUMBER token into a choice: an N__INT32_VALUE, or when its text has a full stop an
/// N__VARIANT from the number before it to the number after it.
ddt_node *number_choice(ddt_node *token);

/// The header: ends the run with the fatal STXERRTDC unless `signature` is the TDC's, then replaces
/// the type and variant tables by empty ones of max_types + 1 and max_variants + 1 entries.
void begin_ddt_tables(symbol signature, std::int32_t max_types, std::int32_t max_variants);

/// The trailer's signature becomes the signature the results file must carry.
void set_ddt_results_key(symbol signature);

/// Names `type` and enters it at `number`; a number outside the table ends the run with ERRINTERN
/// "type table size".
void register_ddt_type(std::int32_t number, symbol name, ddt_node *type);

/// Enters `list` at variant index -`number`; an index outside the table ends the run with ERRINTERN
/// "variant table size".
void store_ddt_variant(std::int32_t number, ddt_node *list);

/// Turns `node` into an N__ENUM_TYPE from `first` to `last` whose literal table takes the texts of
/// the `literals` in order, then releases the literal nodes. Literals beyond the table are dropped.
void set_enum_type(ddt_node *node, std::int32_t first, std::int32_t last, ddt_chain literals);

/// Turns `node` into an N__ARRAY from the `numbers` (at least two): every one but the last an index
/// type, the last the element type. Releases the number nodes and raises `max_array_dims`.
void set_array_type(ddt_node *node, ddt_chain numbers);

/// Releases every node of `chain` (they are tokens the production does not keep).
void release_chain(ddt_chain chain);
