// Records of the report data file whose form is shared by several images: title, positions, durations.
#pragma once

#include "results/report_tree.h"

#include <cstdint>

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
