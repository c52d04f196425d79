// The images of the report nodes: header, summary, services, tests with their name parts and verdicts,
// elements, environments, variable lines without results, stubs, and the dispatch of odd nodes.
#include "writer/image_report.h"

#include "results/report_test_support.h"
#include "results/report_values.h"
#include "writer/image.h"
#include "writer/image_state.h"
#include "writer/image_test_support.h"

#include <gtest/gtest.h>

namespace
{

using lines = std::vector<std::string>;

// The nature decides the record a note becomes: N_RIO_COMMENT gives a CO line and
// N_RIO_REQUIREMENT an RQ line. The node is handed over unattached, so the caller links it to a
// list or releases it.
rio_node *note(rio_nature nature, const char *text)
{
    rio_node *node = create_rio_node(nature);
    node->text = intern(text);
    return node;
}

/// A comment node of the report tree named `name`.
report_node *named(report_kind kind, const char *name)
{
    report_node *node = create_report_node(kind);
    node->name = intern(name);
    return node;
}

// Gives each test a header and a service already registered as current, so that dispatching a test
// node causes no warnings. `report` captures the written lines, and its take() returns them and
// starts afresh, which lets one test check several images in turn. Trees pushed to `owned` are
// released at the end.
class ImageReport : public testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes before the assignments below, so the values set here are the ones the
        // test starts with.
        reset_image_inputs();
        run_state.no_result_since_tdc = 0;
        header = create_report_node(N_HEADER);
        service = named(N_SERVICE, "Stack");
        image_state.header = header;
        image_state.service = service;
    }

    void TearDown() override
    {
        // The header and the service are released as separate trees. A test that links the service
        // under the header has to undo that link before it ends, or the service would be reachable
        // from two roots.
        for (report_node *node : owned)
            release_report_tree(node);
        release_report_tree(header);
        release_report_tree(service);
        reset_image_inputs();
    }

    /// A test named `name` with one element (number 1) holding a variable line "V" without results.
    report_node *test_with_element(const char *name)
    {
        report_node *test = named(N_TEST, name);
        report_node *element = create_report_node(N_ELEMENT);
        // Number 1 makes the element look for stub calls in row 0. The variable gets an expected
        // text but no `instance`, which is what leads to the block without results.
        element->element.number = 1;
        report_node *variable = named(N_VARLINE, "V");
        variable->varline.expected_text = intern("1");
        append_node(element->element.variables, variable);
        append_node(test->test.elements, element);
        test->test.family = intern("NOMINAL");
        // With `empty` at 0 a correct test reports RT CORRECT; with 1 it would report RT VIDE.
        test->test.empty = 0;
        test->test.duration[0] = 1.5;
        owned.push_back(test);
        return test;
    }

    /// Dispatches the test's opening image, then its closing image, and returns the closing lines.
    lines close_test(report_node *test)
    {
        // The opening pass is needed because it builds `exec_name`, which the closing block
        // prints. Setting `closing` both times lets the same test be closed more than once.
        test->test.closing = 0;
        report_image_dispatch(test);
        test->test.closing = 1;
        // Discards anything captured so far, so that the returned lines belong to the closing
        // image alone.
        report.take();
        report_image_dispatch(test);
        return report.take();
    }

    captured_report report;
    report_node *header = nullptr;
    report_node *service = nullptr;
    std::vector<report_node *> owned;
};

const lines element_of_v = { "NB 1", "NV V", "IN ", "VA 1", "V1 ???", "RV INCORRECT" };

// Joins line lists in order, so that an expected block can be put together from a name part, an
// element and a tail.
lines concat(std::initializer_list<lines> parts)
{
    lines all;
    for (const lines &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Checks the complete opening block in order, then the two records that depend on the run: DE for
// the results date and FO for the number of executions.
TEST_F(ImageReport, HeaderBlock)
{
    header_part &part = header->header;
    part.machine_name = intern("m68k");
    part.machine_version = intern("2");
    part.service_type = intern("ADA");
    part.source_name = intern("stack.adb");
    part.source_version = intern("");
    part.test_name = intern("stack.ptu");
    part.test_version = intern("1.4");
    part.prepro_version = intern("3.0");
    part.target = intern("native");
    part.prepro_date = intern("2026-01-02");
    part.rio_date = intern("");
    part.command_line = intern("prepro stack.ptu");
    part.postpro_options = intern("-RA=TEST");
    ASSERT_TRUE(add_insert_entry(intern("a.ads"), intern("3"), intern("x")));
    // The first text is null, so nothing of this entry may appear, although its other texts are
    // set. The next entry has the opposite gap: its null second text still gives an "NI " line.
    ASSERT_TRUE(add_insert_entry(nullptr, intern("9"), intern("skipped")));
    ASSERT_TRUE(add_insert_entry(intern("b.ads"), nullptr, intern("")));
    ASSERT_TRUE(set_include_entry(0, intern("main.ptu")));
    // Number 1 is left unset on purpose: the expected lines go from FX 0 straight to FX 2.
    ASSERT_TRUE(set_include_entry(2, intern("inc two.ptu")));
    // One note goes in each of the three results lists; they must come out in list order, whatever
    // their nature.
    append_node(header->results[0], note(N_RIO_COMMENT, "from the script"));
    append_node(header->results[1], note(N_RIO_REQUIREMENT, "REQ-1"));
    append_node(header->results[2], note(N_RIO_COMMENT, "second run"));

    report_image_dispatch(header);
    EXPECT_EQ(report.take(),
        (lines { "QUELT Pendrax ROD:1.1.2 generated result file.", "MO m68k", "VM 2", "TG ADA", "SO stack.adb", "VS ",
            "PT stack.ptu", "VP 1.4", "VO 3.0", "CI native", "DP 2026-01-02", "CP prepro stack.ptu", "OP -RA=TEST",
            "DI", "FI a.ads", "NI 3", "FA x", "FI b.ads", "NI ", "FA ", "FO NORMAL", "FX  0 main.ptu",
            "FX  2 inc two.ptu", "CO from the script", "RQ REQ-1", "CO second run" }));
    EXPECT_EQ(image_state.header, header);

    // A results date with a text is written; two executions are announced.
    part.rio_date = intern("2026-01-03");
    set_report_two_executions(true);
    report_image_dispatch(header);
    const lines again = report.take();
    // The first image has 26 lines and the DE record adds one. It lands at index 11, after DP, and
    // moves FO from index 20 to 21.
    ASSERT_EQ(again.size(), 27u);
    EXPECT_EQ(again[11], "DE 2026-01-03");
    EXPECT_EQ(again[12], "CP prepro stack.ptu");
    EXPECT_EQ(again[21], "FO COMPARE");
}

// The summary must write the totals of each service in list order, then those of the whole run
// after BG. The run totals are read from the header rather than added up from the services, so the
// test sets them separately.
TEST_F(ImageReport, RunSummaryWritesEveryServiceThenTheTotals)
{
    service_part &stack = service->service;
    stack.tests_nonempty = 3;
    stack.tests_empty = 1;
    stack.tests_correct = 2;
    stack.tests_incorrect = 1;
    stack.all_correct = 0;
    rio_node *family = note(N_RIO_COMMENT, "NOMINAL");
    family->key = 2;
    append_node(stack.families, family);
    // A family without a name is still counted; its line "TF  1" has two blanks because the name
    // between them is empty.
    rio_node *no_family = create_rio_node(N_RIO_COMMENT);
    no_family->key = 1;
    append_node(stack.families, no_family);
    append_failed_execution(service, intern("T2_3"));
    // This service keeps its initial counters. It shows that a service without any test reports
    // VIDE and does not inherit the verdict of the one before.
    report_node *quiet = named(N_SERVICE, "Queue");
    append_node(header->header.services, service);
    append_node(header->header.services, quiet);
    header->header.tests_nonempty = 3;
    header->header.tests_empty = 1;
    header->header.tests_correct = 2;
    header->header.tests_incorrect = 1;
    header->header.closing = 1;

    const std::string console = console_of([&] { report_image_dispatch(header); });
    EXPECT_EQ(report.take(),
        (lines { "DB", "NS Stack", "TE 3", "TF NOMINAL 2", "TF  1", "TV 1", "TC 2", "TI 1", "RS INCORRECT", "LI T2_3",
            "NS Queue", "TE 0", "TV 0", "TC 0", "TI 0", "RS VIDE", "BG", "TE 3", "TV 1", "TC 2", "TI 1" }));
    EXPECT_EQ(console, "Kovrin-W-TEST_ERRO,  Unit Test Report Generator execution completed with incorrect tests \n");
    // The services were not marked beforehand, so the flags show that the summary itself turned
    // them to closing.
    EXPECT_EQ(service->service.closing, 1);
    EXPECT_EQ(quiet->service.closing, 1);
    release_failed_records(service);
    release_value_tree(family);
    release_value_tree(no_family);
    // `quiet` is still linked under the header after this release. The list is emptied next, both
    // for the second dispatch and because TearDown releases `service` on its own.
    release_report_tree(quiet);

    // Without incorrect tests the run ends without the warning.
    header->header.services = {};
    // With an empty service list the incorrect count is the only thing left that could cause the
    // warning, so clearing it must leave the console silent.
    header->header.tests_incorrect = 0;
    EXPECT_EQ(console_of([&] { report_image_dispatch(header); }), "");
}

// Runs through the four combinations of `all_correct` and the non-empty count. The first case
// matters most: no non-empty tests and `all_correct` 0 must give INCORRECT, which fixes the order
// of the two checks.
TEST_F(ImageReport, ServiceVerdicts)
{
    const struct {
        std::int32_t all_correct, nonempty;
        const char *expected;
    } cases[] = { { 0, 0, "RS INCORRECT" }, { 0, 2, "RS INCORRECT" }, { 1, 0, "RS VIDE" }, { 1, 2, "RS CORRECT" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        service->service.closing = 1;
        service->service.all_correct = c.all_correct;
        service->service.tests_nonempty = c.nonempty;
        report_image_dispatch(service);
        const lines written = report.take();
        // Without families or failed executions the totals are exactly NS, TE, TV, TC, TI and RS,
        // so the verdict is at index 5.
        ASSERT_EQ(written.size(), 6u);
        EXPECT_EQ(written[5], c.expected);
    }
}

TEST_F(ImageReport, ServiceTotalsListEveryFailedExecutionInOrder)
{
    // Repeats of a name must all be listed, and the T1 failures on either side of T2_4 must not be
    // merged: two T1 lines, one T2_4, then three more T1 lines.
    for (const char *name : { "T1", "T1", "T2_4", "T1", "T1", "T1" })
        append_failed_execution(service, intern(name));
    service->service.closing = 1;
    service->service.all_correct = 0;
    report_image_dispatch(service);
    EXPECT_EQ(report.take(),
        (lines { "NS Stack", "TE 0", "TV 0", "TC 0", "TI 0", "RS INCORRECT", "LI T1", "LI T1", "LI T2_4", "LI T1",
            "LI T1", "LI T1" }));
    release_failed_records(service);
}

// Separates a null info from an empty one, and a usable position from an unset one. A position
// whose first number is -1 writes no FP7 record, while 0 is accepted and gives "FP7 0 4".
TEST_F(ImageReport, ServiceOpening)
{
    const struct {
        const char *what;
        ptu_position position;
        const char *info;
        lines expected;
    } cases[] = {
        { "without info", { UNSET_POS, UNSET_POS }, nullptr, { "NS Stack", "TS NOT SPECIFIED", "CO note" } },
        { "with an empty info", { -1, 3 }, "", { "NS Stack", "TS ", "CO note" } },
        { "with info and position", { 0, 4 }, "pushes", { "FP7 0 4", "NS Stack", "TS pushes", "CO note" } },
    };
    append_node(service->results[1], note(N_RIO_COMMENT, "note"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Forgets the service registered by the fixture or by the previous case. The check at the
        // end of the loop then shows that the dispatch itself made this service current.
        reset_report_image();
        service->service.ptu_position = c.position;
        service->service.info = c.info != nullptr ? intern(c.info) : nullptr;
        report_image_dispatch(service);
        EXPECT_EQ(report.take(), c.expected);
        EXPECT_EQ(image_state.service, service);
    }
}

// The opening image of a test only prepares its name: the iterations of the linked repeats are
// added from the first record to the last, giving "T1_2_3", and no line is written.
TEST_F(ImageReport, TestOpeningBuildsTheExecutionNameAndWritesNothing)
{
    report_node *test = test_with_element("T1");
    rio_node *first = create_rio_node(N_RIO_REPEAT);
    rio_node *second = create_rio_node(N_RIO_REPEAT);
    first->iterations = 2;
    second->iterations = 3;
    first->next_repeat = second;
    test->test.repeats = first;
    report_image_dispatch(test);
    EXPECT_TRUE(report.lines().empty());
    EXPECT_STREQ(symbol_text(test->test.exec_name), "T1_2_3");
    EXPECT_EQ(image_state.test, test);

    // Without repeats the same test goes back to "T1", which shows that the name is rebuilt from
    // `name` and not extended from the previous one. Unlinking also keeps the test from pointing
    // at the two records destroyed below.
    test->test.repeats = nullptr;
    report_image_dispatch(test);
    EXPECT_STREQ(symbol_text(test->test.exec_name), "T1");
    destroy_rio_node(first);
    destroy_rio_node(second);
}

// The elements appear for every test in mode 1, and only for an incorrect test in the others. The
// verdict, the family, the notes and the tail are written in all the modes tried, so the cases
// differ in the RT line and the element lines.
TEST_F(ImageReport, TestBlockByResultsMode)
{
    // The unit left at its initial value prints as ms, and the three counters are zero because the
    // tests here set none of them.
    const lines tail = { "DT 1.500000 ms", "VI 0", "EI 0", "IC 0" };
    const struct {
        const char *what;
        int results_mode;
        std::int32_t correct, empty;
        lines expected;
    } cases[] = {
        { "all results, correct", 1, 1, 0,
            concat({ { "NT T1", "RT CORRECT", "FT NOMINAL", "CO note" }, element_of_v, tail }) },
        { "all results, empty", 1, 1, 1,
            concat({ { "NT T1", "RT VIDE", "FT NOMINAL", "CO note" }, element_of_v, tail }) },
        { "TEST, correct", 2, 1, 0, concat({ { "NT T1", "RT CORRECT", "FT NOMINAL", "CO note" }, tail }) },
        { "TEST, incorrect", 2, 0, 0,
            concat({ { "NT T1", "RT INCORRECT", "FT NOMINAL", "CO note" }, element_of_v, tail }) },
        { "ERROR, correct", 4, 1, 0, concat({ { "NT T1", "RT CORRECT", "FT NOMINAL", "CO note" }, tail }) },
        { "COLLAPSE, correct", 3, 1, 0, concat({ { "NT T1", "RT CORRECT", "FT NOMINAL", "CO note" }, tail }) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its own tree, so neither the flags nor the note of one case can reach
        // the next. The fixture releases them all at the end.
        report_node *test = test_with_element("T1");
        append_node(test->results[1], note(N_RIO_COMMENT, "note"));
        run_state.results_mode = c.results_mode;
        test->test.correct = c.correct;
        test->test.empty = c.empty;
        EXPECT_EQ(close_test(test), c.expected);
    }
}

// Checks how a folded run is announced in mode 3. Before an incorrect test the bracketed count
// covers the folded executions alone, so T1 and T2 give (2). When the test is correct it joins the
// run, and the same two give "T1 .. T3 (3)".
TEST_F(ImageReport, CollapsedRunsBeforeTheNameOfTheTest)
{
    const struct {
        const char *what;
        std::vector<const char *> folded;
        std::int32_t correct, empty;
        lines name_part;
    } cases[] = {
        { "two correct before an incorrect one", { "T1", "T2" }, 0, 0,
            { "FP6 0 9", "NT T1 .. T2 (2)", "RT CORRECT", "NT T3", "RT INCORRECT" } },
        { "one correct before an incorrect one", { "T1" }, 0, 0,
            { "FP6 0 9", "NT T1 ", "RT CORRECT", "NT T3", "RT INCORRECT" } },
        { "the run takes this test's empty flag", { "T1" }, 0, 1,
            { "FP6 0 9", "NT T1 ", "RT VIDE", "NT T3", "RT INCORRECT" } },
        { "a correct last execution closes the run", { "T1", "T2" }, 1, 0,
            { "FP6 0 9", "NT T1 .. T3 (3)", "RT CORRECT" } },
        { "a single folded execution", { "T1" }, 1, 0, { "FP6 0 9", "NT T1 .. T3 (2)", "RT CORRECT" } },
        { "nothing folded", {}, 1, 0, { "FP6 0 9", "NT T3", "RT CORRECT" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        report_node *test = test_with_element("T3");
        // The position belongs to the block as a whole: FP6 is expected once, ahead of the run,
        // and is not repeated before the second NT line.
        test->test.ptu_position = { 0, 9 };
        run_state.results_mode = 3;
        for (const char *name : c.folded)
            append_collapsed_record(test, intern(name));
        test->test.correct = c.correct;
        test->test.empty = c.empty;
        const lines written = close_test(test);
        ASSERT_GE(written.size(), c.name_part.size());
        // Only the start of the block is compared, because the lines that follow do not depend on
        // the folding.
        EXPECT_EQ(lines(written.begin(), written.begin() + std::ptrdiff_t(c.name_part.size())), c.name_part);
        // Writing the run must also empty it, otherwise the same executions would be announced
        // again by the next block of this test.
        EXPECT_EQ(test->test.collapsed_first, nullptr);
        EXPECT_EQ(test->test.collapsed_count, 0);
        release_collapsed_records(test);
    }
}

// Executions in order under -RA=COLLAPSE, correct ones folded until an incorrect or the last one is
// written: the lines that start the written block.
TEST_F(ImageReport, CollapsedRunsOfExecutionsAsAReaderSeesThem)
{
    // The first two cases end a run with an incorrect test, which needs two name and verdict
    // pairs. In the last one T3 is correct, so a single pair stands for all three executions.
    const struct {
        const char *what;
        std::vector<const char *> folded;
        const char *written;
        std::int32_t correct;
        lines block_start;
    } cases[] = {
        { "T1 and T2 correct, T3 incorrect", { "T1", "T2" }, "T3", 0,
            { "NT T1 .. T2 (2)", "RT CORRECT", "NT T3", "RT INCORRECT" } },
        { "T1 correct, T2 incorrect", { "T1" }, "T2", 0, { "NT T1 ", "RT CORRECT", "NT T2", "RT INCORRECT" } },
        { "T1, T2 and T3 correct, T3 the last of its service", { "T1", "T2" }, "T3", 1,
            { "NT T1 .. T3 (3)", "RT CORRECT" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        report_node *test = test_with_element(c.written);
        run_state.results_mode = 3;
        for (const char *name : c.folded)
            append_collapsed_record(test, intern(name));
        test->test.correct = c.correct;
        const lines written = close_test(test);
        ASSERT_GE(written.size(), c.block_start.size());
        EXPECT_EQ(lines(written.begin(), written.begin() + std::ptrdiff_t(c.block_start.size())), c.block_start);
        // The next line is the family: no second name part.
        EXPECT_EQ(written[c.block_start.size()], "FT NOMINAL");
    }
}

// Mode 2 does not look at the folded run: T3 is named alone and the record stays in place, as the
// remaining count of 1 shows. The test therefore has to release it itself.
TEST_F(ImageReport, AFoldedRunIsIgnoredOutsideCollapse)
{
    report_node *test = test_with_element("T3");
    append_collapsed_record(test, intern("T1"));
    run_state.results_mode = 2;
    const lines written = close_test(test);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written[0], "NT T3");
    EXPECT_EQ(test->test.collapsed_count, 1);
    release_collapsed_records(test);
}

// A test without a results line must end up incorrect even though nothing here sets `correct` to
// 0. Mode 2 shows elements for incorrect tests only, so their presence proves that the flag is
// cleared before the elements are considered.
TEST_F(ImageReport, ATestWithoutResultsIsIncorrectWithItsElements)
{
    report_node *test = test_with_element("T4");
    run_state.results_mode = 2;
    run_state.no_result_since_tdc = 1;
    // A negative duration means that there is no measurement and prints as text instead of a
    // number.
    test->test.duration[0] = -1.0;
    EXPECT_EQ(close_test(test),
        concat({ { "NT T4", "RT INCORRECT", "AT T4", "FT NOMINAL" }, element_of_v,
            { "DT not measured", "VI 0", "EI 0", "IC 0" } }));
    EXPECT_EQ(test->test.correct, 0);
}

// In mode 4 the incorrect test opens its element, but the correct variable V is left out and only
// W is listed. The element's own NB line stays, so the reader still knows where W belongs.
TEST_F(ImageReport, UnderErrorAnIncorrectTestShowsOnlyItsIncorrectValues)
{
    hand_made_types types;
    types.type(1, N__INT_TYPE, "Integer");
    report_node *test = test_with_element("T7");
    report_node *element = test->test.elements.first;
    report_node *good = element->element.variables.first;
    report_node *bad = named(N_VARLINE, "W");
    bad->varline.expected_text = intern("2");
    append_node(element->element.variables, bad);
    const struct {
        report_node *line;
        const char *value;
        std::uint8_t flags;
    } values[] = { { good, "1", VALUED | CORRECT }, { bad, "3", VALUED } };
    // Both lines have a value, and only the flags differ: without CORRECT the value 3 is shown
    // with an incorrect verdict. The texts are not compared here to decide that verdict; the flags
    // are set by hand.
    for (const auto &v : values) {
        // Clearing `unreached` keeps the block without results away, so each line is written from
        // its value tree alone.
        v.line->varline.unreached = 0;
        v.line->varline.instance = copy_tdc_tree_into_rio(ddt_type(1));
        v.line->varline.instance->exec[0].flags = v.flags;
        v.line->varline.instance->exec[0].value_text = intern(v.value);
    }
    run_state.results_mode = 4;
    test->test.correct = 0;
    EXPECT_EQ(close_test(test),
        (lines { "NT T7", "RT INCORRECT", "FT NOMINAL", "NB 1", "NV W", "IN ", "VA 2", "V1 3", "RV INCORRECT",
            "DT 1.500000 ms", "VI 0", "EI 0", "IC 0" }));
}

// Two executions give two DT lines in the same unit, while the coverage check still has only its
// V1 line. The three counters get different values, 2, 1 and 3, so that a mix-up between VI, EI
// and IC would show.
TEST_F(ImageReport, CoverageCheckDurationsAndCounters)
{
    set_report_two_executions(true);
    report_node *test = test_with_element("T5");
    run_state.results_mode = 2;
    test->test.duration_unit = 1;
    test->test.duration[1] = 0.25;
    test->test.incorrect_variables = 2;
    test->test.exception_count = 1;
    test->test.incorrect_checks = 3;
    report_node *check = named(N_VARLINE, "stmt 4");
    test->test.coverage_check = check;
    const lines covered = { "NV stmt 4", "IN not covered", "VA covered", "V1 covered", "RV CORRECT" };
    // The unit letter is the single Latin-1 byte B5. The escape ends there because the s that
    // follows is not a hexadecimal digit.
    const lines tail = { "DT 1.500000 \xB5s", "DT 0.250000 \xB5s", "VI 2", "EI 1", "IC 3" };
    EXPECT_EQ(close_test(test), concat({ { "NT T5", "RT CORRECT", "FT NOMINAL" }, covered, tail }));
    check->varline.incorrect = 1;
    test->test.duration_unit = 9;
    EXPECT_EQ(close_test(test),
        concat({ { "NT T5", "RT CORRECT", "FT NOMINAL", "NV stmt 4", "IN not covered", "VA covered", "V1 not covered",
                     "RV INCORRECT", "DT 1.500000 ???", "DT 0.250000 ???" },
            { "VI 2", "EI 1", "IC 3" } }));
    // The check is unlinked before its release, so that the test tree released in TearDown no
    // longer refers to it.
    test->test.coverage_check = nullptr;
    release_report_tree(check);
}

// Fixes the order inside an element: position, number, notes, exception, its own variables, then
// the environments. E0 has no variables and must leave no line, while E1 gets a position and an EN
// heading.
TEST_F(ImageReport, ElementWithEnvironmentsAndExceptions)
{
    report_node *element = create_report_node(N_ELEMENT);
    owned.push_back(element);
    element->element.ptu_position = { 0, 2 };
    element->element.number = 3;
    append_node(element->results[0], note(N_RIO_COMMENT, "element note"));
    rio_node *exception = create_rio_node(N_RIO_EXCEPTION);
    // The expected code and the one of the first execution are equal, which is what gives the
    // exception block its correct verdict.
    exception->code = 6;
    exception->exec_code[0] = 6;
    append_node(element->element.exception_record, exception);
    report_node *own = named(N_VARLINE, "A");
    append_node(element->element.variables, own);
    report_node *empty = named(N_ENVIRON, "E0");
    report_node *environment = named(N_ENVIRON, "E1");
    environment->environment.ptu_position = { 1, 7 };
    report_node *inside = named(N_VARLINE, "B");
    inside->varline.init_text = intern("0_NO");
    inside->varline.expected_text = intern("0_NO");
    append_node(environment->environment.variables, inside);
    append_node(element->element.environments, empty);
    append_node(element->element.environments, environment);

    report_image_dispatch(element);
    EXPECT_EQ(report.take(),
        (lines { "FP4 0 2", "NB 3", "CO element note", "NV <Expected exception expected exception realised>", "IN",
            "VA <Raised>", "V1 <Raised>", "RV CORRECT", "NV A", "IN ", "VA ???", "V1 ???", "RV INCORRECT", "FP5 1 7",
            "EN E1", "NV B", "IN ==", "VA ==", "V1 ???", "RV INCORRECT" }));
    // The environments and the exception are released by the test. Both lists are then emptied,
    // because the element is in `owned` and is itself released later.
    release_report_tree(empty);
    release_report_tree(environment);
    element->element.environments = {};
    element->element.exception_record = {};
    destroy_rio_node(exception);
}

// Covers the texts taken from the variable line when there is no value tree: the prefix "0_NO"
// becomes "==" in front of 7, and an expected 1 with a maximum of 5 becomes the range "1<=EV<=5".
// The note must follow the verdict.
TEST_F(ImageReport, VariableLineWithoutResults)
{
    report_node *line = named(N_VARLINE, "X");
    owned.push_back(line);
    line->varline.ptu_position = { 4, 1 };
    line->varline.init_text = intern("0_NO 7");
    line->varline.expected_text = intern("1");
    line->varline.max_text = intern("5");
    append_node(line->results[0], note(N_RIO_COMMENT, "after"));
    // A second execution adds a V2 line, which is unknown just like V1.
    set_report_two_executions(true);
    report_image_dispatch(line);
    EXPECT_EQ(report.take(),
        (lines { "FP2 4 1", "NV X", "IN == 7", "VA 1<=EV<=5", "V1 ???", "V2 ???", "RV INCORRECT", "CO after" }));

    // A maximum equal to the expected text is no range.
    line->varline.max_text = intern("1");
    line->varline.ptu_position = { UNSET_POS, UNSET_POS };
    set_report_two_executions(false);
    report_image_dispatch(line);
    EXPECT_EQ(report.take(), (lines { "NV X", "IN == 7", "VA 1", "V1 ???", "RV INCORRECT", "CO after" }));
}

TEST_F(ImageReport, AReachedVariableWritesItsValueTreeOnly)
{
    report_node *line = named(N_VARLINE, "X");
    owned.push_back(line);
    hand_made_types types;
    types.type(1, N__INT_TYPE, "Integer");
    line->varline.instance = copy_tdc_tree_into_rio(ddt_type(1));
    // An `instance` alone is not enough; `unreached` must not be 1 either, or the block without
    // results would come first.
    line->varline.unreached = 0;
    line->varline.expected_text = intern("3");
    exec_block &run = line->varline.instance->exec[0];
    run.flags = VALUED | CORRECT;
    run.value_text = intern("3");
    report_image_dispatch(line);
    EXPECT_EQ(report.take(), (lines { "NV X", "IN ", "VA 3", "V1 3", "RV CORRECT" }));
    // Unreached: the not-edited block, then the value tree as it stands.
    line->varline.unreached = 1;
    report_image_dispatch(line);
    EXPECT_EQ(report.take(),
        (lines { "NV X", "IN ", "VA 3", "V1 ???", "RV INCORRECT", "NV X", "IN ", "VA 3", "V1 3", "RV CORRECT" }));
}

// Adds a table of two stubs, Open at index 0 and Close at index 1, and an element with number 2,
// whose calls are therefore in row 1. The stubs belong to this fixture and not to `owned`, so its
// TearDown releases them.
class ImageStub : public ImageReport
{
protected:
    void SetUp() override
    {
        ImageReport::SetUp();
        types.type(1, N__INT_TYPE, "Integer");
        first = named(N_STUB, "Open");
        second = named(N_STUB, "Close");
        // Only Close has a position, so FP3 is expected before its block and not before the one of
        // Open.
        second->stub.ptu_position = { 0, 30 };
        parameter = named(N_VARLINE, "Mode");
        // Takes the first parameter position, so that a value with key 2 has to find "Mode". A
        // search that counted from 0 would run past the end of the list instead.
        append_node(second->stub.parameters, named(N_VARLINE, "Unused"));
        append_node(second->stub.parameters, parameter);
        add_stub(first, 40);
        add_stub(second, 41);
        element = create_report_node(N_ELEMENT);
        element->element.number = 2;
        owned.push_back(element);
    }

    void TearDown() override
    {
        // The tables are reset while the stubs they refer to still exist; the nodes are destroyed
        // afterwards.
        reset_report_tables();
        first->next = nullptr;
        second->next = nullptr;
        for (report_node *line = second->stub.parameters.first; line != nullptr;) {
            // The next line is read before the release, because the current node may not be used
            // after it.
            report_node *following = line->next;
            release_report_tree(line);
            line = following;
        }
        destroy_report_node(first);
        destroy_report_node(second);
        ImageReport::TearDown();
    }

    /// The cell of `stub` (0 or 1) in row 1, the row of element 2, marked used as the results reader
    /// marks the cells it fills.
    stub_call_cell *cell(std::int32_t stub)
    {
        // The row is made on demand. A test that does not call this helper has no row 1, which
        // ImageStub.NoRowNoStubBlock relies on.
        stub_call_cell *found = stub_call_cell_at(make_stub_call_row(1), stub);
        found->used = 1;
        return found;
    }

    hand_made_types types;
    report_node *first = nullptr;
    report_node *second = nullptr;
    report_node *parameter = nullptr;
    report_node *element = nullptr;
};

// Covers the forms of the expected count: lower bound, unknown for -2, any for -1, and a plain
// number. The last case shows that the range flag wins over the special meaning of -2.
TEST_F(ImageStub, ExpectedCallCounts)
{
    const struct {
        std::int32_t range_flag, expected_calls;
        const char *expected;
    } cases[]
        = { { 1, 2, "VA  >= 2" }, { 0, -2, "VA ???" }, { 0, -1, "VA any" }, { 0, 4, "VA 4" }, { 1, -2, "VA  >= -2" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        stub_call_cell *open = cell(0);
        open->range_flag[0] = c.range_flag;
        open->expected_calls[0] = c.expected_calls;
        open->calls[0] = 3;
        // The verdict is preset and must be copied as it is. With 4 calls expected and 3 made the
        // line is still RV CORRECT, because the writer does not compare the counts.
        open->call_verdict[0] = 1;
        report_image_STUB(0, 1);
        EXPECT_EQ(report.take(), (lines { "MN Open", c.expected, "V1 3", "RV CORRECT" }));
    }
}

// Close, at index 1, must come before Open, at index 0. It also shows the verdict over two
// executions: the first is correct, the second is not, and the block is incorrect.
TEST_F(ImageStub, StubsOfAnElementInDescendingOrderWithTheirCalls)
{
    set_report_two_executions(true);
    stub_call_cell *open = cell(0);
    open->calls[0] = 1;
    open->calls[1] = 1;
    open->expected_calls[0] = 1;
    open->call_verdict[0] = 1;
    open->call_verdict[1] = 1;
    stub_call_cell *close = cell(1);
    close->calls[0] = 2;
    close->calls[1] = 1;
    close->expected_calls[0] = 2;
    close->call_verdict[0] = 1;
    close->call_verdict[1] = 0;
    report_node *call = create_report_node(N_STUBCAL);
    call->stubcal.call_number = 1;
    rio_node *value = copy_tdc_tree_into_rio(ddt_type(1));
    // Key 2 selects the stub's second parameter line, hence "MP Mode" in the expected output.
    value->key = 2;
    value->exec[0].flags = VALUED | CORRECT;
    value->exec[0].value_text = intern("7");
    value->exec[0].min_bound = intern("7");
    rio_node *stray = copy_tdc_tree_into_rio(ddt_type(1));
    stray->key = 5; // no parameter line at this position: skipped
    stray->exec[0].flags = VALUED;
    append_node(call->stubcal.parameters, value);
    append_node(call->stubcal.parameters, stray);
    insert_stub_call(close->call_list, call);
    // A call without parameters still gets its MC line, so the calls can be counted from the
    // report.
    report_node *empty_call = create_report_node(N_STUBCAL);
    empty_call->stubcal.call_number = 2;
    insert_stub_call(close->call_list, empty_call);

    report_image_dispatch(element);
    EXPECT_EQ(report.take(),
        (lines { "NB 2", "FP3 0 30", "MN Close", "VA 2", "V1 2", "V2 1", "RV INCORRECT", "MC 1", "MP Mode", "VA 7",
            "V1 7", "RV CORRECT", "MC 2", "MN Open", "VA 1", "V1 1", "V2 1", "RV CORRECT" }));
    // If the flag stayed raised, the variable lines written after the stubs would be treated as
    // stub parameters.
    EXPECT_FALSE(image_state.in_stub_call);
}

TEST_F(ImageStub, OnlyTheCellsTheResultsUsedHaveAStubBlock)
{
    // Stub 1 (Close) has a cell in the row, zeroed as a cleared row leaves it, but no result reached it.
    stub_call_cell *open = cell(0);
    open->calls[0] = 1;
    open->expected_calls[0] = 1;
    open->call_verdict[0] = 1;
    // Makes sure that the cell of Close really exists. Its block is then missing because of
    // `used`, and not because no cell was found.
    ASSERT_EQ(stub_call_cell_at(stub_call_table_row(1), 1)->used, 0);
    report_image_dispatch(element);
    EXPECT_EQ(report.take(), (lines { "NB 2", "MN Open", "VA 1", "V1 1", "RV CORRECT" }));
    // The counts of Open remain filled in, yet the direct call must write nothing: `used` alone
    // decides.
    open->used = 0;
    report_image_STUB(0, 1);
    EXPECT_TRUE(report.lines().empty());
}

// Looks for the ways in which no cell can be found: a row that was not made, a stub index beyond
// the two in the table, and row -1, which an element numbered 0 would ask for. Each must be
// silent.
TEST_F(ImageStub, NoRowNoStubBlock)
{
    report_image_dispatch(element);
    EXPECT_EQ(report.take(), (lines { "NB 2" }));
    report_image_STUB(5, 1);
    report_image_STUB(0, -1);
    EXPECT_TRUE(report.lines().empty());
}

// Nodes that have no image of their own must not disturb the report. A null node and a stub are
// passed over silently, while a released node and an unknown kind leave a warning on the console
// and no line in the report.
TEST_F(ImageReport, OddNodesAreSkippedWithAWarning)
{
    report_node *comment = named(N_COMMENT, "a comment line");
    owned.push_back(comment);
    report_node *stub = create_report_node(N_STUB);
    owned.push_back(stub);
    report_node *freed = create_report_node(N_COMMENT);
    // The node is dispatched after its release on purpose: it stays readable on the free list,
    // with the kind that marks it as released.
    destroy_report_node(freed);
    // Built on the stack because no creation routine should be asked for kind 42. It does not
    // belong to the node pool and must not be released.
    report_node odd {};
    odd.kind = report_kind(42);

    const struct {
        const char *what;
        report_node *node;
        lines expected;
        const char *console;
    } cases[] = {
        { "null", nullptr, {}, "" },
        { "comment line", comment, { "CO a comment line" }, "" },
        { "stub", stub, {}, "" },
        { "released node", freed, {}, "Kovrin-W-INTERNERR,   report_image_FREEDR\n" },
        { "kind out of range", &odd, {}, "Kovrin-W-DEBORDCASE,   create_report_node\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(console_of([&] { report_image_dispatch(c.node); }), c.console);
        EXPECT_EQ(report.take(), c.expected);
    }
    // `freed` is back on the free list: take it so that the list stays as the tests found it.
    EXPECT_EQ(create_report_node(N_COMMENT), freed);
    destroy_report_node(freed);
}

// Both the service and the header are missing, so the same warning is expected twice, once for
// each. The block must follow all the same.
TEST_F(ImageReport, ATestWithoutServiceOrHeaderIsStillWritten)
{
    report_node *test = test_with_element("T6");
    run_state.results_mode = 2;
    // Drops the header and the service that the fixture registered as current; the nodes
    // themselves remain and are released in TearDown.
    reset_report_image();
    test->test.closing = 1;
    // The name is set by hand because the opening image is skipped. Dispatching that one too would
    // give two more warnings.
    test->test.exec_name = intern("T6");
    const std::string console = console_of([&] { report_image_dispatch(test); });
    EXPECT_EQ(console, "Kovrin-W-INTERNERR,   report_image_dispatch\nKovrin-W-INTERNERR,   report_image_dispatch\n");
    const lines written = report.take();
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written[0], "NT T6");
}

} // namespace
