// Records of the report data file whose form is shared by several images: title, positions, durations,
// comments, and the records of one checked item.
#pragma once

#include "results/report_tree.h"

#include <cstdint>
#include <string_view>

/// Writes the title line, the first line of every report.
void write_title_line();

/// Writes "FP<digit> <first> <second>" for a position whose first number is 0 or more; an unknown
/// position (negative first number, UNSET_POS included) writes nothing. `digit` is 2 (variable line),
/// 3 (stub), 4 (element), 5 (environment), 6 (test) or 7 (service).
void write_position_record(int digit, ptu_position position);

/// The unit name of a duration unit code: "ms", "\xB5s" (the micro sign as the single byte 0xB5),
/// "cycles", "tops", "ns" for 0 to 4; "???" for any other code.
[[nodiscard]] const char *duration_unit_name(std::int32_t unit);

/// Writes "DT <duration> <unit>" with six decimals, or "DT not measured" for a negative duration (the
/// tree holds -1.0 for an execution without a measure).
void write_duration_record(double duration, std::int32_t unit);

/// "CO <text>": a comment of the results or a comment line of the test description.
void write_comment_record(std::string_view text);

/// "RQ <text>": a requirement.
void write_requirement_record(std::string_view text);

// ---- The records of one checked item: a value, a stub parameter, an array, an exception, a stub's
// call count or a coverage check.

/// The tags of a checked item's records: NV (the item's name), MP (a stub parameter's name), IN (initial
/// value), VA (expected value), V1 and V2 (obtained in the first and second execution).
enum item_record { ITEM_NAME, ITEM_PARAMETER, ITEM_INITIAL, ITEM_EXPECTED, ITEM_FIRST, ITEM_SECOND };

/// Variable parts that several images write: an unknown value, the mark of a value given as unchanged,
/// and the separator of an expected range.
inline constexpr std::string_view UNKNOWN_VALUE = "???";
inline constexpr std::string_view UNCHANGED_MARK = "==";
inline constexpr std::string_view RANGE_SEPARATOR = "<=EV<=";

/// Starts the line of `tag` with the blank after it; the caller appends the variable part and ends the
/// line with f_flush.
void begin_item_record(item_record tag);

/// Writes "<tag> <text>" as one line; an empty text ends the line with the blank after the tag.
void write_item_record(item_record tag, std::string_view text);

/// Writes "<tag> <number>" in decimal.
void write_item_record(item_record tag, int number);

/// Writes "<tag> ???<state>": an exception state outside the known ones, as the number it is.
void write_unknown_state_record(item_record tag, int state);

/// "IN" without variable part: the initial record of an exception.
void write_exception_initial_record();

/// "VA  >= <minimum>" (two blanks): a stub's expected call count given as a range from `minimum`.
void write_call_range_record(int minimum);

/// "NV <Expected exception <name>>" when `expected`, else "NV <Unexpected <name>>".
void write_exception_name_record(bool expected, symbol name);

/// "RV CORRECT" or "RV INCORRECT": the verdict that ends a checked item.
void write_verdict_record(bool correct);
