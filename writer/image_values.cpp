#include "writer/image_values.h"

#include "diagnostics/ferror.h"
#include "types/mstrin.h"
#include "writer/image_state.h"
#include "writer/line_writer.h"
#include "writer/rod_records.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace
{

/// `type` followed through N__DERIVED_TYPE and N__FIELD descriptors to the first descriptor of another
/// kind; null when a link names no type or the chain is longer than the table (a loop).
const ddt_node *named_type(const ddt_node *type)
{
    bool looped = false;
    return ::named_type(type, looped);
}

/// Literal `index` of an enumeration, or null outside its table.
const char *literal_at(const ddt_node *enumeration, std::int64_t index)
{
    if (enumeration->literals == nullptr || index < 0 || index >= enumeration->literal_count)
        return nullptr;
    return symbol_text(enumeration->literals[index]);
}

bool is_numeric(std::string_view text)
{
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

/// The value of a numeric text. Digits beyond any index or character code saturate instead of
/// wrapping, so an overlong number never lands on a literal by accident.
std::int64_t numeric_value(std::string_view text)
{
    const bool negative = text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    constexpr std::int64_t limit = std::int64_t(1) << 40;
    std::int64_t value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
        if (value > limit) {
            value = limit;
            break;
        }
    }
    return negative ? -value : value;
}

std::string character_image(std::int64_t code)
{
    if (code < 32 || code >= 127)
        return "Character'val(" + std::to_string(code) + ")";
    return std::string("'") + char(code) + "'";
}

/// The spelling of an enumeration code; nothing when a literal it needs lies outside the literal table
/// (an enumeration whose first value is not 0 may have fewer literals than its last value).
std::optional<std::string> enumeration_image(const ddt_node *enumeration, std::int64_t n)
{
    const std::int64_t last = enumeration->last_position;
    if (n >= 0 && n <= last) {
        if (const char *literal = literal_at(enumeration, n))
            return literal;
        return std::nullopt;
    }
    // The instrumented program writes -1 for a value below the first literal and -(k + 2) for one
    // between literals k and k + 1.
    if (n > last || n <= -(last + 2)) {
        if (const char *literal = literal_at(enumeration, last))
            return std::string("Illegal value after ") + literal;
        return std::nullopt;
    }
    if (n == -1) {
        if (const char *literal = literal_at(enumeration, 0))
            return std::string("Illegal value before ") + literal;
        return std::nullopt;
    }
    const char *low = literal_at(enumeration, -n - 2);
    const char *high = literal_at(enumeration, -n - 1);
    if (low == nullptr || high == nullptr)
        return std::nullopt;
    return std::string("Illegal value between ") + low + " and " + high;
}

/// The index value `i` of one dimension whose index type is `index_type`.
std::string index_image(std::int32_t index_type, std::int32_t i)
{
    const type_flags flags = type_class(ddt_type(index_type));
    if (flags.character)
        return character_image(i);
    if (flags.enumeration) {
        const ddt_node *enumeration = named_type(ddt_type(index_type));
        if (const char *literal = literal_at(enumeration, i))
            return literal;
    }
    return std::to_string(i);
}

/// "(i,j,...)" for an array element. Without an array type (an inconsistent tree) the element's own
/// dimension count is used and the indexes are written in decimal.
std::string element_indexes(const rio_node *element, const ddt_node *array_type)
{
    std::string text = "(";
    const std::size_t slot_count = element->indices.size();
    if (array_type != nullptr) {
        std::size_t d = 0;
        for (const ddt_index_cell *cell = array_type->indices; cell != nullptr && d < slot_count;
             cell = cell->next, ++d) {
            if (d > 0)
                text += ',';
            text += index_image(cell->index_type, element->indices[d]);
        }
    } else {
        const std::int32_t dims = element->parent != nullptr ? element->parent->dimensions : 1;
        for (std::size_t d = 0; d < slot_count && std::int32_t(d) < dims; ++d) {
            if (d > 0)
                text += ',';
            text += std::to_string(element->indices[d]);
        }
    }
    return text + ")";
}

/// The array descriptor that `type` names, or null.
const ddt_node *array_type_of(const ddt_node *type)
{
    const ddt_node *named = named_type(type);
    return named != nullptr && named->kind == N__ARRAY ? named : nullptr;
}

} // namespace

type_flags type_class(const ddt_node *type)
{
    const ddt_node *named = named_type(type);
    type_flags flags;
    if (named != nullptr) {
        flags.character = named->kind == N__CHAR_TYPE;
        flags.enumeration = named->kind == N__ENUM_TYPE;
    }
    return flags;
}

void display_value(std::string_view text, const ddt_node *type, bool enumeration, bool character)
{
    if ((!enumeration && !character) || !is_numeric(text)) {
        f_append(text);
        return;
    }
    const std::int64_t n = numeric_value(text);
    if (character) {
        if (n < 32 || n >= 127)
            f_append("Character'val(" + std::string(text) + ")");
        else
            f_append(character_image(n));
        return;
    }
    const ddt_node *named = named_type(type);
    if (named == nullptr || named->kind != N__ENUM_TYPE) {
        f_append(text);
        return;
    }
    const std::optional<std::string> image = enumeration_image(named, n);
    f_append(image.has_value() ? std::string_view(*image) : text);
}

std::string_view value_piece(std::string_view text, int n)
{
    static constexpr std::string_view separator = " 0_SEP ";
    std::size_t start = 0;
    for (int k = 1;; ++k) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos)
            return text.substr(start);
        if (k == n)
            return text.substr(start, end - start);
        start = end + separator.size();
    }
}

void display_tdc_value(const report_node *varline, const rio_node *value, tdc_text_kind which)
{
    const ddt_node *type = value != nullptr ? value->type : nullptr;
    const type_flags flags = value != nullptr ? type_class(type) : type_flags {};
    symbol text_symbol = nullptr;
    switch (which) {
    case TDC_INITIAL:
        text_symbol = varline->varline.init_text;
        break;
    case TDC_EXPECTED:
        text_symbol = varline->varline.expected_text;
        break;
    case TDC_MAXIMUM:
        text_symbol = varline->varline.max_text;
        break;
    }
    const std::string_view text = symbol_view(text_symbol);

    if (const report_node *repeat = varline->varline.repeat) {
        const std::int32_t loop = which == TDC_INITIAL ? repeat->repeat.init_loop : repeat->repeat.ev_loop;
        // A loop without a record of the current test gets the last piece, as an out-of-range count.
        int iterations = 0;
        if (image_state.test != nullptr)
            for (const rio_node *record = image_state.test->test.repeats; record != nullptr;
                 record = record->next_repeat)
                if (record->loop_id == loop) {
                    iterations = record->iterations;
                    break;
                }
        display_value(value_piece(text, iterations), type, flags.enumeration, flags.character);
        return;
    }
    static constexpr std::string_view no_marker = "0_NO ";
    const std::size_t marker = find_word(text, no_marker);
    if (marker != std::string_view::npos) {
        std::string_view rest = text.substr(marker + no_marker.size());
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
        while (!rest.empty() && rest.back() == ' ')
            rest.remove_suffix(1);
        f_append(UNCHANGED_MARK);
        f_append(" ");
        display_value(rest, type, flags.enumeration, flags.character);
        return;
    }
    display_value(text, type, flags.enumeration, flags.character);
}

bool is_no_marker(symbol text) { return text != nullptr && symbol_view(text) == "0_NO"; }

void display_tdc_initial(const report_node *varline, const rio_node *value)
{
    if (is_no_marker(varline->varline.init_text))
        f_append(UNCHANGED_MARK);
    else
        display_tdc_value(varline, value, TDC_INITIAL);
}

void display_tdc_expected(const report_node *varline, const rio_node *value)
{
    const varline_part &part = varline->varline;
    if (part.expected_text == nullptr) {
        f_append(UNKNOWN_VALUE);
        return;
    }
    if (is_no_marker(part.expected_text)) {
        f_append(UNCHANGED_MARK);
        return;
    }
    display_tdc_value(varline, value, TDC_EXPECTED);
    if (part.max_text != nullptr && part.max_text != part.expected_text) {
        f_append(RANGE_SEPARATOR);
        display_tdc_value(varline, value, TDC_MAXIMUM);
    }
}

void strip_range_suffix(std::string_view name)
{
    // The scan never looks at the first character, so a name is never cut to nothing.
    while (name.size() > 1 && name.back() == ')') {
        int depth = 0;
        bool range = false;
        std::size_t open = 0;
        for (std::size_t i = name.size() - 1; i > 0; --i) {
            const char c = name[i];
            if (c == ')')
                ++depth;
            else if (c == '(' && --depth == 0) {
                open = i;
                break;
            } else if (c == '.' && i - 1 > 0 && name[i - 1] == '.')
                range = true;
        }
        if (open == 0 || !range)
            break;
        name = name.substr(0, open);
    }
    f_append(name);
}

void image_display_name(const report_node *varline, const rio_node *value)
{
    if (value == nullptr)
        return;
    // The path from the root of the value tree down to `value`; the bound stops a parent chain that
    // loops. One name is written per checked value, so the path's storage is kept from call to call
    // (the images are not reentrant: nothing below calls back into them).
    static std::vector<const rio_node *> path;
    path.clear();
    for (const rio_node *node = value; node != nullptr && path.size() < 100000; node = node->parent)
        path.push_back(node);
    const rio_node *root = path.back();

    const std::string_view name = symbol_view(varline != nullptr ? varline->name : nullptr);
    if (root->nature == N_RIO_ARRAY_DESC && array_type_of(root->type) != nullptr && root->writer_mark != 0)
        strip_range_suffix(name);
    else
        f_append(name);

    const ddt_node *array_type = nullptr;
    bool mark = true;
    for (auto step = path.rbegin(); step != path.rend(); ++step) {
        const rio_node *node = *step;
        const ddt_node *type = node->type;
        if (type != nullptr) {
            switch (type->kind) {
            case N__FIELD:
                if (node->parent != nullptr)
                    f_append(".");
                f_append(symbol_view(type->name));
                break;
            case N__FREED:
            case N__INT_VALUE:
            case N__FLOAT_VALUE:
            case N__OPT:
            case N__ENUM_VALUE:
            case N__LEXNODE:
                msg_warning("INTERNERR", "image_display_name");
                return;
            case N__INT_TYPE:
            case N__FLOAT_TYPE:
            case N__BOOLEAN_TYPE:
            case N__CHAR_TYPE:
            case N__STRING_TYPE:
            case N__ACCESS_TYPE:
            case N__MODULAR_TYPE:
            case N__PRIVATE:
            case N__ENUM_TYPE:
            case N__DERIVED_TYPE:
            case N__RECORD:
            case N__ARRAY:
            case N__INT32_VALUE:
            case N__VARIANT:
                break;
            }
        }
        switch (node->nature) {
        case N_RIO_ARRAY_DESC:
            // A field's own type names the array; a derived array type is followed to its descriptor.
            array_type = array_type_of(type);
            mark = node->writer_mark != 0;
            break;
        case N_RIO_ARRAY_ELEM:
            if (mark)
                f_append(element_indexes(node, array_type));
            break;
        case N_RIO_COMMENT:
        case N_RIO_REQUIREMENT:
        case N_RIO_TERMINAL:
        case N_RIO_RECORD:
        case N_RIO_OPT:
        case N_RIO_FREED:
        case N_RIO_REPEAT:
        case N_RIO_EXCEPTION:
            break;
        }
    }
}
