// The TDC body reader: body lines fed one by one after a header, the tree they build and the console.
#include "results/report_body.h"

#include "results/report_header.h"
#include "results/report_lines.h"
#include "results/report_run_state.h"
#include "results/report_tables.h"
#include "results/report_test_support.h"
#include "writer/fcov.h"

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace
{

namespace fs = std::filesystem;

std::string syntax_warning(const std::string &line)
{
    return "Kovrin-W-STXERRTDC,  Syntax error in the file .TDC " + line + "\n";
}
std::string syntax_error(const std::string &line)
{
    return "Kovrin-E-STXERRTDC,  Syntax error in the file .TDC " + line + "\n";
}
const std::string stub_outside = syntax_warning("stub not in mdt or rio");
const std::string misplaced_coverage = syntax_warning("misplaced virtual coverage variable (not in test)");

std::string text_of(symbol s) { return s == nullptr ? "(null)" : symbol_text(s); }
std::string position_text(ptu_position p) { return std::to_string(p.first) + "," + std::to_string(p.second); }

// The TDC notes of a node as " {C:text|Q:text}", nothing when there are none.
std::string notes_of(const report_node *node)
{
    std::string text;
    for (const rio_node *note = node->results[0].first; note != nullptr; note = note->next)
        text += (text.empty() ? "" : "|") + std::string(note->nature == N_RIO_COMMENT ? "C:" : "Q:")
            + text_of(note->text);
    return text.empty() ? "" : " {" + text + "}";
}

std::string repeat_text(const report_node *repeat)
{
    if (repeat == nullptr)
        return "";
    const repeat_part &r = repeat->repeat;
    return " R" + std::to_string(r.number) + "(init " + std::to_string(r.has_init) + ":" + std::to_string(r.init_loop)
        + " alt " + std::to_string(r.has_init_alt) + ":" + std::to_string(r.init_alt) + " ev "
        + std::to_string(r.has_ev) + ":" + std::to_string(r.ev_loop) + "," + std::to_string(r.ev_alt) + ")";
}

// A variable as "V<number> t<type> @a,b name|init|expected|max" with its repeat and notes.
std::string variable_text(const report_node *v)
{
    return "V" + std::to_string(v->varline.number) + " t" + std::to_string(v->varline.type_index) + " @"
        + position_text(v->varline.ptu_position) + " " + text_of(v->name) + "|" + text_of(v->varline.init_text) + "|"
        + text_of(v->varline.expected_text) + "|" + text_of(v->varline.max_text) + repeat_text(v->varline.repeat)
        + notes_of(v);
}

// The services of the header and everything below them, one node per line, indented by depth; a node
// whose `parent` is not what it should be is marked "(parent?)".
std::string tree_text()
{
    const report_node *header = cursors.header;
    std::string text = "H" + notes_of(header) + "\n";
    for (const report_node *s = header->header.services.first; s != nullptr; s = s->next) {
        text += "O" + std::to_string(s->service.number) + " " + text_of(s->name) + " @"
            + position_text(s->service.ptu_position) + " info=" + text_of(s->service.info) + notes_of(s)
            + (s->parent != header ? " (parent?)" : "") + "\n";
        for (const report_node *t = s->service.tests.first; t != nullptr; t = t->next) {
            const test_part &tp = t->test;
            text += "  T" + std::to_string(tp.number) + " " + text_of(t->name) + " @" + position_text(tp.ptu_position)
                + " family=" + text_of(tp.family) + " empty=" + std::to_string(tp.empty)
                + " correct=" + std::to_string(tp.correct) + notes_of(t) + (t->parent != s ? " (parent?)" : "") + "\n";
            if (const report_node *check = tp.coverage_check)
                text += "    D " + text_of(check->name) + " incorrect=" + std::to_string(check->varline.incorrect)
                    + "\n";
            for (const report_node *b = tp.elements.first; b != nullptr; b = b->next) {
                text += "    B" + std::to_string(b->element.number) + " @" + position_text(b->element.ptu_position)
                    + notes_of(b) + (b->parent != t ? " (parent?)" : "") + "\n";
                for (const report_node *v = b->element.variables.first; v != nullptr; v = v->next)
                    text += "      " + variable_text(v) + "\n";
                for (const report_node *u = b->element.environments.first; u != nullptr; u = u->next) {
                    text += "      U " + text_of(u->name) + " @" + position_text(u->environment.ptu_position)
                        + notes_of(u) + "\n";
                    for (const report_node *v = u->environment.variables.first; v != nullptr; v = v->next)
                        text += "        " + variable_text(v) + "\n";
                }
            }
        }
    }
    return text;
}

// The parameters of stub entry `index` as "number:type:name" separated by blanks.
std::string parameters_of(std::int32_t index)
{
    std::string text;
    for (const report_node *p = stub_at(index)->stub.parameters.first; p != nullptr; p = p->next)
        text += (text.empty() ? "" : " ") + std::to_string(p->varline.number) + ":"
            + std::to_string(p->varline.type_index) + ":" + text_of(p->name);
    return text;
}

// Every test starts as the body would after a TDC header without services: the header made, the
// position table at -1, numbering, cursors, tables and coverage at their start. What a test built is
// released afterwards.
class ReportBody : public testing::Test
{
protected:
    void SetUp() override { start(); }

    void TearDown() override
    {
        release_built_nodes();
        reset_all();
        scratch.reset();
    }

    static void reset_all()
    {
        reset_report_tables();
        reset_line_numbering();
        reset_header_state();
        reset_driver_state();
        reset_coverage();
    }

    static void start()
    {
        reset_all();
        report_node *header = create_report_node(N_HEADER);
        cursors.header = header;
        for (report_node *&owner : cursors.comment_owners)
            owner = header;
    }

    // A fresh start for the next case of a table.
    static void next_case()
    {
        release_built_nodes();
        start();
    }

    // Two MDT stubs numbered 2 and 3, named Pop and Push, Push with one parameter.
    static void add_two_stubs()
    {
        report_node *pop = create_report_node(N_STUB);
        pop->name = intern("Pop");
        add_stub(pop, 2);
        report_node *push = create_report_node(N_STUB);
        push->name = intern("Push");
        add_stub(push, 3);
        report_node *item = create_report_node(N_VARLINE);
        item->name = intern("Item");
        item->varline.number = 1;
        item->varline.type_index = 4;
        append_node(push->stub.parameters, item);
    }

    // Names a coverage file of `contents` in a scratch directory.
    void use_coverage_file(const std::string &contents)
    {
        scratch = std::make_unique<scratch_dir>();
        dir = scratch->work();
        std::ofstream((dir / "run.cio").string(), std::ios::binary) << contents;
        set_coverage_file((dir / "run.cio").string());
    }

    static std::string read(const std::vector<std::string> &lines)
    {
        return console_of([&] {
            for (const std::string &line : lines)
                read_tdc_body_line(line);
        });
    }

    static void release_repeats_and_checks(report_node *node)
    {
        for (report_node *v : { node->element.variables.first, node->environment.variables.first })
            for (; v != nullptr; v = v->next)
                if (v->varline.repeat != nullptr) {
                    destroy_report_node(v->varline.repeat);
                    v->varline.repeat = nullptr;
                }
    }

    static void release_built_nodes()
    {
        for (std::int32_t i = 0; i < stub_count(); ++i)
            release_stub(stub_at(i));
        clear_stub_table();
        if (cursors.pending_repeat != nullptr)
            destroy_report_node(cursors.pending_repeat);
        report_node *header = cursors.header;
        if (header == nullptr)
            return;
        for (report_node *service = header->header.services.first; service != nullptr;) {
            report_node *following_service = service->next;
            for (report_node *test = service->service.tests.first; test != nullptr;) {
                report_node *following_test = test->next;
                if (test->test.coverage_check != nullptr)
                    destroy_report_node(test->test.coverage_check);
                for (report_node *b = test->test.elements.first; b != nullptr; b = b->next) {
                    release_repeats_and_checks(b);
                    for (report_node *u = b->element.environments.first; u != nullptr; u = u->next)
                        release_repeats_and_checks(u);
                }
                test->next = nullptr;
                release_report_tree(test);
                test = following_test;
            }
            service->next = nullptr;
            release_report_tree(service);
            service = following_service;
        }
        release_report_tree(header);
        cursors = reader_cursors {};
    }

    std::unique_ptr<scratch_dir> scratch;
    fs::path dir;
};

TEST_F(ReportBody, ATestOfAServiceBuildsItsPartOfTheTree)
{
    EXPECT_EQ(
        read({ "E17 1 12", "O1 Stack", "S2 Stack operations", "E16 1 30", "T3 Push_One", "F4 nominal", "E14 1 31",
            "B5 block", "R6 0_INIT 1 0_NO 0_EV 1 5", "V7 0 0 12 0_LINE 1 42 0_NAME S.Top 0_INIT 0 0_EV 1",
            "C8 Top is checked after one push", "V9 0 0 3 0_LINE 1 43 0_NAME S.Data(1) 0_INIT 0 0_MIN 5 0_MAX 9" }),
        "");
    EXPECT_EQ(tree_text(),
        "H\n"
        "O1 Stack @1,12 info=Stack operations\n"
        "  T3 Push_One @1,30 family=nominal empty=0 correct=1\n"
        "    B1 @1,31\n"
        "      V7 t12 @1,42 S.Top|0|1|(null) R6(init 1:1 alt 0:0 ev 1:1,5) {C:Top is checked after one push}\n"
        "      V9 t3 @1,43 S.Data(1)|0|5|9\n");
    EXPECT_EQ(run_state.new_service_seen, 1);
    EXPECT_EQ(cursors.comment_owners[0], cursors.current_service);
    EXPECT_EQ(cursors.comment_owners[1], cursors.header);
    EXPECT_EQ(cursors.current_test, cursors.current_service->service.tests.first);
    EXPECT_EQ(cursors.element_counter, 2);
    EXPECT_EQ(cursors.pending_repeat, nullptr);
}

// The same lines with the element line bare, as a test script may be shown: the classifier asks for
// the rest an element line of the body carries and reports its absence, and the element is built all
// the same.
TEST_F(ReportBody, AnElementLineWithoutItsRestIsAnErrorAndStillBuilds)
{
    EXPECT_EQ(
        read({ "E17 1 12", "O1 Stack", "S2 Stack operations", "E16 1 30", "T3 Push_One", "F4 nominal", "E14 1 31", "B5",
            "R6 0_INIT 1 0_NO 0_EV 1 5", "V7 0 0 12 0_LINE 1 42 0_NAME S.Top 0_INIT 0 0_EV 1",
            "C8 Top is checked after one push", "V9 0 0 3 0_LINE 1 43 0_NAME S.Data(1) 0_INIT 0 0_MIN 5 0_MAX 9" }),
        syntax_error("B5"));
    EXPECT_EQ(tree_text(),
        "H\n"
        "O1 Stack @1,12 info=Stack operations\n"
        "  T3 Push_One @1,30 family=nominal empty=0 correct=1\n"
        "    B1 @1,31\n"
        "      V7 t12 @1,42 S.Top|0|1|(null) R6(init 1:1 alt 0:0 ev 1:1,5) {C:Top is checked after one push}\n"
        "      V9 t3 @1,43 S.Data(1)|0|5|9\n");
}

TEST_F(ReportBody, EnvironmentsHoldTheirVariablesAndANewElementEndsThem)
{
    EXPECT_EQ(read({ "O1 Stack", "T2 t", "E15 3 4", "B3 b", "U4 Env_A", "V5 0 0 1 0_LINE 5 1 0_NAME a 0_INIT 0 0_EV 1",
                  "U6 Env_B", "V7 0 0 1 0_LINE 7 1 0_NAME b 0_INIT 0 0_EV 1", "E14 9 9", "B8 b",
                  "V9 0 0 1 0_LINE 9 1 0_NAME c 0_INIT 0 0_EV 1", "T10 next", "B11 b" }),
        "");
    EXPECT_EQ(tree_text(),
        "H\n"
        "O1 Stack @-1,-1 info=(null)\n"
        "  T2 t @-1,-1 family=(null) empty=0 correct=1\n"
        "    B1 @-1,-1\n"
        "      U Env_A @3,4\n"
        "        V5 t1 @5,1 a|0|1|(null)\n"
        "      U Env_B @3,4\n"
        "        V7 t1 @7,1 b|0|1|(null)\n"
        "    B2 @9,9\n"
        "      V9 t1 @9,1 c|0|1|(null)\n"
        // The element counter goes on across tests: the per-test driver sets it back.
        "  T10 next @-1,-1 family=(null) empty=1 correct=1\n"
        "    B3 @9,9\n");
}

TEST_F(ReportBody, ATestLineClearsTheElementLevelCursors)
{
    add_two_stubs();
    EXPECT_EQ(read({ "O1 Stack", "T2 t", "B3 b", "U4 env", "M3", "R1 0_EV 1 2" }), stub_outside + syntax_warning("M3"));
    cursors.exception_element = cursors.current_element;
    EXPECT_EQ(read({ "T5 next" }), "");
    EXPECT_EQ(cursors.current_element, nullptr);
    EXPECT_EQ(cursors.current_environment, nullptr);
    EXPECT_EQ(cursors.current_stub, nullptr);
    EXPECT_EQ(cursors.pending_repeat, nullptr);
    EXPECT_EQ(cursors.last_node, nullptr);
    EXPECT_EQ(cursors.exception_element, nullptr);
    EXPECT_EQ(text_of(cursors.current_test->name), "next");
    // Without an element a checked variable has no place; the comment goes to the test.
    const std::string variable = "V6 0 0 1 0_LINE 1 1 0_NAME x 0_INIT 0 0_EV 1";
    EXPECT_EQ(read({ variable, "C7 on the test" }), syntax_warning(variable));
    EXPECT_EQ(notes_of(cursors.current_test), " {C:on the test}");
}

TEST_F(ReportBody, AnElementLineClearsTheStubCallTable)
{
    add_two_stubs();
    EXPECT_EQ(read({ "O1 Stack", "T2 t" }), "");
    stub_call_cell *cell = stub_call_cell_at(make_stub_call_row(0), 1);
    ASSERT_NE(cell, nullptr);
    cell->calls[0] = 3;
    cell->call_verdict[0] = 1;
    make_stub_call_row(0)->closed = 1;
    cursors.current_stub_index = 1;
    cursors.current_row = 4;
    EXPECT_EQ(read({ "B3 b" }), "");
    EXPECT_EQ(cell->calls[0], 0);
    EXPECT_EQ(cell->call_verdict[0], 0);
    EXPECT_EQ(make_stub_call_row(0)->closed, 0);
    EXPECT_EQ(cursors.current_stub_index, -1);
    EXPECT_EQ(cursors.current_row, 0);
}

TEST_F(ReportBody, StubBlocksAddParametersToTheSelectedStub)
{
    add_two_stubs();
    // The classifier reports every stub line of the TDC, and "M3" after "B3" is in sequence without the
    // rest its kind asks for; the stub is selected all the same.
    EXPECT_EQ(read({ "O1 Stack", "T2 t", "B3 b", "M3", "V1 7 0_NAME Extra", "M0" }),
        stub_outside + syntax_error("M3") + stub_outside);
    EXPECT_EQ(parameters_of(1), "1:4:Item 1:7:Extra");
    EXPECT_EQ(cursors.current_stub, nullptr);
    // Numbers that designate no stub keep the selection: below the first stub number and past the last.
    EXPECT_EQ(
        read({ "M2", "M1", "V1 5 0_NAME Kept_after_M1", "M4", "V2 5 0_NAME Kept_after_M4", "V3 5 Malformed", "M0" }),
        stub_outside + syntax_warning("M2") + stub_outside + syntax_warning("M1") + stub_outside + syntax_warning("M4")
            + syntax_warning("V3 5 Malformed") + stub_outside);
    EXPECT_EQ(parameters_of(0), "1:5:Kept_after_M1 2:5:Kept_after_M4");
    // Stub parameters are no checked variables: the test stays empty and has no variable.
    EXPECT_EQ(
        tree_text(), "H\nO1 Stack @-1,-1 info=(null)\n  T2 t @-1,-1 family=(null) empty=1 correct=1\n    B1 @-1,-1\n");
}

TEST_F(ReportBody, ThePendingRepeatGoesToTheNextCheckedVariable)
{
    add_two_stubs();
    EXPECT_EQ(read({ "O1 Stack", "T2 t", "B3 b", "R4 0_EV 1 2", "M3", "V1 7 0_NAME p", "M0",
                  "V4 0 0 1 0_LINE 1 1 0_NAME element_level 0_INIT 0 0_EV 1",
                  "V5 0 0 1 0_LINE 1 1 0_NAME without 0_INIT 0 0_EV 1", "U6 env", "R7 0_INIT 3 4",
                  "V8 0 0 1 0_LINE 1 1 Malformed", "V9 0 0 1 0_LINE 1 1 0_NAME in_env 0_INIT 0 0_EV 1",
                  "R10 0_INIT 5 0_NO", "R11 0_EV 6 7", "V12 0 0 1 0_LINE 1 1 0_NAME second 0_INIT 0 0_EV 1" }),
        stub_outside + syntax_error("M3") + stub_outside + syntax_warning("V8 0 0 1 0_LINE 1 1 Malformed"));
    EXPECT_EQ(tree_text(),
        "H\n"
        "O1 Stack @-1,-1 info=(null)\n"
        "  T2 t @-1,-1 family=(null) empty=0 correct=1\n"
        "    B1 @-1,-1\n"
        "      V4 t1 @1,1 element_level|0|1|(null) R4(init 0:0 alt 0:0 ev 1:1,2)\n"
        "      V5 t1 @1,1 without|0|1|(null)\n"
        "      U env @-1,-1\n"
        // A rejected line leaves the repeat pending; a later "R" line replaces it.
        "        V9 t1 @1,1 in_env|0|1|(null) R7(init 1:3 alt 1:4 ev 0:0,0)\n"
        "        V12 t1 @1,1 second|0|1|(null) R11(init 0:0 alt 0:0 ev 1:6,7)\n");
    // A rejected repeat text leaves none pending, and a repeat left over when the test ends is dropped.
    EXPECT_EQ(read({ "R13 0_INIT 1", "V14 0 0 1 0_LINE 1 1 0_NAME after_reject 0_INIT 0 0_EV 1", "R15 0_EV 1 2",
                  "T16 next", "B17 b", "V18 0 0 1 0_LINE 1 1 0_NAME next_test 0_INIT 0 0_EV 1" }),
        syntax_warning("0_INIT 1"));
    const report_node *service = cursors.current_service;
    EXPECT_EQ(service->service.tests.first->test.elements.first->element.environments.first->environment.variables.last
                  ->varline.repeat,
        nullptr);
    EXPECT_EQ(cursors.current_test->test.elements.first->element.variables.first->varline.repeat, nullptr);
}

TEST_F(ReportBody, CommentsAndRequirementsGoToTheInnermostNodeSoFar)
{
    EXPECT_EQ(read({ "C1 on the header", "O2 Stack", "C3 on the service", "Q4 REQ_S", "T5 t", "C6 on the test",
                  "Q7 REQ_T", "B8 b", "C9 on the element", "V10 0 0 1 0_LINE 1 1 0_NAME v 0_INIT 0 0_EV 1",
                  "C11 on the variable", "U12 env", "Q13 REQ_U", "V14 0 0 1 0_LINE 1 1 0_NAME w 0_INIT 0 0_EV 1",
                  "C14   on the env variable  ", "O15 Next", "C16 still the env variable" }),
        "");
    EXPECT_EQ(tree_text(),
        "H {C:on the header}\n"
        "O2 Stack @-1,-1 info=(null) {C:on the service|Q:REQ_S}\n"
        "  T5 t @-1,-1 family=(null) empty=0 correct=1 {C:on the test|Q:REQ_T}\n"
        "    B1 @-1,-1 {C:on the element}\n"
        "      V10 t1 @1,1 v|0|1|(null) {C:on the variable}\n"
        "      U env @-1,-1 {Q:REQ_U}\n"
        "        V14 t1 @1,1 w|0|1|(null) {C:on the env variable|C:still the env variable}\n"
        "O15 Next @-1,-1 info=(null)\n");
}

TEST_F(ReportBody, LinesWithNothingToHangFromAreReportedAndBuildNothing)
{
    const struct {
        std::vector<std::string> lines;
        std::string console;
    } cases[] = {
        { { "T1 t" }, syntax_warning("T1 t") },
        { { "S1 info" }, syntax_warning("S1 info") },
        { { "F1 family" }, syntax_warning("F1 family") },
        { { "B1 b" }, syntax_warning("B1 b") },
        { { "O1 s", "F2 family" }, syntax_warning("F2 family") },
        { { "O1 s", "B2 b" }, syntax_warning("B2 b") },
        { { "O1 s", "T2 t", "U3 env" }, syntax_warning("U3 env") },
        { { "O1 s", "T2 t", "V3 0 0 1 0_LINE 1 1 0_NAME v 0_INIT 0 0_EV 1" },
            syntax_warning("V3 0 0 1 0_LINE 1 1 0_NAME v 0_INIT 0 0_EV 1") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines.back());
        next_case();
        EXPECT_EQ(read(c.lines), c.console);
        std::string expected = "H\n";
        if (c.lines.size() > 1)
            expected += "O1 s @-1,-1 info=(null)\n";
        if (c.lines.size() > 2)
            expected += "  T2 t @-1,-1 family=(null) empty=1 correct=1\n";
        EXPECT_EQ(tree_text(), expected);
        EXPECT_EQ(cursors.last_node, nullptr);
    }
}

// A misplaced line changes no cursor and leaves the stub call table alone, and the run goes on: the
// lines after it build what they build without it, and the console only gains its warning.
TEST_F(ReportBody, AMisplacedLineChangesNothingAndTheRunGoesOn)
{
    const std::string variable = "V5 0 0 1 0_LINE 1 1 0_NAME v 0_INIT 0 0_EV 1";
    const struct {
        std::vector<std::string> before;
        std::string misplaced;
        std::vector<std::string> after;
    } cases[] = {
        // The pending repeat and the stub selection survive a test line that has no service.
        { { "R1 0_EV 1 2", "M3" }, "T2 t",
            { "M0", "O3 s", "T4 t", "B5 b", "V6 0 0 1 0_LINE 1 1 0_NAME v 0_INIT 0 0_EV 1" } },
        // An element line without a test clears neither the stub call table nor the stub selection.
        // (Inside the stub block the lines are numbered from 1.)
        { { "O1 s", "M3" }, "B1 b", { "V2 9 0_NAME added", "M0", "T3 t", "B4 b" } },
        { { "O1 s", "R2 0_INIT 1 0_NO" }, "F3 family", { "T4 t", "B5 b" } },
        { { "R1 0_EV 1 2" }, "S2 info", { "O3 s", "S4 info" } },
        // Neither an environment nor a checked variable without an element takes the pending repeat.
        { { "O1 s", "T2 t", "R3 0_EV 1 2" }, "U4 env",
            { "B5 b", "U6 env", "V7 0 0 1 0_LINE 1 1 0_NAME v 0_INIT 0 0_EV 1" } },
        { { "O1 s", "T2 t", "R3 0_EV 1 2" }, variable, { "B6 b", "V7 0 0 1 0_LINE 1 1 0_NAME w 0_INIT 0 0_EV 1" } },
    };
    const auto snapshot = [] {
        return std::make_tuple(cursors.current_service, cursors.current_test, cursors.current_element,
            cursors.current_environment, cursors.current_stub, cursors.pending_repeat, cursors.last_node,
            cursors.exception_element, cursors.element_counter, cursors.current_stub_index, cursors.current_row,
            run_state.new_service_seen);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.misplaced);
        next_case();
        add_two_stubs();
        const std::string console_before = read(c.before);
        stub_call_cell *cell = stub_call_cell_at(make_stub_call_row(0), 1);
        ASSERT_NE(cell, nullptr);
        cell->calls[0] = 3;
        const auto cursors_before = snapshot();
        EXPECT_EQ(read({ c.misplaced }), syntax_warning(c.misplaced));
        EXPECT_TRUE(snapshot() == cursors_before);
        EXPECT_EQ(cell->calls[0], 3);
        const std::string console_after = read(c.after);
        const std::string tree = tree_text();
        const std::string parameters = parameters_of(1);

        next_case();
        add_two_stubs();
        EXPECT_EQ(read(c.before), console_before);
        EXPECT_EQ(read(c.after), console_after);
        EXPECT_EQ(tree_text(), tree);
        EXPECT_EQ(parameters_of(1), parameters);
    }
}

// Whatever the order of the lines, nothing is dereferenced that is not there (the sanitizer build
// watches), and every node built hangs from the node its parent link names.
TEST_F(ReportBody, AnyOrderOfLinesBuildsAConsistentTree)
{
    const std::vector<std::string> lines = { "O1 Stack", "S2 info", "T3 t", "F4 family", "B5 b", "U6 env",
        "V7 0 0 1 0_LINE 1 1 0_NAME v 0_INIT 0 0_EV 1", "V8 0 0 1 0_LINE 1 1 0_NAME r 0_INIT 0 0_MIN 1 0_MAX 2",
        "R9 0_INIT 1 2 0_EV 3 4", "R10 0_LOOP x", "M3", "V1 7 0_NAME p", "M0", "C11 comment", "Q12 requirement",
        "D13 3 name", "D0", "E3 x", "E14 1 2", "E17 3 4", "I14 a b c d e", "B", "T", "V", "M9" };
    std::mt19937 shuffle_order(20240611);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> order = lines;
        std::shuffle(order.begin(), order.end(), shuffle_order);
        SCOPED_TRACE(order.front() + " ... (round " + std::to_string(round) + ")");
        next_case();
        add_two_stubs();
        static_cast<void>(read(order));
        EXPECT_EQ(tree_text().find("(parent?)"), std::string::npos);
    }
}

TEST_F(ReportBody, KindsWithoutPlaceInTheBodyAreErrors)
{
    for (const std::string line : { "C0 quelt", "H0 date", "E0 title", "E00", "E1 host", "E9 ADA", "E10 1.2",
             "E20 base", "E30 work", "E97 key", "E98 stubs.mdt", "E99 types.ddt", "L1 p", "N1 0", "A1 x", "P1 p",
             "W1 exception", "K1 k", "G1 g", "J1 j" }) {
        SCOPED_TRACE(line);
        next_case();
        EXPECT_EQ(read({ line }), syntax_error(line));
        EXPECT_EQ(tree_text(), "H\n");
        EXPECT_EQ(header_keys.ddt_file_name, nullptr);
        EXPECT_EQ(header_keys.mdt_file_name, nullptr);
    }
    // "E3" and comment lines that slipped through are nothing.
    next_case();
    EXPECT_EQ(read({ "E3 unit", "* note" }), "");
    EXPECT_EQ(tree_text(), "H\n");
}

TEST_F(ReportBody, TableLinesFillTheTables)
{
    EXPECT_EQ(read({ "E11 4 stack_body.ptu", "E12 2 3", "E13 4 5", "I1 w1 w2 w3 w4 the rest", "E17 8 9", "O2 Stack",
                  "E16 10 11", "T3 t" }),
        "");
    EXPECT_EQ(text_of(include_entry(4)), "stack_body.ptu");
    EXPECT_EQ(position_text(position_entry(2)), "2,3");
    EXPECT_EQ(position_text(position_entry(3)), "4,5");
    ASSERT_EQ(insert_entry_count(), 1);
    EXPECT_EQ(text_of(insert_entry_at(0)->texts[0]) + "|" + text_of(insert_entry_at(0)->texts[1]) + "|"
            + text_of(insert_entry_at(0)->texts[2]),
        "w1|w3|the rest");
    EXPECT_EQ(tree_text(), "H\nO2 Stack @8,9 info=(null)\n  T3 t @10,11 family=(null) empty=1 correct=1\n");
}

TEST_F(ReportBody, VirtualCoverageChecksAskTheCoverageFile)
{
    use_coverage_file("T3\n  covered_a\n covered_b\nT4\n other\n");
    const struct {
        std::vector<std::string> lines;
        std::string check; // the test's check line of the tree, empty for none
        int correct;
        std::string console = {};
    } cases[] = {
        { { "D3 3 covered_a" }, "D covered_a incorrect=0", 1 },
        { { "D3 3   covered_b" }, "D covered_b incorrect=0", 1 },
        { { "D3 3covered_a" }, "D covered_a incorrect=0", 1 },
        { { "D3 3 missing" }, "D missing incorrect=1", 0 },
        { { "D3 4 covered_a" }, "D covered_a incorrect=1", 0 },
        // One check per test: the second replaces the first, whose failure has already counted.
        { { "D3 3 missing", "D4 3 covered_a" }, "D covered_a incorrect=0", 0 },
        { { "D3 3 covered_a", "D4 3 missing" }, "D missing incorrect=1", 0 },
        { { "D3 x covered_a" }, "", 1 },
        { { "D3" }, "", 1 },
        // Number 0 is no check (the classifier reports it out of sequence).
        { { "D0 3 missing" }, "", 1, syntax_warning("D0 3 missing") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines.back());
        next_case();
        set_coverage_file((dir / "run.cio").string());
        EXPECT_EQ(read({ "O1 s", "T2 t" }), "");
        EXPECT_EQ(read(c.lines), c.console);
        const report_node *test = cursors.current_test;
        EXPECT_EQ(test->test.correct, c.correct);
        EXPECT_EQ(tree_text(),
            "H\nO1 s @-1,-1 info=(null)\n  T2 t @-1,-1 family=(null) empty=1 correct=" + std::to_string(c.correct)
                + "\n" + (c.check.empty() ? "" : "    " + c.check + "\n"));
    }
}

TEST_F(ReportBody, VirtualCoverageOutsideATestOrWithoutAFile)
{
    EXPECT_EQ(read({ "O1 s", "D2 3 covered" }), misplaced_coverage);
    EXPECT_EQ(tree_text(), "H\nO1 s @-1,-1 info=(null)\n");
    // Without a coverage file nothing is covered.
    EXPECT_EQ(read({ "T3 t", "D4 3 covered" }), "");
    EXPECT_EQ(tree_text(),
        "H\nO1 s @-1,-1 info=(null)\n  T3 t @-1,-1 family=(null) empty=1 correct=0\n"
        "    D covered incorrect=1\n");
}

TEST_F(ReportBody, OutOfSequenceLinesStillBuildWithEmptyTexts)
{
    EXPECT_EQ(read({ "O5 Stack", "T3 late", "F4 fam" }), syntax_warning("T3 late") + syntax_warning("F4 fam"));
    EXPECT_EQ(tree_text(), "H\nO5 Stack @-1,-1 info=(null)\n  T3  @-1,-1 family= empty=1 correct=1\n");
}

} // namespace
