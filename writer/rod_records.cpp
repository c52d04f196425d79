#include "writer/rod_records.h"

#include "writer/line_writer.h"

void write_title_line() { x_disp("%s%d.%d.%d generated result file.", { "QUELT Pendrax ROD:", 1, 1, 2 }); }

void write_position_record(int digit, ptu_position position)
{
    if (position.first < 0)
        return;
    x_disp("FP%d %d %d", { digit, int(position.first), int(position.second) });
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
