#include "writer/rod_records.h"

#include "writer/line_writer.h"

#include <charconv>

void write_title_line() { x_disp("%s%d.%d.%d generated result file.", { "QUELT Pendrax ROD:", 1, 1, 2 }); }

void write_position_record(int digit, ptu_position position)
{
    if (position.first < 0)
        return;
    // Two of these precede every checked value: formatted here directly rather than through x_disp,
    // with the same text as "FP%d %d %d".
    constexpr std::ptrdiff_t int_digits = 11; // "-2147483648"
    char text[2 + 3 * (int_digits + 1)] = { 'F', 'P' };
    char *at = std::to_chars(text + 2, text + 2 + int_digits, digit).ptr;
    *at++ = ' ';
    at = std::to_chars(at, at + int_digits, int(position.first)).ptr;
    *at++ = ' ';
    at = std::to_chars(at, at + int_digits, int(position.second)).ptr;
    write_line(std::string_view(text, static_cast<size_t>(at - text)));
}

const char *duration_unit_name(std::int32_t unit)
{
    // The viewers read the micro sign as the one byte of their 8-bit encoding, not as UTF-8.
    static const char *const names[] = { "ms", "\xB5s", "cycles", "tops", "ns" };
    if (unit < 0 || unit >= std::int32_t(sizeof names / sizeof names[0]))
        return "???";
    return names[unit];
}

void write_duration_record(double duration, std::int32_t unit)
{
    // A NaN is not "0.0 or more" either, so it reads as not measured.
    if (duration >= 0.0)
        x_disp("DT %f %s", { duration, duration_unit_name(unit) });
    else
        x_disp("DT not measured");
}

void write_comment_record(std::string_view text) { x_disp("CO %s", { text }); }

void write_requirement_record(std::string_view text) { x_disp("RQ %s", { text }); }

namespace
{

const char *item_tag(item_record tag)
{
    switch (tag) {
    case ITEM_NAME:
        return "NV";
    case ITEM_PARAMETER:
        return "MP";
    case ITEM_INITIAL:
        return "IN";
    case ITEM_EXPECTED:
        return "VA";
    case ITEM_FIRST:
        return "V1";
    case ITEM_SECOND:
        return "V2";
    }
    // Only a value outside the enumeration gets here; it names no record the viewers know.
    return "??";
}

} // namespace

void begin_item_record(item_record tag)
{
    // The tag and its blank as one piece: on the empty line they cannot split, and one call is cheaper.
    char start[4] = {};
    const std::string_view name = item_tag(tag);
    name.copy(start, 2);
    start[2] = ' ';
    start_line(std::string_view(start, 3));
}

void write_item_record(item_record tag, std::string_view text) { x_disp("%s %s", { item_tag(tag), text }); }

void write_item_record(item_record tag, int number) { x_disp("%s %d", { item_tag(tag), number }); }

void write_unknown_state_record(item_record tag, int state)
{
    x_disp("%s %s%d", { item_tag(tag), UNKNOWN_VALUE, state });
}

void write_exception_initial_record() { x_disp("%s", { item_tag(ITEM_INITIAL) }); }

void write_call_range_record(int minimum) { x_disp("%s  >= %d", { item_tag(ITEM_EXPECTED), minimum }); }

void write_exception_name_record(bool expected, symbol name)
{
    x_disp(expected ? "%s <Expected exception %z>" : "%s <Unexpected %z>", { item_tag(ITEM_NAME), name });
}

void write_verdict_record(bool correct) { write_line(correct ? "RV CORRECT" : "RV INCORRECT"); }
