// The images of the result nodes: terminals, arrays, records, exceptions and comments, with the
// choices by results mode, second execution and stub call.
#include "writer/image_rio.h"

#include "results/report_test_support.h"
#include "results/report_values.h"
#include "writer/image.h"
#include "writer/image_state.h"
#include "writer/image_test_support.h"

#include <gtest/gtest.h>

#include <deque>

namespace
{

using lines = std::vector<std::string>;

// Types: 1 Integer, 2 Character, 3 a record with fields A (Integer) and C (Character), 4 an array of
// Integer indexed by Integer.
class ImageRio : public testing::Test
{
protected:
    // Builds the types under the numbers the tests use, then an empty variable line. The inputs
    // are reset before the types are made, so the numbering starts from a known state.
    void SetUp() override
    {
        reset_image_inputs();
        max_array_dims = 1;
        types.type(1, N__INT_TYPE, "Integer");
        types.type(2, N__CHAR_TYPE, "Character");
        ddt_node *record = types.type(3, N__RECORD, "REC");
        types.component(record->components, N__FIELD, 1, "A");
        types.component(record->components, N__FIELD, 2, "C");
        ddt_node *array = types.type(4, N__ARRAY, "TAB");
        array->element_type = 1;
        array->dimension_count = 1;
        cells.push_back(ddt_index_cell { nullptr, 1 });
        // The type keeps a bare pointer into cells; pushing onto the end of a deque does not move
        // the elements already there, so it stays valid while the fixture lives.
        array->indices = &cells.back();
        line = create_report_node(N_VARLINE);
    }

    void TearDown() override
    {
        release_report_tree(line);
        reset_image_inputs();
    }

    /// Gives the variable line the value tree of type `number` and its name, and returns the tree.
    rio_node *variable(std::int32_t number, const char *name)
    {
        // The instance is overwritten without being released. A test that calls this twice must
        // first hand the old tree to release_value_tree, as the loop in TerminalRecords does.
        line->name = intern(name);
        line->varline.unreached = 0;
        line->varline.instance = copy_tdc_tree_into_rio(ddt_type(number));
        return line->varline.instance;
    }

    // Fills one execution's block. A null value still sets VALUED, which gives a terminal that
    // gets past the early return but has no text to show.
    static void valued(rio_node *terminal, int execution, const char *value, bool correct)
    {
        exec_block &block = terminal->exec[execution];
        block.flags = std::uint8_t(VALUED | (correct ? CORRECT : 0));
        block.value_text = value != nullptr ? intern(value) : nullptr;
    }

    // Finds the element at a one-dimensional index and returns its value node, ready for valued().
    // Marking it used is needed, since report_image_RIO_ARRAY_ELEM passes over an element whose
    // mark is not 1. The fresh hint keeps one search independent of the last.
    static rio_node *element(rio_node *array, std::int32_t index)
    {
        element_search_hint hint;
        rio_node *selected = select_array_element(array, &index, 1, hint);
        selected->used = 1;
        return selected->value;
    }

    // Writes the whole variable line through the outer dispatch, unlike the tests that call
    // report_image_RIO_dispatch on a single node. The first take() throws away earlier output so
    // the result holds this pass alone.
    lines image_of_line()
    {
        report.take();
        report_image_dispatch(line);
        return report.take();
    }

    captured_report report;
    hand_made_types types;
    std::deque<ddt_index_cell> cells;
    report_node *line = nullptr;
};

// Runs one Character terminal through rows that vary the number of executions, the results mode
// and the source of each text. Values are codes, so 65 shows as 'A', 71 as 'G', and 0, which has
// no printable form, as Character'val(0).
TEST_F(ImageRio, TerminalRecords)
{
    // These notes are shared by the rows, so they are attached just for the time of one image and
    // destroyed after the loop.
    rio_node *note = create_rio_node(N_RIO_COMMENT);
    note->text = intern("first run note");
    rio_node *second_note = create_rio_node(N_RIO_REQUIREMENT);
    second_note->text = intern("REQ-2");
    struct {
        const char *what;
        bool two;
        int results_mode;
        const char *init_text, *expected_text, *max_text;
        // Texts stored with the results take precedence over the three description texts above. In
        // the row with bounds 66 and 67 the expected text 1 is ignored and the line reads
        // 'B'<=EV<='C'.
        const char *init_value, *min_bound, *max_bound;
        const char *v1;
        bool ok1;
        const char *v2;
        bool ok2;
        // Records in the order written. An empty list stands for a correct terminal in results
        // mode 4, where the note is left out as well.
        lines expected;
    } cases[] = {
        { "correct", false, 1, "0", "65", nullptr, nullptr, nullptr, nullptr, "65", true, nullptr, false,
            { "FP2 0 5", "NV C", "IN Character'val(0)", "VA 'A'", "V1 'A'", "RV CORRECT", "CO first run note" } },
        { "incorrect with a range", false, 1, nullptr, "65", "70", nullptr, nullptr, nullptr, "71", false, nullptr,
            false, { "FP2 0 5", "NV C", "IN ", "VA 'A'<=EV<='F'", "V1 'G'", "RV INCORRECT", "CO first run note" } },
        { "results bounds first", false, 1, "0_NO", "1", nullptr, "66", "66", "67", "66", true, nullptr, false,
            { "FP2 0 5", "NV C", "IN 'B'", "VA 'B'<=EV<='C'", "V1 'B'", "RV CORRECT", "CO first run note" } },
        { "no marker texts", false, 1, "0_NO", "0_NO", nullptr, nullptr, nullptr, nullptr, nullptr, false, nullptr,
            false, { "FP2 0 5", "NV C", "IN ==", "VA ==", "V1 ???", "RV INCORRECT", "CO first run note" } },
        { "no expected text", false, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "65", true, nullptr,
            false, { "FP2 0 5", "NV C", "IN ", "VA ???", "V1 'A'", "RV CORRECT", "CO first run note" } },
        { "correct under ERROR", false, 4, nullptr, "65", nullptr, nullptr, nullptr, nullptr, "65", true, nullptr,
            false, {} },
        { "incorrect under ERROR", false, 4, nullptr, "65", nullptr, nullptr, nullptr, nullptr, "66", false, nullptr,
            false, { "FP2 0 5", "NV C", "IN ", "VA 'A'", "V1 'B'", "RV INCORRECT", "CO first run note" } },
        { "two executions, second incorrect", true, 1, nullptr, "65", nullptr, nullptr, nullptr, nullptr, "65", true,
            "66", false,
            { "FP2 0 5", "NV C", "IN ", "VA 'A'", "V1 'A'", "V2 'B'", "RV INCORRECT", "CO first run note",
                "RQ REQ-2" } },
        { "two executions, only the second valued", true, 1, nullptr, "65", nullptr, nullptr, nullptr, nullptr, nullptr,
            false, "65", true,
            { "FP2 0 5", "NV C", "IN ", "VA 'A'", "V1 ???", "V2 'A'", "RV CORRECT", "CO first run note", "RQ REQ-2" } },
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        release_value_tree(line->varline.instance);
        rio_node *terminal = variable(2, "C");
        line->varline.ptu_position = { 0, 5 };
        set_report_two_executions(c.two);
        run_state.results_mode = c.results_mode;
        line->varline.init_text = c.init_text != nullptr ? intern(c.init_text) : nullptr;
        line->varline.expected_text = c.expected_text != nullptr ? intern(c.expected_text) : nullptr;
        line->varline.max_text = c.max_text != nullptr ? intern(c.max_text) : nullptr;
        valued(terminal, 0, c.v1, c.ok1);
        terminal->exec[0].init_value = c.init_value != nullptr ? intern(c.init_value) : nullptr;
        terminal->exec[0].min_bound = c.min_bound != nullptr ? intern(c.min_bound) : nullptr;
        terminal->exec[0].max_bound = c.max_bound != nullptr ? intern(c.max_bound) : nullptr;
        if (c.v2 != nullptr || c.two)
            valued(terminal, 1, c.v2, c.ok2);
        if (c.v1 == nullptr && c.two)
            terminal->exec[0].flags = 0;
        terminal->exec[0].notes.first = note;
        terminal->exec[1].notes.first = c.two ? second_note : nullptr;
        EXPECT_EQ(image_of_line(), c.expected);
        // Detached before the next release of the tree, since the notes belong to the test and are
        // used again.
        terminal->exec[0].notes = {};
        terminal->exec[1].notes = {};
    }
    destroy_rio_node(note);
    destroy_rio_node(second_note);
}

TEST_F(ImageRio, AnUnvaluedTerminalWritesNothing)
{
    rio_node *terminal = variable(1, "I");
    // The block looks complete, with a text and CORRECT, but without VALUED in either execution
    // the terminal returns before its first record.
    terminal->exec[0].flags = CORRECT;
    terminal->exec[0].value_text = intern("1");
    EXPECT_EQ(image_of_line(), lines {});
}

TEST_F(ImageRio, TheSecondExecutionGivesInitialValueAndBoundsWhenTheFirstHasNone)
{
    set_report_two_executions(true);
    rio_node *terminal = variable(1, "I");
    line->varline.expected_text = intern("1");
    valued(terminal, 0, "4", true);
    valued(terminal, 1, "4", true);
    // The first block has no initial value and no bounds, so both come from the second. The equal
    // bounds 4 and 4 give VA 4 instead of a range, and the description's expected text 1 is not
    // used.
    terminal->exec[1].init_value = intern("3");
    terminal->exec[1].min_bound = intern("4");
    terminal->exec[1].max_bound = intern("4");
    EXPECT_EQ(image_of_line(), (lines { "NV I", "IN 3", "VA 4", "V1 4", "V2 4", "RV CORRECT" }));
}

TEST_F(ImageRio, StubParametersAreWrittenWithMp)
{
    rio_node *terminal = variable(1, "P");
    // The initial text 9 is set to show that it does not appear: inside a stub call the IN record
    // is dropped.
    line->varline.init_text = intern("9");
    line->varline.expected_text = intern("2");
    valued(terminal, 0, nullptr, false);
    image_state.in_stub_call = true;
    report_image_RIO_dispatch(line, terminal);
    EXPECT_EQ(report.take(), (lines { "MP P", "VA 2", "V1 ???", "RV INCORRECT" }));
    // With two executions an absent first value leaves "V1 " alone.
    set_report_two_executions(true);
    report_image_RIO_dispatch(line, terminal);
    EXPECT_EQ(report.take(), (lines { "MP P", "VA 2", "V1 ", "RV INCORRECT" }));
    image_state.in_stub_call = false;
}

TEST_F(ImageRio, RecordFieldsInOrder)
{
    rio_node *record = variable(3, "R");
    line->varline.expected_text = intern("1");
    valued(record->fields.first, 0, "1", true);
    valued(record->fields.first->next, 0, "66", false);
    // The expected text is spelled by each field's type.
    EXPECT_EQ(image_of_line(),
        (lines { "NV R.A", "IN ", "VA 1", "V1 1", "RV CORRECT", "NV R.C", "IN ", "VA Character'val(1)", "V1 'B'",
            "RV INCORRECT" }));
    EXPECT_FALSE(image_state.at_variable_root);
}

TEST_F(ImageRio, ArraysWithAndWithoutALineOfTheirOwn)
{
    rio_node *array = variable(4, "TAB(1..3)");
    line->varline.init_text = intern("0");
    line->varline.expected_text = intern("1");
    // Elements 2 and 3 are used and element 1 is not, so no record mentions TAB(1). The array's
    // own line follows its elements, and whole_ok, not set here, gives BAD.
    valued(element(array, 2), 0, "1", true);
    valued(element(array, 3), 0, "5", false);
    EXPECT_EQ(image_of_line(),
        (lines { "NV TAB(2)", "IN 0", "VA 1", "V1 1", "RV CORRECT", "NV TAB(3)", "IN 0", "VA 1", "V1 5", "RV INCORRECT",
            "NV TAB(1..3)", "IN 0", "VA 1", "V1 BAD", "RV INCORRECT" }));
    EXPECT_EQ(array->writer_mark, 1);

    set_report_two_executions(true);
    // With whole_ok at 1 the array gets its line even when it is dispatched directly and
    // at_variable_root was left cleared by the pass above.
    array->whole_ok[0] = 1;
    array->whole_ok[1] = 1;
    line->varline.init_text = nullptr;
    line->varline.expected_text = intern("0_NO");
    line->varline.ptu_position = { 2, 8 };
    report_image_RIO_ARRAY_DESC(line, array);
    const lines written = report.take();
    // Guards the iterator arithmetic below. The used elements write their records first, so the
    // array's own line is the last seven.
    ASSERT_GE(written.size(), 7u);
    EXPECT_EQ(lines(written.end() - 7, written.end()),
        (lines { "FP2 2 8", "NV TAB(1..3)", "IN ???", "VA ==", "V1 OK", "V2 OK", "RV CORRECT" }));

    // One whole_ok at 0 is enough to turn the verdict, though the first execution still shows OK.
    array->whole_ok[1] = 0;
    line->varline.max_text = intern("9");
    line->varline.expected_text = intern("1");
    report_image_RIO_ARRAY_DESC(line, array);
    const lines range = report.take();
    ASSERT_GE(range.size(), 3u);
    EXPECT_EQ(lines(range.end() - 3, range.end()), (lines { "V1 OK", "V2 BAD", "RV INCORRECT" }));
}

TEST_F(ImageRio, ANestedArrayWithoutUsedElementsHasNoLine)
{
    // Type 5: a record whose field T is an array; nothing of the array is used.
    ddt_node *record = types.type(5, N__RECORD, "HOLDER");
    types.component(record->components, N__FIELD, 4, "T");
    // Entering field T clears at_variable_root, no element is used and whole_ok is not 1, so each
    // reason for an own line is missing.
    variable(5, "H");
    EXPECT_EQ(image_of_line(), lines {});
    // The same array at the root of a variable line gets its line.
    release_value_tree(line->varline.instance);
    variable(4, "TAB(1..3)");
    EXPECT_EQ(image_of_line(), (lines { "NV TAB(1..3)", "IN ???", "VA ???", "V1 BAD", "RV INCORRECT" }));
}

TEST_F(ImageRio, ExpectedExceptionStates)
{
    const struct {
        bool two;
        // Both go into exec_code: 5 is not raised, 6 raised, -1 no state. Another number, such as
        // 0, makes the whole pair unknown, so 6 with 0 shows both states raw.
        std::int32_t s1, s2;
        lines states;
    } cases[] = {
        { false, 5, -1, { "V1 <Not raised>", "RV INCORRECT" } },
        { false, 6, -1, { "V1 <Raised>", "RV CORRECT" } },
        { false, -1, -1,
            { "V1 ??"
              "?-1",
                "V2 ??"
                "?-1",
                "RV INCORRECT" } },
        { true, 5, 5, { "V1 <Not raised>", "V2 <Not raised>", "RV INCORRECT" } },
        { true, 5, 6, { "V1 <Not raised>", "V2 <Raised>", "RV INCORRECT" } },
        { true, 6, 5, { "V1 <Raised>", "V2 <Not raised>", "RV INCORRECT" } },
        { true, 6, 6, { "V1 <Raised>", "V2 <Raised>", "RV CORRECT" } },
        { true, 5, -1, { "V1 <Not raised>", "V2 ???", "RV INCORRECT" } },
        { true, 6, -1, { "V1 <Raised>", "V2 ???", "RV CORRECT" } },
        { true, -1, 5, { "V1 ???", "V2 <Not raised>", "RV INCORRECT" } },
        { true, -1, 6, { "V1 ???", "V2 <Raised>", "RV CORRECT" } },
        { true, -1, -1,
            { "V1 ??"
              "?-1",
                "V2 ??"
                "?-1",
                "RV INCORRECT" } },
        { true, 0, -5,
            { "V1 ???0",
                "V2 ??"
                "?-5",
                "RV INCORRECT" } },
        { true, 6, 0, { "V1 ???6", "V2 ???0", "RV INCORRECT" } },
    };
    rio_node *exception = create_rio_node(N_RIO_EXCEPTION);
    // Code 5 selects the expected form for all rows; the text then replaces the table's name for
    // that code.
    exception->code = 5;
    exception->text = intern("Constraint_Error");
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.s1) + "," + std::to_string(c.s2) + (c.two ? " two" : " one"));
        set_report_two_executions(c.two);
        exception->exec_code[0] = c.s1;
        exception->exec_code[1] = c.s2;
        report_image_RIO_dispatch(line, exception);
        lines expected = { "NV <Expected exception Constraint_Error>", "IN", "VA <Raised>" };
        expected.insert(expected.end(), c.states.begin(), c.states.end());
        EXPECT_EQ(report.take(), expected);
    }
    destroy_rio_node(exception);
}

// A row pairs a code with the state of the first execution. Where they match, the exception is
// shown as V1, otherwise as V2, as for code 9 with -1. Code 6 takes the expected form instead, and
// with no text its table name is repeated after the words Expected exception.
TEST_F(ImageRio, ExceptionNamesAndUnexpectedExceptions)
{
    const struct {
        std::int32_t code;
        const char *text;
        std::int32_t exec_code;
        lines expected;
    } cases[] = {
        { 0, nullptr, 0,
            { "NV <Unexpected general execution exception>", "IN", "VA <NOT Raised>", "V1 <Raised>", "RV INCORRECT" } },
        { 9, nullptr, -1,
            { "NV <Unexpected exception on stub's data initialisation>", "IN", "VA <NOT Raised>", "V2 <Raised>",
                "RV INCORRECT" } },
        { 12, nullptr, 12,
            { "NV <Unexpected unknown exception'12'>", "IN", "VA <NOT Raised>", "V1 <Raised>", "RV INCORRECT" } },
        { -3, nullptr, 1,
            { "NV <Unexpected unknown exception'-3'>", "IN", "VA <NOT Raised>", "V2 <Raised>", "RV INCORRECT" } },
        { 2, "Program_Error", 2,
            { "NV <Unexpected Program_Error>", "IN", "VA <NOT Raised>", "V1 <Raised>", "RV INCORRECT" } },
        { 6, nullptr, 6,
            { "NV <Expected exception expected exception realised>", "IN", "VA <Raised>", "V1 <Raised>",
                "RV CORRECT" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        rio_node *exception = create_rio_node(N_RIO_EXCEPTION);
        exception->code = c.code;
        exception->text = c.text != nullptr ? intern(c.text) : nullptr;
        exception->exec_code[0] = c.exec_code;
        report_image_RIO_dispatch(line, exception);
        EXPECT_EQ(report.take(), c.expected);
        destroy_rio_node(exception);
    }
}

TEST_F(ImageRio, NotesAreFollowedAlongTheirList)
{
    rio_node *comment = create_rio_node(N_RIO_COMMENT);
    comment->text = intern("");
    rio_node *exception = create_rio_node(N_RIO_EXCEPTION);
    exception->code = 3;
    exception->exec_code[0] = 3;
    rio_node *requirement = create_rio_node(N_RIO_REQUIREMENT);
    requirement->text = intern("REQ 7");
    comment->next = exception;
    exception->next = requirement;
    // Just the head is passed; the dispatch goes on along next, which is why three nodes give
    // their records from one call.
    report_image_RIO_dispatch(line, comment);
    EXPECT_EQ(report.take(),
        (lines { "CO ", "NV <Unexpected display exception>", "IN", "VA <NOT Raised>", "V1 <Raised>", "RV INCORRECT",
            "RQ REQ 7" }));
    for (rio_node *node : { comment, exception, requirement }) {
        // Unlinked first, so that each destroy call deals with a single node.
        node->next = nullptr;
        destroy_rio_node(node);
    }
}

TEST_F(ImageRio, OddResultNodesAreSkippedWithAWarning)
{
    rio_node *optional = create_rio_node(N_RIO_OPT);
    rio_node *repeat = create_rio_node(N_RIO_REPEAT);
    rio_node freed {};
    freed.nature = N_RIO_FREED;
    rio_node odd {};
    odd.nature = rio_nature(17);
    const struct {
        const char *what;
        report_node *context;
        rio_node *item;
        // Empty where the node is passed over quietly; the last two rows expect a warning on the
        // console.
        const char *console;
    } cases[] = {
        { "null item", line, nullptr, "" },
        { "null context", nullptr, optional, "" },
        { "optional component", line, optional, "" },
        { "repeat record", line, repeat, "" },
        { "released node", line, &freed, "Kovrin-W-INTERNERR,   report_image_RIO_FREED\n" },
        { "nature out of range", line, &odd, "Kovrin-W-DEBORDCASE,   report_image_RIO_dispatch\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(console_of([&] { report_image_RIO_dispatch(c.context, c.item); }), c.console);
        EXPECT_EQ(report.take(), lines {});
    }
    destroy_rio_node(optional);
    destroy_rio_node(repeat);
}

} // namespace
