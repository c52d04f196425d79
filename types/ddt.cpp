#include "types/ddt.h"

#include "diagnostics/ferror.h"
#include "diagnostics/i18nutil.h"
#include "files/giofic.h"
#include "files/mfmemo.h"
#include "types/ddt_build.h"
#include "types/ddt_grammar.h"
#include "types/ddt_scanner.h"
#include "types/free_list.h"
#include "types/mstrin.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

ddt_table type_table;
std::int32_t type_table_size = 0;
ddt_table variant_table;
std::int32_t variant_table_size = 0;
std::int32_t max_array_dims = 1;

namespace
{

// Nodes are carved from blocks and never returned to the system; released ones wait in the pool.
constexpr size_t nodes_per_block = 1024;
free_list<ddt_node> pool;
ddt_node *fresh_nodes = nullptr;
size_t fresh_left = 0;
std::vector<ddt_node *> node_blocks; // keeps every block reachable to the end of the run

// The signatures of the load in progress.
symbol loading_tdc_key = nullptr;
symbol *loading_results_key = nullptr;

// Table sizes come from numbers of the file: n + 1 entries, none for a negative n, and at most what
// a 32-bit size holds. They bound the numbers a declaration may use; storage follows the declarations.
std::int32_t table_size(std::int32_t max_number)
{
    if (max_number < 0)
        return 0;
    return max_number == std::numeric_limits<std::int32_t>::max() ? max_number : max_number + 1;
}

// The digits 0 to 9 as decimal numbers, for the accumulation of a bound's digits.
const std::array<preal, 10> &decimal_digits()
{
    static const std::array<preal, 10> digits = [] {
        std::array<preal, 10> all {};
        for (size_t d = 0; d < all.size(); ++d)
            preal_from_pint(all[d], pint_digits[d]);
        return all;
    }();
    return digits;
}

std::int32_t clamp_to_int32(std::int64_t v)
{
    return std::int32_t(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace

ddt_node *ddt_type(std::int32_t n) { return n >= 0 && n < type_table_size ? type_table[n] : nullptr; }

const ddt_node *named_type(const ddt_node *type, bool &looped)
{
    looped = false;
    // Without a repetition the chain visits each entry of the table at most once after its start, so
    // a longer chain is a loop. The bound follows the entries the file gave, not the maximum its
    // header claims.
    const std::int64_t longest_chain = type_table.filled() + 1;
    for (std::int64_t steps = 0; type != nullptr; ++steps) {
        if (type->kind != N__DERIVED_TYPE && type->kind != N__FIELD)
            return type;
        if (steps == longest_chain) {
            looped = true;
            return nullptr;
        }
        type = ddt_type(type->type_number);
    }
    return nullptr;
}

ddt_node *create_ddt_node(ddt_kind kind)
{
    ddt_node *node = pool.take();
    if (node == nullptr) {
        if (fresh_left == 0) {
            fresh_nodes = static_cast<ddt_node *>(checked_alloc(nodes_per_block * sizeof(ddt_node)));
            node_blocks.push_back(fresh_nodes);
            fresh_left = nodes_per_block;
        }
        node = fresh_nodes++;
        --fresh_left;
    }
    *node = ddt_node {};
    node->kind = kind;
    return node;
}

void destroy_ddt_node(ddt_node *node) { pool.release(node, &ddt_node::kind, N__FREED, "destroy_ddt_node"); }

ddt_node *add_ddt_in_end_list(ddt_node *list, ddt_node *node)
{
    if (node == nullptr)
        return list;
    if (node->kind == N__FREED) {
        msg_warning("INTERNERR", "add_ddt_in_end_list");
        return list;
    }
    if (list == nullptr)
        return node;
    ddt_node *last = nullptr;
    for (ddt_node *p = list; p != nullptr; p = p->next) {
        if (p == node || p->kind == N__FREED) {
            msg_warning("INTERNERR", "add_ddt_in_end_list");
            return list;
        }
        last = p;
    }
    last->next = node;
    return list;
}

void cast_variant_value(ddt_node *node)
{
    if (node == nullptr || node->kind != N__INT32_VALUE) {
        msg_warning("INTERNERR", "cast_variant_value");
        return;
    }
    const std::int32_t v = node->int32_value;
    node->int32_value = v > 0 ? 1 : clamp_to_int32(-std::int64_t(v));
}

ddt_chain chain_append(ddt_chain chain, ddt_node *node)
{
    node->next = nullptr;
    if (chain.head == nullptr)
        chain.head = node;
    else
        chain.tail->next = node;
    chain.tail = node;
    ++chain.count;
    return chain;
}

std::int32_t ddt_number(std::string_view text) { return leading_integer(text); }

std::int32_t ddt_number(const ddt_node *token) { return ddt_number(symbol_text(token->name)); }

void set_bound_value(ddt_node *node, std::string_view text)
{
    // One bound is one conversion: its digits, its power of ten and its sign may each overflow once
    // the value is out of range, and the bound reports that once.
    const single_overflow_report once;
    const std::array<preal, 10> &digits = decimal_digits();
    std::int32_t sign = 1;
    std::int32_t exponent_sign = 1;
    std::int64_t exponent = 0;
    std::int64_t fraction_digits = 0;
    bool full_stop = false;
    bool in_exponent = false;
    pint integer = pint_digits[0];
    preal decimal = preal_zero;
    // Exponents stop growing far beyond anything a pint or a preal can use, and the sum below stays
    // within 64 bits.
    constexpr std::int64_t exponent_limit = std::int64_t(1) << 40;
    for (const char c : text) {
        if (c == '-') {
            if (in_exponent)
                exponent_sign = -1;
            else
                sign = -1;
        } else if (c == '.') {
            full_stop = true;
            fraction_digits = 0;
        } else if (c == 'E') {
            in_exponent = true;
        } else if (c >= '0' && c <= '9') {
            const int digit = c - '0';
            if (in_exponent) {
                exponent = std::min(exponent_limit, exponent * 10 + digit);
                continue;
            }
            if (full_stop) {
                fraction_digits = std::min(exponent_limit, fraction_digits + 1);
            } else {
                mul_small_pint(integer, integer, 10);
                add_small_pint(integer, integer, digit);
            }
            scale_preal(decimal, 1);
            // A digit 60 or more decimal places below the accumulator's leading digit is truncated to
            // nothing when the two are aligned (the mantissa holds about 49 digits), so the addition
            // would leave the accumulator as it is; skipping it keeps long digit runs cheap.
            if (std::int64_t(decimal.exponent) - digits[size_t(digit)].exponent < 60)
                add_preal(decimal, decimal, digits[size_t(digit)]);
        }
    }
    if (full_stop) {
        scale_preal(decimal, clamp_to_int32(exponent_sign * exponent - fraction_digits));
        node->kind = N__FLOAT_VALUE;
        if (sign < 0)
            sub_preal(node->float_value, preal_zero, decimal);
        else
            node->float_value = decimal;
        return;
    }
    pint power;
    pint ten;
    pint_from_int(ten, 10);
    power_pint(power, ten, clamp_to_int32(exponent_sign * exponent));
    mul_pint(integer, integer, power);
    mul_small_pint(integer, integer, sign);
    node->kind = N__INT_VALUE;
    node->int_value = integer;
}

ddt_node *number_choice(ddt_node *token)
{
    const std::string_view text = symbol_text(token->name);
    const size_t full_stop = text.find('.');
    if (full_stop == std::string_view::npos) {
        token->kind = N__INT32_VALUE;
        token->int32_value = ddt_number(text);
    } else {
        token->kind = N__VARIANT;
        token->low = ddt_number(text);
        token->high = ddt_number(text.substr(full_stop + 1));
    }
    return token;
}

void begin_ddt_tables(symbol signature, std::int32_t max_types, std::int32_t max_variants)
{
    if (signature != loading_tdc_key)
        msg_fatal("STXERRTDC",
            translate("Error Parameter", "DDT file doesn't match with tdc file",
                "Used as a parameter for 'STXERRTDC' error message"));
    // Entries of earlier tables may still be held; only the tables themselves are given back.
    type_table.clear();
    variant_table.clear();
    type_table_size = table_size(max_types);
    variant_table_size = table_size(max_variants);
}

void set_ddt_results_key(symbol signature)
{
    if (loading_results_key != nullptr)
        *loading_results_key = signature;
}

void register_ddt_type(std::int32_t number, symbol name, ddt_node *type)
{
    type->name = name;
    // A negative number has no entry either; it ends the run like one beyond the table.
    if (number < 0 || number >= type_table_size)
        msg_system("ERRINTERN", "type table size");
    type_table.set(number, type);
}

void store_ddt_variant(std::int32_t number, ddt_node *list)
{
    // Variant indexes are written as zero or negative numbers; a positive one has no entry.
    const std::int64_t index = -std::int64_t(number);
    if (index < 0 || index >= variant_table_size)
        msg_system("ERRINTERN", "variant table size");
    variant_table.set(std::int32_t(index), list);
}

void set_enum_type(ddt_node *node, std::int32_t first, std::int32_t last, ddt_chain literals)
{
    // The table holds the literals the file gives, never more than the positions: a header that claims
    // 200 million positions for three literals takes three entries.
    const std::int64_t positions = std::max<std::int64_t>(0, std::int64_t(last) - first + 1);
    const std::int32_t count = std::int32_t(std::min<std::int64_t>(positions, literals.count));
    node->kind = N__ENUM_TYPE;
    node->first_position = first;
    node->last_position = last;
    node->literal_count = count;
    node->literals = count > 0 ? static_cast<symbol *>(checked_alloc(size_t(count) * sizeof(symbol))) : nullptr;
    std::int32_t at = 0;
    for (ddt_node *literal = literals.head; literal != nullptr && at < count; literal = literal->next)
        node->literals[at++] = literal->name;
    release_chain(literals);
}

void set_array_type(ddt_node *node, ddt_chain numbers)
{
    const std::int32_t dimensions = numbers.count - 1;
    auto *cells = static_cast<ddt_index_cell *>(checked_alloc(size_t(dimensions) * sizeof(ddt_index_cell)));
    ddt_node *number = numbers.head;
    for (std::int32_t d = 0; d < dimensions; ++d, number = number->next)
        cells[d] = ddt_index_cell { d + 1 < dimensions ? &cells[d + 1] : nullptr, ddt_number(number) };
    node->kind = N__ARRAY;
    node->indices = cells;
    node->element_type = ddt_number(number);
    node->dimension_count = dimensions;
    max_array_dims = std::max(max_array_dims, dimensions);
    release_chain(numbers);
}

void release_chain(ddt_chain chain)
{
    // The links are read before each release, which reuses them for the pool.
    for (ddt_node *node = chain.head; node != nullptr;) {
        ddt_node *next = node->next;
        destroy_ddt_node(node);
        node = next;
    }
}

void load_ddt(symbol name, symbol tdc_key, symbol &expected_results_key)
{
    const std::string file_name = symbol_text(name);
    text_file *file = open_read_checked(file_name);
    loading_tdc_key = tdc_key;
    loading_results_key = &expected_results_key;
    ddt_scanner_start(file, file_name);
    // Every error ends the run inside the parser, so its result carries nothing.
    ddtparse();
    loading_results_key = nullptr;
    close_file(file_name, file, false);
}
