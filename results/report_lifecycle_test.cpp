#include "results/report_lifecycle.h"

#include "results/report_cursors.h"
#include "results/report_test_support.h"
#include "results/report_values.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

rio_node *comment(const char *text)
{
    rio_node *node = create_rio_node(N_RIO_COMMENT);
    node->text = intern(text);
    return node;
}

// What a terminal holds, one execution after the other: "flags value min max init notes".
std::string terminal_state(const rio_node *terminal)
{
    std::string text;
    for (const exec_block &block : terminal->exec) {
        std::int32_t notes = 0;
        for (const rio_node *note = block.notes.first; note != nullptr; note = note->next)
            ++notes;
        text += std::to_string(block.flags) + " " + symbol_text(block.value_text) + " " + symbol_text(block.min_bound)
            + " " + symbol_text(block.max_bound) + " " + symbol_text(block.init_value) + " " + std::to_string(notes)
            + ";";
    }
    return text;
}

const std::string cleared_terminal = "0     0;0     0;";

void give_results(rio_node *terminal, const char *value)
{
    for (exec_block &block : terminal->exec) {
        block.flags = VALUED | CORRECT;
        block.value_text = intern(value);
        block.min_bound = intern("0");
        block.max_bound = intern("9");
        block.init_value = intern("0");
        append_node(block.notes, comment("note"));
    }
}

std::int32_t length(const node_list<rio_node> &list)
{
    std::int32_t count = 0;
    for (const rio_node *node = list.first; node != nullptr; node = node->next)
        ++count;
    return count;
}

// One test as the readers leave it after an execution: element 1 with variable 7 (an integer) and an
// environment with variable 9 (a record with a leading part, an integer and a two-dimensional array
// with three elements in use); results of both executions everywhere, TDC comments on the test and on
// variable 7, a coverage check and failed counters.
class ReportLifecycle : public testing::Test
{
protected:
    void SetUp() override
    {
        types.type(1, N__INT_TYPE, "Int");
        max_array_dims = 2;
        ddt_node *array = types.type(2, N__ARRAY, "Grid");
        array->element_type = 1;
        array->dimension_count = 2;
        ddt_node *record = types.type(3, N__RECORD, "Rec");
        record->leading_component = types.make(N__FIELD, "Tag");
        record->leading_component->type_number = 1;
        types.component(record->components, N__FIELD, 1, "A");
        types.component(record->components, N__FIELD, 2, "B");

        test = create_report_node(N_TEST);
        element = create_report_node(N_ELEMENT);
        append_node(test->test.elements, element);
        var7 = create_report_node(N_VARLINE);
        var7->varline.number = 7;
        var7->varline.instance = copy_tdc_tree_into_rio(type_table[1]);
        append_node(element->element.variables, var7);
        environment = create_report_node(N_ENVIRON);
        append_node(element->element.environments, environment);
        var9 = create_report_node(N_VARLINE);
        var9->varline.number = 9;
        var9->varline.instance = copy_tdc_tree_into_rio(type_table[3]);
        var9->varline.repeat = create_report_node(N_REPEAT);
        append_node(environment->environment.variables, var9);

        for (std::int32_t source = 0; source < 3; ++source)
            append_node(test->results[source], comment("test"));
        append_node(element->results[1], comment("element 1"));
        append_node(element->results[2], comment("element 2"));
        rio_node *exception = create_rio_node(N_RIO_EXCEPTION);
        exception->code = 6;
        append_node(element->element.exception_record, exception);
        append_node(environment->results[1], comment("environment"));
        append_node(var7->results[0], comment("tdc"));
        append_node(var7->results[1], comment("run"));

        give_results(var7->varline.instance, "1");
        rio_node *value = var9->varline.instance;
        give_results(value->leading_part, "2");
        give_results(value->fields.first, "3");
        rio_node *grid = value->fields.first->next;
        const std::int32_t picks[3][2] = { { 2, 1 }, { 1, 5 }, { 3, 0 } };
        for (const auto &indices : picks)
            give_results(select_array_element(grid, indices, 2, cursors.element_hint)->value, "4");
        grid->writer_mark = 0;

        test->test.coverage_check = create_report_node(N_VARLINE);
        test->test.correct = 0;
        test->test.incorrect_variables = 2;
        test->test.incorrect_checks = 3;
        test->test.exception_count = 1;
        test->test.duration_unit = 1;
        test->test.duration[0] = 12.5;
        test->test.duration[1] = 3.0;
        var7->varline.incorrect = 1;
        var7->varline.unreached = 0;
        var9->varline.unreached = 0;
        rio_before = free_rio_node_count();
        report_before = free_report_node_count();
    }

    void TearDown() override
    {
        cursors.element_hint = {};
        free_tdc_tree(test);
    }

    rio_node *grid() const { return var9->varline.instance->fields.first->next; }
    std::size_t rio_released() const { return free_rio_node_count() - rio_before; }
    std::size_t report_released() const { return free_report_node_count() - report_before; }

    // The value trees keep their shape, each array back to its one unused template element.
    void expect_value_trees_cleared() const
    {
        EXPECT_EQ(terminal_state(var7->varline.instance), cleared_terminal);
        const rio_node *value = var9->varline.instance;
        EXPECT_EQ(shape_of(value), "RECORD<Rec>{TERMINAL<Tag>;TERMINAL<A>,ARRAY<B>/2[ELEM<Int>(TERMINAL<Int>)]}");
        EXPECT_EQ(terminal_state(value->leading_part), cleared_terminal);
        EXPECT_EQ(terminal_state(value->fields.first), cleared_terminal);
        EXPECT_EQ(element_order(grid(), 2), "(0,0)u");
        EXPECT_EQ(terminal_state(grid()->element->value), cleared_terminal);
        EXPECT_EQ(grid()->writer_mark, 1);
        EXPECT_EQ(cursors.element_hint.array, nullptr);
    }

    hand_made_types types;
    report_node *test = nullptr;
    report_node *element = nullptr;
    report_node *var7 = nullptr;
    report_node *environment = nullptr;
    report_node *var9 = nullptr;
    std::size_t rio_before = 0;
    std::size_t report_before = 0;
};

} // namespace

TEST_F(ReportLifecycle, ClearingAnExecutionKeepsTheTdcCommentsAndWhetherVariablesWereReached)
{
    EXPECT_EQ(element_order(grid(), 2), "(1,5)(2,1)(3,0)");
    EXPECT_EQ(console_of([&] { clear_tdc_end_repeat(test); }), "");

    EXPECT_EQ(length(test->results[0]), 1);
    EXPECT_EQ(length(test->results[1]), 0);
    EXPECT_EQ(length(test->results[2]), 0);
    EXPECT_EQ(length(element->results[1]) + length(element->results[2]), 0);
    EXPECT_EQ(length(element->element.exception_record), 0);
    EXPECT_EQ(length(environment->results[1]), 0);
    EXPECT_EQ(length(var7->results[0]), 1);
    EXPECT_EQ(length(var7->results[1]), 0);
    expect_value_trees_cleared();

    EXPECT_EQ(test->test.coverage_check, nullptr);
    EXPECT_EQ(test->test.correct, 1);
    EXPECT_EQ(test->test.incorrect_variables, 0);
    EXPECT_EQ(test->test.incorrect_checks, 0);
    EXPECT_EQ(test->test.exception_count, 0);
    EXPECT_EQ(test->test.duration_unit, 0);
    EXPECT_EQ(test->test.duration[0], -1.0);
    EXPECT_EQ(test->test.duration[1], -1.0);
    EXPECT_EQ(var7->varline.incorrect, 0);
    EXPECT_EQ(var7->varline.unreached, 0);
    EXPECT_EQ(var9->varline.unreached, 0);
    EXPECT_NE(var9->varline.repeat, nullptr);

    // Comments 2 + 2 + 1 + 1, the exception, the notes of the four terminals kept (2 each) and the two
    // array elements after the first, each with its value and that value's 2 notes; of the report
    // nodes only the coverage check.
    EXPECT_EQ(rio_released(), 7u + 8u + 8u);
    EXPECT_EQ(report_released(), 1u);
}

TEST_F(ReportLifecycle, ResetAfterTheLastExecutionClearsEverythingTheTestReceived)
{
    EXPECT_EQ(console_of([&] { reset_rio_report_tree(test); }), "");

    for (const report_node *node : { test, element, environment, var7, var9 })
        for (const node_list<rio_node> &list : node->results)
            EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(length(element->element.exception_record), 0);
    expect_value_trees_cleared();

    EXPECT_EQ(test->test.correct, 1);
    EXPECT_EQ(test->test.incorrect_variables + test->test.incorrect_checks + test->test.exception_count, 0);
    EXPECT_EQ(test->test.duration_unit, 0);
    EXPECT_EQ(test->test.duration[0], -1.0);
    EXPECT_EQ(test->test.duration[1], -1.0);
    EXPECT_EQ(var7->varline.incorrect, 0);
    EXPECT_EQ(var7->varline.unreached, 1);
    EXPECT_EQ(var9->varline.unreached, 1);
    // The coverage check belongs to the first execution only; this reset leaves it to the clearing.
    EXPECT_NE(test->test.coverage_check, nullptr);
    EXPECT_EQ(rio_released(), 7u + 8u + 8u + 2u);
    EXPECT_EQ(report_released(), 0u);
}

TEST_F(ReportLifecycle, ReleasingTheTestReleasesEveryNodeItHolds)
{
    report_node *test_node = test;
    test = nullptr;
    EXPECT_EQ(console_of([&] { free_tdc_tree(test_node); }), "");
    // Test, element, two variables, environment, repeat marker and coverage check.
    EXPECT_EQ(report_released(), 7u);
    // 6 comments and the exception of the lists of the test, the element and the environment, the two
    // comments of variable 7, its terminal with 2 notes, and the value of variable 9: record, leading
    // part, field, array, three elements with their values, 2 notes on each of its five terminals.
    EXPECT_EQ(rio_released(), 7u + 2u + 3u + 10u + 10u);
    EXPECT_EQ(test_node->kind, N_FREEDR);
}

// After its reset, a reported test gives the value trees of the variables of its elements and of their
// environments back: the next test builds its own from those nodes, so the run holds the values of one
// test at a time. The reset leaves var7 its terminal and var9 its record, leading part, field, array
// and one element with its value; the variables keep everything else.
TEST_F(ReportLifecycle, AReportedTestGivesItsValueTreesBack)
{
    reset_rio_report_tree(test);
    const std::size_t after_reset = rio_released();
    EXPECT_EQ(console_of([&] { release_test_values(test); }), "");
    EXPECT_EQ(var7->varline.instance, nullptr);
    EXPECT_EQ(var9->varline.instance, nullptr);
    EXPECT_EQ(rio_released() - after_reset, 1u + 6u);
    EXPECT_NE(var9->varline.repeat, nullptr);
    EXPECT_EQ(length(var7->results[0]), 0);
    // Nothing is left to release twice, and other nodes are no tests.
    EXPECT_EQ(console_of([&] {
        release_test_values(test);
        release_test_values(element);
        release_test_values(nullptr);
    }),
        "");
    EXPECT_EQ(rio_released() - after_reset, 1u + 6u);
}

// Once the next test has begun, a reported test gives back its elements with all they hold, and keeps
// what its service still counts on: itself, its name, its numbers and its own lists.
TEST_F(ReportLifecycle, AReportedTestGivesItsElementsBackAndKeepsItself)
{
    test->name = intern("Test_1");
    EXPECT_EQ(console_of([&] { release_test_elements(test); }), "");
    EXPECT_EQ(test->test.elements.first, nullptr);
    EXPECT_EQ(test->test.elements.last, nullptr);
    // The element, its two variables, the environment and the repeat marker.
    EXPECT_EQ(report_released(), 5u);
    // The element's 2 comments and exception, the environment's comment, variable 7's 2 comments and
    // its terminal with 2 notes, and variable 9's value tree of 20 nodes.
    EXPECT_EQ(rio_released(), 3u + 1u + 2u + 3u + 20u);
    EXPECT_EQ(test->kind, N_TEST);
    EXPECT_EQ(symbol_view(test->name), "Test_1");
    EXPECT_EQ(test->test.incorrect_checks, 3);
    EXPECT_EQ(length(test->results[0]), 1);
    EXPECT_NE(test->test.coverage_check, nullptr);
    EXPECT_EQ(console_of([&] {
        release_test_elements(test);
        release_test_elements(nullptr);
    }),
        "");
    EXPECT_EQ(report_released(), 5u);
}

TEST(ReportLifecycleRelease, HeaderReleasesItsServicesWithTheirTestsFailuresAndFamilies)
{
    report_node *header = create_report_node(N_HEADER);
    report_node *service = create_report_node(N_SERVICE);
    append_node(header->header.services, service);
    append_node(service->service.tests, create_report_node(N_TEST));
    append_node(service->service.tests, create_report_node(N_TEST));
    append_failed_execution(service, intern("T1"));
    append_failed_execution(service, intern("T2"));
    append_node(service->service.families, create_rio_node(N_RIO_COMMENT));
    rio_node *repeat = create_rio_node(N_RIO_REPEAT);
    repeat->next_repeat = create_rio_node(N_RIO_REPEAT);
    service->service.tests.first->test.repeats = repeat;
    append_collapsed_record(service->service.tests.first, intern("T1"));
    const std::size_t report_before = free_report_node_count();
    const std::size_t rio_before = free_rio_node_count();
    EXPECT_EQ(console_of([&] { free_tdc_tree(header); }), "");
    EXPECT_EQ(free_report_node_count() - report_before, 4u);
    EXPECT_EQ(free_rio_node_count() - rio_before, 3u);
    EXPECT_EQ(service->service.failed_tests.first, nullptr);
}

TEST(ReportLifecycleRelease, ReleasedAndUnknownNodesAreReportedAndSkipped)
{
    // Everything is made before anything is released, so that no node is handed out again.
    report_node *released = create_report_node(N_ELEMENT);
    report_node *unknown = nullptr;
    console_of([&] { unknown = create_report_node(report_kind(11)); });
    rio_node *released_value = create_rio_node(N_RIO_TERMINAL);
    rio_node *exception = create_rio_node(N_RIO_EXCEPTION);
    destroy_report_node(released);
    destroy_rio_node(released_value);

    const std::size_t report_before = free_report_node_count();
    const std::size_t rio_before = free_rio_node_count();
    const struct {
        const char *what;
        void (*action)(report_node *, rio_node *, rio_node *);
        const char *console;
    } cases[] = {
        { "clear released", [](report_node *r, rio_node *, rio_node *) { clear_tdc_end_repeat(r); },
            "Kovrin-W-INTERNERR,   clear_tdc_end_repeat\n" },
        { "reset released", [](report_node *r, rio_node *, rio_node *) { reset_rio_report_tree(r); },
            "Kovrin-W-INTERNERR,   reset_rio_report_tree\n" },
        { "free released", [](report_node *r, rio_node *, rio_node *) { free_tdc_tree(r); },
            "Kovrin-W-INTERNERR,   free_tdc_tree\n" },
        { "reset value released", [](report_node *, rio_node *v, rio_node *) { reset_rio_node(v); },
            "Kovrin-W-DEBORCASE,  CASE overflow in the module reset_rio_node\n" },
        { "reset exception", [](report_node *, rio_node *, rio_node *e) { reset_rio_node(e); },
            "Kovrin-W-DEBORCASE,  CASE overflow in the module reset_rio_node\n" },
        { "free value released", [](report_node *, rio_node *v, rio_node *) { free_rio_tree(v); },
            "Kovrin-W-DEBORDCASE,   free_rio_tree\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(console_of([&] { c.action(released, released_value, exception); }), c.console);
    }
    const struct {
        void (*action)(report_node *);
        const char *console;
    } unknown_cases[] = {
        { clear_tdc_end_repeat, "Kovrin-W-DEBORCASE,  CASE overflow in the module clear_tdc_end_repeat\n" },
        { reset_rio_report_tree, "Kovrin-W-DEBORCASE,  CASE overflow in the module reset_rio_report_tree\n" },
        { free_tdc_tree, "Kovrin-W-DEBORCASE,  CASE overflow in the module free_tdc_tree\n" },
    };
    for (const auto &c : unknown_cases) {
        SCOPED_TRACE(c.console);
        EXPECT_EQ(console_of([&] { c.action(unknown); }), c.console);
    }
    // Nothing was released twice, and the unknown node was not released.
    EXPECT_EQ(free_report_node_count(), report_before);
    EXPECT_EQ(free_rio_node_count(), rio_before);
    unknown->kind = N_COMMENT;
    destroy_report_node(unknown);
    destroy_rio_node(exception);
}

TEST(ReportLifecycleRelease, NullNodesAreIgnoredSilently)
{
    EXPECT_EQ(console_of([] {
        clear_tdc_end_repeat(nullptr);
        reset_rio_report_tree(nullptr);
        reset_rio_node(nullptr);
        free_rio_tree(nullptr);
        free_tdc_tree(nullptr);
    }),
        "");
}

// A node released while a list still holds it: its `next` now links the free list, which must never be
// walked as if it were the list.
TEST(ReportLifecycleRelease, ReleasedNodeInAListEndsTheWorkOnThatList)
{
    // Something on the free list behind the released node, which a walk must not reach.
    destroy_rio_node(create_rio_node(N_RIO_COMMENT));
    destroy_report_node(create_report_node(N_VARLINE));

    rio_node *stale = create_rio_node(N_RIO_COMMENT);
    report_node *variable = create_report_node(N_VARLINE);
    variable->varline.instance = create_rio_node(N_RIO_TERMINAL);
    variable->varline.instance->exec[0].flags = VALUED;
    append_node(variable->results[0], comment("kept before"));
    append_node(variable->results[0], stale);
    destroy_rio_node(stale);
    EXPECT_EQ(console_of([&] { reset_rio_report_tree(variable); }), "Kovrin-W-INTERNERR,   reset_rio_report_tree\n");
    EXPECT_EQ(variable->results[0].first, nullptr);
    EXPECT_EQ(variable->varline.unreached, 1);
    // The reset of the variable ended at the list: its value tree still holds its result.
    EXPECT_EQ(variable->varline.instance->exec[0].flags, VALUED);

    rio_node *terminal = variable->varline.instance;
    give_results(terminal, "5");
    rio_node *stale_note = create_rio_node(N_RIO_COMMENT);
    append_node(terminal->exec[0].notes, stale_note);
    destroy_rio_node(stale_note);
    EXPECT_EQ(console_of([&] { reset_rio_node(terminal); }), "Kovrin-W-INTERNERR,   reset_rio_node\n");
    EXPECT_EQ(terminal_state(terminal), "0     0;6 5 0 9 0 1;");

    report_node *test = create_report_node(N_TEST);
    report_node *stale_element = create_report_node(N_ELEMENT);
    append_node(test->test.elements, stale_element);
    destroy_report_node(stale_element);
    test->test.correct = 0;
    EXPECT_EQ(console_of([&] { clear_tdc_end_repeat(test); }), "Kovrin-W-INTERNERR,   clear_tdc_end_repeat\n");
    EXPECT_EQ(test->test.correct, 1);

    hand_made_types types;
    ddt_node *array_type = types.type(1, N__ARRAY, "Line");
    types.type(2, N__INT_TYPE, "Int");
    array_type->element_type = 2;
    array_type->dimension_count = 1;
    rio_node *array = copy_tdc_tree_into_rio(array_type);
    element_search_hint hint;
    for (std::int32_t index : { 1, 2, 3 })
        select_array_element(array, &index, 1, hint);
    rio_node *second = array->element->next;
    rio_node *third = second->next;
    second->next = nullptr;
    free_rio_tree(second);
    free_rio_tree(third);
    EXPECT_EQ(console_of([&] { reset_rio_node(array); }), "Kovrin-E-INTERNERR,   reset_rio_node\n");
    EXPECT_EQ(array->element->next, nullptr);

    free_rio_tree(array);
    test->test.elements = {};
    free_tdc_tree(test);
    free_tdc_tree(variable);
}

TEST(ReportLifecycleRelease, RepeatRecordsAreClearedAndUnlinked)
{
    rio_node *records[3];
    for (std::int32_t i = 0; i < 3; ++i) {
        records[i] = create_rio_node(N_RIO_REPEAT);
        records[i]->loop_id = i + 1;
        records[i]->iterations = 4;
        if (i > 0)
            records[i - 1]->next_repeat = records[i];
    }
    EXPECT_EQ(console_of([&] { reset_rio_node(records[0]); }), "");
    for (const rio_node *record : records) {
        EXPECT_EQ(record->loop_id, 0);
        EXPECT_EQ(record->iterations, 0);
        EXPECT_EQ(record->next_repeat, nullptr);
    }
    for (rio_node *record : records)
        free_rio_tree(record);
}
