// The records shared by the images: title line, positions and durations.
#include "writer/rod_records.h"

#include "writer/image_test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

using lines = std::vector<std::string>;

TEST(RodRecords, TitleLine)
{
    captured_report report;
    write_title_line();
    EXPECT_EQ(report.lines(), lines { "QUELT Pendrax ROD:1.1.2 generated result file." });
}

TEST(RodRecords, PositionsAreWrittenOnlyWhenKnown)
{
    captured_report report;
    write_position_record(7, { 0, 12 });
    write_position_record(2, { 3, -4 });
    write_position_record(6, { -1, 5 });
    write_position_record(4, { UNSET_POS, UNSET_POS });
    EXPECT_EQ(report.lines(), (lines { "FP7 0 12", "FP2 3 -4" }));
}

TEST(RodRecords, DurationsWithTheirUnitNames)
{
    const struct {
        double duration;
        std::int32_t unit;
        const char *expected;
    } cases[] = {
        { 2.5, 0, "DT 2.500000 ms" },
        { 0.0, 1, "DT 0.000000 \xB5s" },
        { 12.0, 2, "DT 12.000000 cycles" },
        { 1.25, 3, "DT 1.250000 tops" },
        { 7.0, 4, "DT 7.000000 ns" },
        { 1.0, 5, "DT 1.000000 ???" },
        { 1.0, 7, "DT 1.000000 ???" },
        { 1.0, -1, "DT 1.000000 ???" },
        { -1.0, 0, "DT not measured" },
        { -0.5, 7, "DT not measured" },
        { std::numeric_limits<double>::quiet_NaN(), 0, "DT not measured" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        captured_report report;
        write_duration_record(c.duration, c.unit);
        EXPECT_EQ(report.lines(), lines { c.expected });
    }
}

TEST(RodRecords, TheMicroSignIsOneByte)
{
    EXPECT_EQ(std::string(duration_unit_name(1)),
        std::string("\xB5"
                    "s",
            2));
}

} // namespace
