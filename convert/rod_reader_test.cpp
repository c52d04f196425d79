/*
 * Feeds whole reports held in strings to rod_reader and checks the sequence of events and the
 * fields behind them. The constants at the top are pieces of a report that the tests join in
 * report order: header, service, tests, summary. A test calls next() and reads the accessor
 * matching the returned event before it calls next() again. Damaged inputs are instead reduced to
 * one string of event names, and problem() is read after that. Line numbers expected there count
 * the records of these constants, so adding or removing a record shifts them.
 */
#include "convert/rod_reader.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>

namespace
{

// Every record gets its own line feed, the last one included, so results can be joined with + and
// the number of records is the number of lines. Records are C strings and stop at a NUL byte; an
// input that contains one is built as a std::string with an explicit length instead.
std::string lines(std::initializer_list<const char *> records)
{
    std::string text;
    for (const char *record : records)
        text += std::string(record) + '\n';
    return text;
}

// Constants at this level are initialised in the order of their definitions, so title has to stay
// above header, which copies it.
const std::string title = "QUELT Pendrax ROD:1.1.2 generated result file.\n";

// A header as the writer gives it, with one note.
const std::string header = title
    + lines({ "MO host", "VM 6.1", "TG unit", "SO queue.adb", "VS 2.0", "PT queue_test", "VP 1.0", "VO 8.0.1",
        "CI native", "DP 2026-01-02", "CP quelt -tdc q.ptu", "OP q out -RA", "DI", "FI a", "NI b", "FA c", "FO COMPARE",
        "FX  1 q.ptu", "KL 1 covered", "CO header note" });

const std::string service = lines({ "FP7 1 2", "NS Queue", "TS ", "RQ REQ_1" });

const std::string correct_test = lines(
    { "FP6 1 5", "NT Put", "RT CORRECT", "FT nominal", "DT 2.500000 ms", "DT not measured", "VI 0", "EI 0", "IC 0" });

// Fourteen records: the totals of the service down to RS, then those of the run from BG on. "TF
// 1" has two blanks because the family name between them is empty; the 1 is its count.
const std::string summary = lines({ "DB", "NS Queue", "TE 1", "TF nominal 1", "TF  1", "TV 0", "TC 1", "TI 0",
    "RS CORRECT", "BG", "TE 1", "TV 0", "TC 1", "TI 0" });

const char *event_name(rod_event event)
{
    switch (event) {
    case rod_event::HEADER:
        return "HEADER";
    case rod_event::SERVICE:
        return "SERVICE";
    case rod_event::TEST:
        return "TEST";
    case rod_event::COMMENT:
        return "COMMENT";
    case rod_event::SERVICE_TOTALS:
        return "SERVICE_TOTALS";
    case rod_event::RUN_TOTALS:
        return "RUN_TOTALS";
    case rod_event::DAMAGED:
        return "DAMAGED";
    case rod_event::END:
        return "END";
    }
    // Reached only by a value that has no case above. Leaving out a default label lets a compiler
    // that checks enumerators warn when rod_event grows.
    return "?";
}

// The events of the whole report, blank-separated, up to and including END.
std::string events_of(rod_reader &reader)
{
    std::string events;
    // The bound turns a reader that does not reach END into a failed comparison instead of an
    // endless loop.
    for (int guard = 0; guard < 100; ++guard) {
        const rod_event event = reader.next();
        events += events.empty() ? "" : " ";
        events += event_name(event);
        if (event == rod_event::END)
            break;
    }
    return events;
}

} // namespace

// A complete report: every block in order, the header's and the summary's fields, and a test with
// items of every sort, one in an environment.
TEST(RodReader, ReadsEveryBlockOfACompleteReport)
{
    // Get carries the optional records that Put lacks. Its four items begin at MN, MP and the two
    // NV records, and the VA, V1, V2 and RV records that follow fill in the item just begun.
    std::istringstream input(header + service + correct_test
        + lines({ "CO between tests", "NT Get", "RT INCORRECT", "AT Get", "KL 3 line", "FT robustness", "CO test note",
            "FP4 1 7", "NB 1", "FP3 1 8", "MN Log", "VA  >= 2", "V1 1", "V2 3", "RV INCORRECT", "MC 1", "MP Log.Text",
            "VA \"a\"", "V1 \"b\"", "V2 ", "RV INCORRECT", "NV <Expected exception Overflow>", "IN", "VA <Raised>",
            "V1 <Raised>", "V2 <Raised>", "RV CORRECT", "FP5 1 9", "EN Env", "FP2 1 10", "NV Queue.Size", "IN 0",
            "VA 1 <=EV<= 3", "V1 ???", "V2 ???", "RV INCORRECT", "DT 12.000000 \xB5s", "DT 13.000000 \xB5s", "VI 1",
            "EI 0", "IC 2" })
        + summary);
    rod_reader reader(input);

    ASSERT_EQ(reader.next(), rod_event::HEADER);
    const rod_header &h = reader.header();
    EXPECT_EQ(h.machine_name, "host");
    EXPECT_EQ(h.source_name, "queue.adb");
    EXPECT_EQ(h.test_name, "queue_test");
    EXPECT_EQ(h.command_line, "quelt -tdc q.ptu");
    EXPECT_EQ(h.rio_date, "");
    EXPECT_TRUE(h.compare);
    // Notes keep their tag, while the fields above hold the text without it. The FX and KL records
    // of the header are not among the notes.
    EXPECT_EQ(h.notes, std::vector<std::string> { "CO header note" });

    ASSERT_EQ(reader.next(), rod_event::SERVICE);
    EXPECT_EQ(reader.service().name, "Queue");
    EXPECT_EQ(reader.service().info, "");
    EXPECT_EQ(reader.service().notes, std::vector<std::string> { "RQ REQ_1" });

    ASSERT_EQ(reader.next(), rod_event::TEST);
    {
        const rod_test &t = reader.test();
        EXPECT_EQ(t.name, "Put");
        EXPECT_EQ(t.position_line, 1);
        EXPECT_EQ(t.position_column, 5);
        EXPECT_EQ(t.verdict, rod_verdict::CORRECT);
        EXPECT_EQ(t.family, "nominal");
        ASSERT_EQ(t.durations.size(), 2u);
        EXPECT_TRUE(t.durations[0].measured);
        EXPECT_DOUBLE_EQ(t.durations[0].value, 2.5);
        EXPECT_EQ(t.durations[0].unit, "ms");
        EXPECT_FALSE(t.durations[1].measured);
        EXPECT_TRUE(t.items.empty());
    }

    ASSERT_EQ(reader.next(), rod_event::COMMENT);
    EXPECT_EQ(reader.comment(), "CO between tests");

    ASSERT_EQ(reader.next(), rod_event::TEST);
    {
        const rod_test &t = reader.test();
        EXPECT_EQ(t.name, "Get");
        // -1 means that no position was given: no FP6 record precedes Get, and the "1 5" of Put
        // must not carry over.
        EXPECT_EQ(t.position_line, -1);
        EXPECT_EQ(t.verdict, rod_verdict::INCORRECT);
        EXPECT_TRUE(t.no_results);
        EXPECT_EQ(t.notes, std::vector<std::string> { "CO test note" });
        // The two counts come from VI 1 and IC 2; the EI record between them is 0.
        EXPECT_EQ(t.incorrect_variables, 1);
        EXPECT_EQ(t.incorrect_checks, 2);
        ASSERT_EQ(t.items.size(), 4u);
        const rod_item &stub = t.items[0];
        EXPECT_EQ(stub.name, "Log");
        EXPECT_TRUE(stub.stub);
        // One blank separates the tag from its value and any further blank belongs to the value,
        // so "VA  >= 2" gives " >= 2".
        EXPECT_EQ(stub.expected, " >= 2");
        EXPECT_EQ(stub.obtained, "1");
        EXPECT_EQ(stub.second, "3");
        // An absent IN record and an empty one are kept apart: the stub has none and holds no
        // value, while the bare IN of the exception below gives an empty string.
        EXPECT_FALSE(stub.initial.has_value());
        const rod_item &parameter = t.items[1];
        EXPECT_TRUE(parameter.parameter);
        EXPECT_EQ(parameter.call_number, 1);
        EXPECT_EQ(parameter.second, "");
        const rod_item &exception = t.items[2];
        EXPECT_EQ(exception.name, "<Expected exception Overflow>");
        EXPECT_EQ(exception.initial, "");
        EXPECT_EQ(exception.verdict, rod_verdict::CORRECT);
        const rod_item &variable = t.items[3];
        // NB 1 stands ahead of the stub and is not repeated before NV Queue.Size, so an element
        // number holds for the items after it.
        EXPECT_EQ(variable.element, 1);
        EXPECT_EQ(variable.environment, "Env");
        EXPECT_EQ(variable.expected, "1 <=EV<= 3");
        EXPECT_EQ(variable.verdict, rod_verdict::INCORRECT);
        EXPECT_EQ(t.durations[1].unit, "\xB5s");
    }

    ASSERT_EQ(reader.next(), rod_event::SERVICE_TOTALS);
    // Totals are taken from the summary as written, not counted from the tests read: Get was
    // incorrect, yet the summary states one correct test and a CORRECT service, and that is what
    // must come back.
    const rod_service_totals &totals = reader.service_totals();
    EXPECT_EQ(totals.name, "Queue");
    EXPECT_EQ(totals.counts.nonempty, 1);
    EXPECT_EQ(totals.counts.correct, 1);
    const std::vector<std::pair<std::string, int>> families = { { "nominal", 1 }, { "", 1 } };
    EXPECT_EQ(totals.families, families);
    EXPECT_EQ(totals.verdict, rod_verdict::CORRECT);

    ASSERT_EQ(reader.next(), rod_event::RUN_TOTALS);
    EXPECT_EQ(reader.run_totals().nonempty, 1);
    EXPECT_EQ(reader.run_totals().correct, 1);
    EXPECT_EQ(reader.next(), rod_event::END);
    // The end is a lasting state, so a further call gives END again.
    EXPECT_EQ(reader.next(), rod_event::END);
}

// Under -RA=COLLAPSE a run of folded executions precedes the test that ends it; the run is a test of its
// own (name and verdict only), and the test after it keeps the block's position.
TEST(RodReader, CollapsedRunsAreTestsOfTheirOwn)
{
    // The second name ends in a blank that the reader drops: "NT T1 " gives "T1".
    const struct {
        const char *run_line;
        const char *run_name;
    } cases[] = {
        { "NT T1 .. T2 (2)", "T1 .. T2 (2)" },
        { "NT T1 ", "T1" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.run_line);
        std::istringstream input(header + service
            + lines({ "FP6 4 1", c.run_line, "RT CORRECT", "NT T3", "RT INCORRECT", "FT f", "DT not measured", "VI 0",
                "EI 0", "IC 0" })
            + summary);
        rod_reader reader(input);
        ASSERT_EQ(reader.next(), rod_event::HEADER);
        ASSERT_EQ(reader.next(), rod_event::SERVICE);
        ASSERT_EQ(reader.next(), rod_event::TEST);
        EXPECT_EQ(reader.test().name, c.run_name);
        EXPECT_TRUE(reader.test().collapsed_run);
        EXPECT_EQ(reader.test().verdict, rod_verdict::CORRECT);
        ASSERT_EQ(reader.next(), rod_event::TEST);
        EXPECT_EQ(reader.test().name, "T3");
        EXPECT_FALSE(reader.test().collapsed_run);
        EXPECT_EQ(reader.test().verdict, rod_verdict::INCORRECT);
        // FP6 4 1 comes before the records of the run, so the position has to survive the TEST
        // event of the run and reach T3.
        EXPECT_EQ(reader.test().position_line, 4);
        EXPECT_EQ(reader.test().position_column, 1);
    }
}

// Damaged reports: the blocks complete before the damage are still given, then the problem once with
// its line, then the end.
TEST(RodReader, DamagedReportsGiveTheCompleteBlocksThenTheProblem)
{
    const std::string before = header + service; // lines 1 to 25
    // Three bytes over the limit before its line feed. The expected message spells the limit out
    // as 1048576, so a change of rod_line_limit needs a change there too.
    const std::string long_line = "CO " + std::string(rod_line_limit, 'x') + "\n";
    const struct {
        const char *what;
        // Inputs with NUL bytes pass their length, as they would otherwise stop at the first one.
        // The literal is split after \x7F because the E of "ELF" would be read as another hex
        // digit.
        std::string input;
        // A block cut short gives no event of its own: a test that ends after its FT record leaves
        // no TEST before DAMAGED.
        std::string events;
        // Counted from 1. A wrong record gives its own line; input that ends too early gives the
        // line after the last one, so 25 lines of before and 9 of correct_test make 35.
        std::size_t line;
        // Unprintable bytes of a tag are shown as \x and two hex digits, so the message stays
        // readable for the tag made of the bytes 01, FF and 00.
        std::string message;
    } cases[] = {
        { "empty file", "", "DAMAGED END", 1, "not a report (wrong title line)" },
        { "binary garbage",
            std::string("\x7F"
                        "ELF\x02\x01\x01\0\0\0\n\xFF\xFE",
                14),
            "DAMAGED END", 1, "not a report (wrong title line)" },
        { "other title", "QUELT Pendrax RIO:1.1.2\nMO host\n", "DAMAGED END", 1, "not a report (wrong title line)" },
        { "only a title", title, "DAMAGED END", 2, "truncated report (no summary)" },
        { "unknown tag in the header", title + "MO host\nZZ 1\n", "DAMAGED END", 3, "unknown record tag \"ZZ\"" },
        { "garbage tag", before + std::string("\x01\xFF\0 x\n", 5), "HEADER SERVICE DAMAGED END", 26,
            "unknown record tag \"\\x01\\xFF\\x00\"" },
        { "no summary", before + correct_test, "HEADER SERVICE TEST DAMAGED END", 35, "truncated report (no summary)" },
        { "ends inside a test", before + lines({ "NT Put", "RT CORRECT", "FT f" }), "HEADER SERVICE DAMAGED END", 29,
            "truncated report (no summary)" },
        { "ends inside the summary", before + correct_test + lines({ "DB", "NS Queue", "TE 1" }),
            "HEADER SERVICE TEST DAMAGED END", 38, "truncated report (no summary)" },
        { "value before its item", before + lines({ "NT Put", "RT CORRECT", "FT f", "NB 1", "VA 1" }),
            "HEADER SERVICE DAMAGED END", 30, "record \"VA\" out of place" },
        { "summary record in a test", before + lines({ "NT Put", "RT CORRECT", "TE 1" }), "HEADER SERVICE DAMAGED END",
            28, "record \"TE\" out of place" },
        { "element number", before + lines({ "NT Put", "RT CORRECT", "FT f", "NB one" }), "HEADER SERVICE DAMAGED END",
            29, "malformed record \"NB\": a number expected" },
        { "verdict word", before + lines({ "NT Put", "RT MAYBE" }), "HEADER SERVICE DAMAGED END", 27,
            "malformed record \"RT\": VIDE, CORRECT or INCORRECT expected" },
        { "duration", before + lines({ "NT Put", "RT CORRECT", "FT f", "DT soon" }), "HEADER SERVICE DAMAGED END", 29,
            "malformed record \"DT\": a duration and its unit expected" },
        { "record after the summary", before + correct_test + summary + "NS Again\n",
            "HEADER SERVICE TEST SERVICE_TOTALS RUN_TOTALS DAMAGED END", 49, "record \"NS\" out of place" },
        { "line without end", before + long_line, "HEADER SERVICE DAMAGED END", 26, "line longer than 1048576 bytes" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream input(c.input);
        rod_reader reader(input);
        // Drains the reader first; the problem must still be available once END has been given.
        EXPECT_EQ(events_of(reader), c.events);
        EXPECT_EQ(reader.problem().line, c.line);
        EXPECT_EQ(reader.problem().message, c.message);
    }
}
