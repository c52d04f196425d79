// The records shared by the images: title line, positions, durations, comments and checked items.
#include "writer/rod_records.h"

#include "writer/image_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{

using lines = std::vector<std::string>;

// The title is one record formatted with "%s%d.%d.%d": the text piece ends in a colon without a
// blank, so the first number follows it directly.
TEST(RodRecords, TitleLine)
{
    captured_report report;
    write_title_line();
    EXPECT_EQ(report.lines(), lines { "QUELT Pendrax ROD:1.1.2 generated result file." });
}

// Only the first number decides whether a position is known: { 3, -4 } is written with its
// negative second number, while { -1, 5 } returns before anything reaches the line. Skipped
// positions leave no empty line either, so four calls give two records.
TEST(RodRecords, PositionsAreWrittenOnlyWhenKnown)
{
    captured_report report;
    write_position_record(7, { 0, 12 });
    write_position_record(2, { 3, -4 });
    write_position_record(6, { -1, 5 });
    write_position_record(4, { UNSET_POS, UNSET_POS });
    EXPECT_EQ(report.lines(), (lines { "FP7 0 12", "FP2 3 -4" }));
}

// An empty text still leaves the blank after the tag ("CO ", "V1 "), whereas the initial record of
// an exception is the bare "IN"; the exact comparison keeps the two forms apart.
TEST(RodRecords, CommentsAndTheRecordsOfACheckedItem)
{
    const struct {
        std::function<void()> write;
        const char *expected;
    } cases[] = {
        { [] { write_comment_record("two  blanks "); }, "CO two  blanks " },
        { [] { write_comment_record(""); }, "CO " },
        { [] { write_requirement_record("REQ_1"); }, "RQ REQ_1" },
        { [] { write_item_record(ITEM_NAME, "Stack.Depth"); }, "NV Stack.Depth" },
        { [] { write_item_record(ITEM_PARAMETER, "Mode"); }, "MP Mode" },
        { [] { write_item_record(ITEM_INITIAL, UNCHANGED_MARK); }, "IN ==" },
        { [] { write_item_record(ITEM_EXPECTED, UNKNOWN_VALUE); }, "VA ???" },
        { [] { write_item_record(ITEM_FIRST, ""); }, "V1 " },
        { [] { write_item_record(ITEM_SECOND, -3); }, "V2 -3" },
        { [] { write_unknown_state_record(ITEM_FIRST, 7); }, "V1 ???7" },
        { [] { write_unknown_state_record(ITEM_SECOND, -1); },
            "V2 ??"
            "?-1" }, // split so that no trigraph is read
        { [] { write_exception_initial_record(); }, "IN" },
        { [] { write_call_range_record(2); }, "VA  >= 2" },
        { [] { write_exception_name_record(true, intern("init exception")); },
            "NV <Expected exception init exception>" },
        { [] { write_exception_name_record(false, intern("E")); }, "NV <Unexpected E>" },
        { [] { write_verdict_record(true); }, "RV CORRECT" },
        { [] { write_verdict_record(false); }, "RV INCORRECT" },
        { [] {
             // begin_item_record leaves the line open with "VA " on it, so the pieces join up as
             // "VA " + "1" + "<=EV<=" + "3", and f_flush must come last to write them as one
             // record.
             begin_item_record(ITEM_EXPECTED);
             f_append("1");
             f_append(RANGE_SEPARATOR);
             f_append("3");
             f_flush();
         },
            "VA 1<=EV<=3" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        // Declared inside the loop so that each case has its own capture; comparing the whole list
        // also catches a surplus line.
        captured_report report;
        c.write();
        EXPECT_EQ(report.lines(), lines { c.expected });
    }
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
    // The explicit length 2 pins the bytes 0xB5 and 's'; a UTF-8 micro sign would take two bytes
    // and make the name three long.
    EXPECT_EQ(std::string(duration_unit_name(1)),
        std::string("\xB5"
                    "s",
            2));
}

} // namespace
