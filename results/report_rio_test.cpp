// The results block reader: values, verdicts, bounds, arrays, records, comments, exceptions, durations,
// repeat counts and the block boundaries, read from scratch RIO and RIO2 files.
#include "results/report_rio.h"

#include "results/report_rio_test_support.h"
#include "results/report_rio_values.h"

#include <gtest/gtest.h>

namespace
{

using ResultsBlock = results_reader_test;

// Reads one block from its repeat line to the line of the following test and checks what each line
// left behind. The "R3" line stands before "T3" and still belongs to the block; "T4" ends it and
// stays unread. The stub part first sends a count line with call 0, then selects call 1, because a
// parameter line needs a call with a number to be stored under.
TEST_F(ResultsBlock, ExampleBlockStoresEveryKindOfResult)
{
    open_results(RIO_CHANNEL,
        "R3 1 4\n"
        "T3\n"
        "N7 0\n"
        "V7 1 RA=T\n"
        "C8 stack grew\n"
        "V9 7 RA=T MI=5 MA=9\n"
        "M1 0\n"
        "V0 1 RA=T\n"
        "M1 1\n"
        "V1 42 RA=T\n"
        "M0\n"
        "D0 12.5\n"
        "T4\n");
    EXPECT_EQ(read_block(RIO_CHANNEL), "");
    ASSERT_NE(test->test.repeats, nullptr);
    EXPECT_EQ(test->test.repeats->loop_id, 1);
    EXPECT_EQ(test->test.repeats->iterations, 4);
    // The text gathers three lines of the block: the "N7 0" initial value, the "V7 1 RA=T" value
    // with its verdict, and the "C8" comment, which follows the value it was written after
    // although its number is 8, not 7.
    EXPECT_EQ(value_of(7), "VC 1 init=0 {C:stack grew}");
    EXPECT_EQ(value_of(9), "VC 7 [5..9]");
    EXPECT_EQ(var(7)->varline.unreached, 0);
    EXPECT_EQ(counters_text(test), "correct=1 vars=0 checks=0 exceptions=0");
    const stub_call_cell *cell = stub_call_cell_at(stub_call_table_row(0), 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->calls[0], 1);
    EXPECT_EQ(cell->call_verdict[0], 1);
    EXPECT_EQ(cell->expected_calls[0], 1);
    ASSERT_NE(cell->call_list.first, nullptr);
    const report_node *call = cell->call_list.first;
    EXPECT_EQ(call->stubcal.call_number, 1);
    ASSERT_NE(call->stubcal.parameters.first, nullptr);
    EXPECT_EQ(call->stubcal.parameters.first->key, 1);
    EXPECT_EQ(exec_text(call->stubcal.parameters.first->exec[0]), "VC 42");
    EXPECT_EQ(stub_call_table_row(0)->closed, 1);
    EXPECT_EQ(test->test.duration_unit, 0);
    EXPECT_EQ(test->test.duration[0], 12.5);
    // -1.0 marks an execution without a duration: the single "D0 12.5" line came from the RIO
    // file, so the entry of the second execution keeps this mark.
    EXPECT_EQ(test->test.duration[1], -1.0);
    EXPECT_EQ(run_state.next_block_number[RIO_CHANNEL], 4);
    EXPECT_EQ(run_state.no_result_since_tdc, 0);
    // The hints and the stub cursor do not outlive the block.
    EXPECT_EQ(cursors.element_hint.array, nullptr);
    EXPECT_EQ(cursors.varline_hint.test, nullptr);
    EXPECT_EQ(cursors.current_stub_index, -1);
    // The row closed by "M0" stays in the table, but the cursor goes back to row 0. A later block
    // therefore starts counting its stub blocks from the first row again, instead of going on
    // behind the rows of this one.
    EXPECT_EQ(cursors.current_row, 0);
    EXPECT_EQ(cursors.current_call, nullptr);
    std::string rest;
    // The block reader has to recognise the next test's line without using it up: "T4" is still
    // delivered here, and a further read_block would start with it.
    ASSERT_EQ(next_line(RIO_CHANNEL, rest), 1);
    EXPECT_EQ(rest, "T4");
}

// One value line after "T3" for variable 7 (Int) or 9 and what it leaves: the terminal's first
// execution, the variable's unreached flag, the test's counters and the console.
TEST_F(ResultsBlock, ValueLinesStoreTheirVerdictAndBoundsOrAreRefused)
{
    // The cases show how far a line gets before it is refused. Without a blank ("V7") no tree is
    // made; without " RA=" the tree exists but holds nothing; with an unknown letter the text is
    // stored and the variable counts as reached, yet the verdict stays "V-" and no failure is
    // counted. The value keeps its blanks, so "a b  RA=T" leaves "a b " because just one blank
    // belongs to " RA="; the bounds are trimmed, so "MI= 1  MA= 9 " gives [1..9].
    const struct {
        const char *line;
        const char *value;
        int unreached;
        const char *counters;
        std::string console;
    } cases[] = {
        { "V7 1 RA=T", "VC 1", 0, "correct=1 vars=0 checks=0 exceptions=0", "" },
        { "V7 -3 RA=F", "V- -3", 0, "correct=0 vars=1 checks=1 exceptions=0", "" },
        { "V7 a b  RA=T", "VC a b ", 0, "correct=1 vars=0 checks=0 exceptions=0", "" },
        { "V7 4 RA=T MI= 1  MA= 9 ", "VC 4 [1..9]", 0, "correct=1 vars=0 checks=0 exceptions=0", "" },
        { "V7 0 RA=F MI=1 MA=9", "V- 0 [1..9]", 0, "correct=0 vars=1 checks=1 exceptions=0", "" },
        // The value could not be obtained: a failure that leaves the value tree alone.
        { "V7 ?", "--", 1, "correct=0 vars=1 checks=1 exceptions=0", "" },
        { "V7 ?? RA=T", "--", 1, "correct=0 vars=1 checks=1 exceptions=0", "" },
        { "N7 5", "V- init=5", 1, "correct=1 vars=0 checks=0 exceptions=0", "" },
        { "N7 ?", "--", 1, "correct=0 vars=1 checks=1 exceptions=0", "" },
        { "V7", "(no tree)", 1, "correct=1 vars=0 checks=0 exceptions=0", rio_syntax("V7") },
        { "V8 1 RA=T", "(no tree)", 1, "correct=1 vars=0 checks=0 exceptions=0", rio_syntax("V8 1 RA=T") },
        { "V7 1 RA=", "V- 1", 0, "correct=1 vars=0 checks=0 exceptions=0", rio_syntax("V7 1 RA=") },
        { "V7 1 RA=t", "V- 1", 0, "correct=1 vars=0 checks=0 exceptions=0", rio_syntax("V7 1 RA=t") },
        { "V7 1 RA-T", "--", 1, "correct=1 vars=0 checks=0 exceptions=0", rio_syntax("V7 1 RA-T") },
        // The verdict is kept, the bounds are not.
        { "V7 1 RA=T MI=0", "VC 1", 0, "correct=1 vars=0 checks=0 exceptions=0", rio_syntax("V7 1 RA=T MI=0") },
        { "V7 1 RA=F MI=0 MX=2", "V- 1", 0, "correct=0 vars=1 checks=1 exceptions=0",
            rio_syntax("V7 1 RA=F MI=0 MX=2") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // The expectations start from a variable without a tree, unreached, and a test that is
        // still correct, so the state has to be renewed before the line is read; otherwise the
        // failure of one case would show in the counters of the next.
        next_case();
        EXPECT_EQ(read_rio(std::string("T3\n") + c.line + "\n"), c.console);
        EXPECT_EQ(value_of(7), c.value);
        EXPECT_EQ(var(7)->varline.unreached, c.unreached);
        EXPECT_EQ(counters_text(test), c.counters);
    }
}

TEST_F(ResultsBlock, AVariableCountsOnceAndEveryFailedLineCounts)
{
    // Four lines give vars=2 and checks=3: variable 7 fails twice but counts as one variable, and
    // "V9 ?" adds the third check and the second variable. The later "V9 4 RA=T" stores its value
    // as passed but takes nothing back, so variable 9 remains marked incorrect.
    EXPECT_EQ(read_rio("T3\nV7 1 RA=F\nV7 2 RA=F\nV9 ?\nV9 4 RA=T\n"), "");
    EXPECT_EQ(counters_text(test), "correct=0 vars=2 checks=3 exceptions=0");
    EXPECT_EQ(value_of(7), "V- 2");
    EXPECT_EQ(value_of(9), "VC 4");
    EXPECT_EQ(var(7)->varline.incorrect, 1);
    EXPECT_EQ(var(9)->varline.incorrect, 1);
}

TEST_F(ResultsBlock, WholeArraysAndStrings)
{
    // The status word and the letter have to agree: OK with T stores, BAD with F is accepted in
    // silence, and the mixed pairs are reported. "A8 BAD RA=F" stays silent even though variable 8
    // does not exist, while "A8 OK RA=T" is reported. On a terminal, OK is accepted for the string
    // variable 13 and the string field "A11|3", but refused for the integer variable 7, whose tree
    // has been made by then and stays empty.
    const struct {
        const char *line;
        std::int32_t variable;
        const char *stored; // whole_ok of both executions for an array, the terminal for a string
        int unreached;
        std::string console;
    } cases[] = {
        { "A14 OK RA=T", 14, "1,0", 0, "" },
        { "A10  OK  RA=T", 10, "1,0", 0, "" },
        // Its incorrect elements follow as value lines: nothing to store, nothing to report.
        { "A14 BAD RA=F", 14, "(no tree)", 1, "" },
        { "A8 BAD RA=F", 14, "(no tree)", 1, "" },
        { "A14 OK RA=F", 14, "(no tree)", 1, rio_syntax("A14 OK RA=F") },
        { "A14 BAD RA=T", 14, "(no tree)", 1, rio_syntax("A14 BAD RA=T") },
        { "A14 FINE RA=T", 14, "(no tree)", 1, rio_syntax("A14 FINE RA=T") },
        { "A14 OK T", 14, "(no tree)", 1, rio_syntax("A14 OK T") },
        { "A14 OK", 14, "(no tree)", 1, rio_syntax("A14 OK") },
        { "A14", 14, "(no tree)", 1, rio_syntax("A14") },
        { "A8 OK RA=T", 14, "(no tree)", 1, rio_syntax("A8 OK RA=T") },
        { "A13 OK RA=T", 13, "VC OK", 0, "" },
        { "A11|3 OK RA=T", 11, "string field", 0, "" },
        { "A7 OK RA=T", 7, "--", 1, rio_syntax("A7 OK RA=T") },
        { "A11 OK RA=T", 11, "record", 1, rio_syntax("A11 OK RA=T") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        next_case();
        EXPECT_EQ(read_rio(std::string("T3\n") + c.line + "\n"), c.console);
        // What stands at the root decides how the result is spelled: both whole_ok flags for an
        // array, the first execution for a terminal, and for a record whether its string field
        // received "OK". That field is component 3 of the path but the fourth node of the list,
        // because the optional component takes a place in the list and none in the path.
        const rio_node *root = var(c.variable)->varline.instance;
        std::string stored = "(no tree)";
        if (root != nullptr && root->nature == N_RIO_ARRAY_DESC)
            stored = std::to_string(root->whole_ok[0]) + "," + std::to_string(root->whole_ok[1]);
        else if (root != nullptr && root->nature == N_RIO_TERMINAL)
            stored = exec_text(root->exec[0]);
        else if (root != nullptr && root->nature == N_RIO_RECORD)
            stored = exec_text(kth_node(root->fields, 4)->exec[0]) == "VC OK" ? "string field" : "record";
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(var(c.variable)->varline.unreached, c.unreached);
        // Neither accepted nor refused whole-array lines touch the counters: a "BAD RA=F" line
        // does not fail the test by itself, the failure comes with the value lines of the
        // incorrect elements.
        EXPECT_EQ(counters_text(test), "correct=1 vars=0 checks=0 exceptions=0");
    }
}

TEST_F(ResultsBlock, ArrayElementsAreMadeInIndexOrder)
{
    // The lines arrive as (2,1), (1,4), (2,1), (3,0). The list is ordered by the first index and
    // then by the second, and the repeated (2,1) finds its element again: 6 replaces 3 instead of
    // making a fourth element. Both failed lines count as checks, but variable 10 counts once.
    EXPECT_EQ(read_rio("T3\nV10|2|1 3 RA=F\nV10|1|4 5 RA=T\nV10|2|1 6 RA=F\nV10|3|0 7 RA=T\n"), "");
    const rio_node *array = var(10)->varline.instance;
    EXPECT_EQ(element_order(array, 2), "(1,4)(2,1)(3,0)");
    std::string values;
    for (const rio_node *element = array->element; element != nullptr; element = element->next)
        values += exec_text(element->value->exec[0]) + ";";
    EXPECT_EQ(values, "VC 5;V- 6;VC 7;");
    EXPECT_EQ(counters_text(test), "correct=0 vars=1 checks=2 exceptions=0");
    // The last terminal is that of the last line read, "V10|3|0", which is also the third element
    // in index order. Comments and exceptions that follow would be attached there.
    EXPECT_EQ(cursors.last_terminal, array->element->next->next->value);
}

TEST_F(ResultsBlock, PathsThroughRecordsAndArraysOfRecords)
{
    // Component 0 addresses the leading part of the record and the numbers from 1 its fields. For
    // variable 15 the first number is the array index, which may be negative, and the second is
    // the component inside that element, so "V15|-2|1" is field 1 of element -2.
    EXPECT_EQ(read_rio("T3\n"
                       "V11|0 1 RA=T\n"
                       "V11|1 2 RA=T\n"
                       "V11|2 2.5 RA=T\n"
                       "V11|3 abc RA=F\n"
                       "V15|-2|1 8 RA=T\n"
                       "V15|4|2 9 RA=T\n"),
        "");
    const rio_node *record = var(11)->varline.instance;
    EXPECT_EQ(exec_text(record->leading_part->exec[0]), "VC 1");
    // The optional component between A and B is not counted.
    EXPECT_EQ(exec_text(kth_node(record->fields, 1)->exec[0]), "VC 2");
    EXPECT_EQ(exec_text(kth_node(record->fields, 2)->exec[0]), "--");
    EXPECT_EQ(exec_text(kth_node(record->fields, 3)->exec[0]), "VC 2.5");
    EXPECT_EQ(exec_text(kth_node(record->fields, 4)->exec[0]), "V- abc");
    const rio_node *array = var(15)->varline.instance;
    EXPECT_EQ(element_order(array, 1), "(-2)(4)");
    EXPECT_EQ(exec_text(kth_node(array->element->value->fields, 1)->exec[0]), "VC 8");
    // Path component 2 is node 3 here, as in the single record above: the optional node is stepped
    // over when the path is followed, but kth_node counts it.
    EXPECT_EQ(exec_text(kth_node(array->element->next->value->fields, 3)->exec[0]), "VC 9");
}

TEST_F(ResultsBlock, PathsThatDoNotFitTheValueTree)
{
    // Two different places report a misfit. While the path is followed, a component other than 1
    // on a terminal is reported, and the cursor stays where it is. After that, the store reports a
    // cursor that did not end on a terminal, which happens with a missing field, a path that ends
    // on the record or a path with too few indices.
    const struct {
        const char *line;
        std::string console;
    } cases[] = {
        // The cursor stays on the terminal, which still receives the value.
        { "V7|2 1 RA=T", bare_warning("INTERNERR", "search_current_rio_instance") },
        { "V7|1 1 RA=T", "" },
        // A field that does not exist leaves the cursor on the record.
        { "V11|9 1 RA=T", bare_warning("INTERNERR", "save_rio_var_line_into_tdc : bad node nature") },
        { "V11 1 RA=T", bare_warning("INTERNERR", "save_rio_var_line_into_tdc : bad node nature") },
        // An index short: the cursor is still on the elements.
        { "V10|2 1 RA=T", bare_warning("INTERNERR", "save_rio_var_line_into_tdc : bad node nature") },
        { "V11|1|2|3 1 RA=T",
            bare_warning("INTERNERR", "search_current_rio_instance")
                + bare_warning("INTERNERR", "search_current_rio_instance") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        next_case();
        EXPECT_EQ(read_rio(std::string("T3\n") + c.line + "\n"), c.console);
    }
    // The state is that of the last case, "V11|1|2|3 1 RA=T": component 1 reached field A,
    // components 2 and 3 were reported one by one, and the value was still stored in A.
    EXPECT_EQ(exec_text(kth_node(var(11)->varline.instance->fields, 1)->exec[0]), "VC 1");
}

TEST_F(ResultsBlock, ExceptionsAtTheValueTheElementOrTheTest)
{
    const std::string unsupported = bare_warning("ASYNTAXER", "traite_exception_rio_rio : unsupported exception : 9");
    const std::string misplaced = warning_line("STXERRTDC", "Syntax error in the file .TDC misplaced exception in rio");
    // Code 3 goes to the last value, or to an element's results when no value was checked; an "N"
    // line does not count as such a value. Codes 5 and 6 go to the exception record of an element
    // together with their text, and of these two only 5 fails the test. Variable 20 belongs to the
    // second element: after its initialisation the exception is placed there, after its check it
    // is placed at the third. Variable 30 belongs to the last element, so after its check there is
    // no element left.
    const struct {
        const char *what;
        const char *lines;
        const char *at_value; // notes of variable 7, first execution
        const char *at_elements; // results[1] of the three elements, "|" between
        const char *exception_records; // exception_record of the three elements
        const char *counters;
        std::string console;
    } cases[] = {
        { "code 3 after a value", "V7 1 RA=T\nW3 boom\n", "VC 1 {W3:3,-1}", "||", "||",
            "correct=0 vars=0 checks=0 exceptions=1", "" },
        { "code 9 after a value", "V7 1 RA=T\nW9 boom\n", "VC 1", "||", "||", "correct=0 vars=0 checks=0 exceptions=1",
            unsupported },
        { "code 3 without a value", "N7 0\nW3 boom\n", "V- init=0", "W3:3,-1||", "||",
            "correct=0 vars=0 checks=0 exceptions=1", "" },
        { "code 6 after an initialisation of element 2", "N20 0\nW6 raised here\n", "(no tree)", "||",
            "|W6:6,-1:raised here|", "correct=1 vars=0 checks=0 exceptions=0", "" },
        { "code 6 after a check of element 2", "V20 0 RA=T\nW6 raised\n", "(no tree)", "||", "||W6:6,-1:raised",
            "correct=1 vars=0 checks=0 exceptions=0", "" },
        { "code 5 counts", "N20 0\nW5 raised\n", "(no tree)", "||", "|W6:5,-1:raised|",
            "correct=0 vars=0 checks=0 exceptions=1", "" },
        { "code 6 without a variable line", "W6 raised\n", "(no tree)", "||", "W6:6,-1:raised||",
            "correct=1 vars=0 checks=0 exceptions=0", "" },
        { "code 6 for a variable of no element", "V8 0 RA=T\nW6 raised\n", "(no tree)", "||", "W6:6,-1:raised||",
            "correct=1 vars=0 checks=0 exceptions=0", rio_syntax("V8 0 RA=T") },
        { "code 6 after the last element", "V30 0 RA=T\nW6 raised\n", "(no tree)", "||", "||",
            "correct=1 vars=0 checks=0 exceptions=0", misplaced },
        // The element keeps one record; a later exception only sets its code.
        { "code 6 then 5 at one element", "W6 first\nW5 second\n", "(no tree)", "||", "W6:5,-1:first||",
            "correct=0 vars=0 checks=0 exceptions=1", "" },
        // After an element exception, exceptions without a value go to that element.
        { "code 3 after an element exception", "N20 0\nW6 x\nW3 y\n", "(no tree)", "|W3:3,-1|", "|W6:6,-1:x|",
            "correct=0 vars=0 checks=0 exceptions=1", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        next_case();
        EXPECT_EQ(read_rio(std::string("T3\n") + c.lines), c.console);
        EXPECT_EQ(value_of(7), c.at_value);
        EXPECT_EQ(notes_text(elements[0]->results[1]) + "|" + notes_text(elements[1]->results[1]) + "|"
                + notes_text(elements[2]->results[1]),
            c.at_elements);
        EXPECT_EQ(notes_text(elements[0]->element.exception_record) + "|"
                + notes_text(elements[1]->element.exception_record) + "|"
                + notes_text(elements[2]->element.exception_record),
            c.exception_records);
        // The counter does not depend on whether the exception could be stored: the unsupported
        // code 9 leaves no note but still counts and fails the test, whereas code 6 leaves the
        // test correct even when it is recorded.
        EXPECT_EQ(counters_text(test), c.counters);
    }
}

TEST_F(ResultsBlock, AnExceptionOfATestWithoutElementsGoesToTheTest)
{
    // With no element in the list, code 2 falls back to the results of the test itself, while code
    // 6 needs an element and is reported as misplaced. The single counted exception is therefore
    // that of "W2".
    test->test.elements = {};
    EXPECT_EQ(read_rio("T3\nW2 lost\nW6 nowhere\n"),
        warning_line("STXERRTDC", "Syntax error in the file .TDC misplaced exception in rio"));
    // The list is given its first and last element again; the second one is reached through the
    // links between the elements, which emptying the list did not touch.
    test->test.elements = { elements[0], elements[2] };
    EXPECT_EQ(notes_text(test->results[1]), "W2:2,-1");
    EXPECT_EQ(counters_text(test), "correct=0 vars=0 checks=0 exceptions=1");
}

TEST_F(ResultsBlock, CommentsGoToTheLastValueTheExceptionElementOrTheTest)
{
    // The target moves as the block is read. The first comment finds neither value nor exception
    // and goes to the test; after "W6" the second goes to the element that received the exception;
    // after "V20" the last terminal takes over. An "X" line is kept in the same way as a "C" line,
    // behind the earlier note.
    EXPECT_EQ(read_rio("T3\nC1 first\nN20 0\nW6 x\nC2 second\nV20 1 RA=T\nC3 third\nX4 fourth\nT4\n"), "");
    EXPECT_EQ(notes_text(test->results[1]), "C:first");
    EXPECT_EQ(notes_text(elements[1]->results[1]), "C:second");
    EXPECT_EQ(value_of(20), "VC 1 init=0 {C:third|C:fourth}");
    // The next block starts without a last value.
    open_results(RIO2_CHANNEL, "T3\nC1 again\n");
    EXPECT_EQ(read_block(RIO2_CHANNEL), "");
    // The comment lands at the second element and not at the test: unlike the last value, the
    // element of the earlier exception is remembered across blocks. The index is 2 because the
    // line was read from the second results file.
    EXPECT_EQ(notes_text(elements[1]->results[2]), "C:again");
}

TEST_F(ResultsBlock, DurationsAddUpWhenTheFirstIsAboveZero)
{
    // 12.5 is above zero, so 2 is added and gives 14.5. In the second case the first duration is
    // 0, so 4.25 replaces it, and the unit is that of the later line. The same rule makes a first
    // line replace the -1.0 of a test without duration, which gives 3.0 and not 2.0.
    const struct {
        const char *lines;
        int unit;
        double duration;
        std::string console;
    } cases[] = {
        { "D0 12.5\nD0 2\n", 0, 14.5, "" },
        { "D2 0\nD3 4.25\n", 3, 4.25, "" },
        { "D1 3\n", 1, 3.0, "" },
        { "D1\n", 0, -1.0, bare_warning("ASYNTAXER", "1") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        next_case();
        // Starting from a known unit lets the last case show that a "D1" line without a value
        // changes neither the unit nor the duration.
        test->test.duration_unit = 0;
        EXPECT_EQ(read_rio(std::string("T3\n") + c.lines), c.console);
        EXPECT_EQ(test->test.duration_unit, c.unit);
        EXPECT_EQ(test->test.duration[0], c.duration);
    }
    // Without a current test there is nowhere to store the duration: the function reports an
    // error, not a warning, and returns. It is called directly because the cursor is cleared by
    // hand.
    cursors.current_test = nullptr;
    EXPECT_EQ(console_of([] { traite_duree_test(nullptr, "D0 1", 1); }),
        "Kovrin-E-INTERNERR,   traite_duree_test : void test\n");
}

TEST_F(ResultsBlock, RepeatLinesAndBlockBoundaries)
{
    // The third repeat line names loop 1 again and replaces its count, so 4 becomes 6 and no third
    // entry is made. "R4" already belongs to the next test: it ends the first block although no
    // "T" line has come yet.
    open_results(RIO_CHANNEL, "R3 1 4\nR3 2 5\nR3 1 6\nT3\nL5 x\nO6 next\nE13 1 2\nV7 1 RA=T\nR4 1 2\nT4\nT5\n");
    EXPECT_EQ(read_block(RIO_CHANNEL), warning_line("NOTSUPPORTED", "Command pos code in tdc isn't supported yet"));
    std::string repeats;
    for (const rio_node *r = test->test.repeats; r != nullptr; r = r->next_repeat)
        repeats += std::to_string(r->loop_id) + "x" + std::to_string(r->iterations) + ";";
    EXPECT_EQ(repeats, "1x6;2x5;");
    EXPECT_EQ(run_state.service_announcement, 1);
    EXPECT_EQ(run_state.next_block_number[RIO_CHANNEL], 4);
    // The next block starts with its repeat line and ends before the following "T".
    test->test.empty = 1;
    EXPECT_EQ(read_block(RIO_CHANNEL), "");
    EXPECT_EQ(repeats.size(), 8u);
    EXPECT_EQ(run_state.next_block_number[RIO_CHANNEL], 5);
    EXPECT_EQ(read_block(RIO_CHANNEL), "");
    // The block of "T5" runs to the end of the file. With no further test line to announce a
    // number, the next block number stays at 5.
    EXPECT_EQ(run_state.next_block_number[RIO_CHANNEL], 5);
    std::string left;
    EXPECT_EQ(next_line(RIO_CHANNEL, left), 0);
}

TEST_F(ResultsBlock, AParameterLineMakesTheTestNonEmpty)
{
    test->test.empty = 1;
    // The "L" line is the sole content of the block, so it alone clears the empty flag and shows
    // that results have arrived, without setting the service announcement.
    EXPECT_EQ(read_rio("T3\nL1 p\n"), "");
    EXPECT_EQ(test->test.empty, 0);
    EXPECT_EQ(run_state.service_announcement, 0);
    EXPECT_EQ(run_state.no_result_since_tdc, 0);
}

// Execution 1 and 2 of one variable, with or without the strict comparison: what the second execution
// keeps and how the test counts.
TEST_F(ResultsBlock, StrictComparisonOfTheSecondExecution)
{
    // Integers are compared as text, so 1 and 1.0 differ; variable 12 and variable 16, whose type
    // is derived from a float, are compared as numbers, so 150 equals 1.5E2. An initial value is
    // no first value: after "N12 0" the second execution fails even with 0. A line that already
    // failed is not counted again by the comparison, hence checks=1 in the last case.
    const struct {
        const char *what;
        bool strict;
        const char *first; // line of the RIO block
        const char *second; // line of the RIO2 block
        std::int32_t variable;
        const char *kept; // the second execution of the terminal addressed
        const char *counters;
    } cases[] = {
        { "integer texts differ", true, "V7 1 RA=T", "V7 1.0 RA=T", 7, "V- 1.0",
            "correct=0 vars=1 checks=1 exceptions=0" },
        { "float equal as numbers", true, "V12 1 RA=T", "V12 1.0 RA=T", 12, "VC 1.0",
            "correct=1 vars=0 checks=0 exceptions=0" },
        { "float exponent form", true, "V12 150 RA=T", "V12 1.5E2 RA=T", 12, "VC 1.5E2",
            "correct=1 vars=0 checks=0 exceptions=0" },
        { "float differs", true, "V12 1.5 RA=T", "V12 1.6 RA=T", 12, "V- 1.6",
            "correct=0 vars=1 checks=1 exceptions=0" },
        { "negative floats differ", true, "V12 -1.5 RA=T", "V12 -2.5 RA=T", 12, "V- -2.5",
            "correct=0 vars=1 checks=1 exceptions=0" },
        { "sign of a float", true, "V12 1.5 RA=T", "V12 -1.5 RA=T", 12, "V- -1.5",
            "correct=0 vars=1 checks=1 exceptions=0" },
        { "negative floats equal", true, "V12 -0.50 RA=T", "V12 -.5 RA=T", 12, "VC -.5",
            "correct=1 vars=0 checks=0 exceptions=0" },
        { "derived float", true, "V16 2 RA=T", "V16 2.00 RA=T", 16, "VC 2.00",
            "correct=1 vars=0 checks=0 exceptions=0" },
        { "float without a first value", true, "N12 0", "V12 0 RA=T", 12, "V- 0",
            "correct=0 vars=1 checks=1 exceptions=0" },
        { "equal texts", true, "V7 1 RA=T", "V7 1 RA=T", 7, "VC 1", "correct=1 vars=0 checks=0 exceptions=0" },
        { "without strict", false, "V7 1 RA=T", "V7 2 RA=T", 7, "VC 2", "correct=1 vars=0 checks=0 exceptions=0" },
        { "failed anyway", true, "V7 1 RA=T", "V7 2 RA=F", 7, "V- 2", "correct=0 vars=1 checks=1 exceptions=0" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        next_case();
        run_state.strict_compare = c.strict;
        open_results(RIO_CHANNEL, std::string("T3\n") + c.first + "\n");
        open_results(RIO2_CHANNEL, std::string("T3\n") + c.second + "\n");
        EXPECT_EQ(read_block(RIO_CHANNEL), "");
        // The RIO block has to be read first, because the second execution is compared with what
        // the first one left in the same terminal.
        EXPECT_EQ(read_block(RIO2_CHANNEL), "");
        EXPECT_EQ(value_of(c.variable, 2), c.kept);
        EXPECT_EQ(counters_text(test), c.counters);
    }
}

TEST_F(ResultsBlock, StrictComparisonOfARecordFloatField)
{
    run_state.strict_compare = true;
    // The type of the field decides, not that of the whole variable: component 2 is a float, so
    // 0.1 and .10 agree, while component 1 is an integer whose texts 1 and 01 differ. That one
    // field fails the variable and the test.
    open_results(RIO_CHANNEL, "T3\nV11|2 0.1 RA=T\nV11|1 1 RA=T\n");
    open_results(RIO2_CHANNEL, "T3\nV11|2 .10 RA=T\nV11|1 01 RA=T\n");
    EXPECT_EQ(read_block(RIO_CHANNEL), "");
    EXPECT_EQ(read_block(RIO2_CHANNEL), "");
    const rio_node *record = var(11)->varline.instance;
    EXPECT_EQ(exec_text(kth_node(record->fields, 3)->exec[1]), "VC .10");
    EXPECT_EQ(exec_text(kth_node(record->fields, 1)->exec[1]), "V- 01");
    EXPECT_EQ(counters_text(test), "correct=0 vars=1 checks=1 exceptions=0");
}

TEST_F(ResultsBlock, OtherChannelsReadNothing)
{
    open_results(RIO_CHANNEL, "T3\nV7 1 RA=T\n");
    // Channel numbers other than those of the two results files return without reading, so the
    // open RIO file leaves no tree for variable 7.
    EXPECT_EQ(read_block(0), "");
    EXPECT_EQ(read_block(3), "");
    EXPECT_EQ(value_of(7), "(no tree)");
}

} // namespace

namespace
{

TEST_F(ResultsBlock, ARepeatLineWithoutItsCountIsRefused)
{
    EXPECT_EQ(read_rio("R3 7\nT3\n"), rio_syntax("R3 7"));
    EXPECT_EQ(test->test.repeats, nullptr);
}

} // namespace

namespace
{

// Lines whose path has no place in the value tree: a component 0 on a record without leading part, or
// an array of more dimensions than one access can collect. Each is reported once and stores nothing,
// not even the failure of a "?" value. Variable 17 is a record without leading part (an Int field and
// a Flt field), variable 18 an array of 256 dimensions of Int, variable 19 one of exactly 255.
TEST_F(ResultsBlock, PathsWithoutAPlaceAreReportedAndIgnored)
{
    ddt_node *plain = types.type(9, N__RECORD, "Plain");
    types.component(plain->components, N__FIELD, 1, "A");
    types.component(plain->components, N__FIELD, 2, "B");
    ddt_node *wide = types.type(10, N__ARRAY, "Wide");
    wide->element_type = 1;
    // One dimension more than an access can collect, which makes 256; the type below stays exactly
    // at the limit of 255, so the two variables test both sides of it.
    wide->dimension_count = MAX_COLLECTED_INDICES + 1;
    ddt_node *widest = types.type(11, N__ARRAY, "Widest");
    widest->element_type = 1;
    widest->dimension_count = MAX_COLLECTED_INDICES;
    variable(elements[0], 17, 9);
    variable(elements[0], 18, 10);
    variable(elements[0], 19, 11);
    std::string all_255 = "V19";
    for (std::int32_t i = 1; i <= MAX_COLLECTED_INDICES; ++i)
        all_255 += "|" + std::to_string(i);
    const std::string misplaced = bare_warning("INTERNERR", "search_current_rio_instance");
    // The accepted lines stand between the refused ones to show that the refusal depends on the
    // path and not on the variable: "V17|2" stores in the same record that has no place for
    // component 0, and a whole-array line on variable 18 passes because it needs no indices.
    const struct {
        std::string line;
        const char *counters;
        bool last_terminal; // the line became the last terminal
        std::string console;
    } cases[] = {
        { "V17|0 1 RA=F", "correct=1 vars=0 checks=0 exceptions=0", false, misplaced },
        { "V17|0 ?", "correct=1 vars=0 checks=0 exceptions=0", false, misplaced },
        { "N17|0 1", "correct=1 vars=0 checks=0 exceptions=0", false, misplaced },
        { "A17|0 OK RA=T", "correct=1 vars=0 checks=0 exceptions=0", false, misplaced },
        { "V17|2 1.5 RA=F", "correct=0 vars=1 checks=1 exceptions=0", true, "" },
        { "V18|1 1 RA=F", "correct=1 vars=0 checks=0 exceptions=0", false, misplaced },
        { "V18|1|2|3 ?", "correct=1 vars=0 checks=0 exceptions=0", false, misplaced },
        // A whole array line addresses no element.
        { "A18 OK RA=T", "correct=1 vars=0 checks=0 exceptions=0", false, "" },
        { all_255 + " 4 RA=F", "correct=0 vars=1 checks=1 exceptions=0", true, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        next_case();
        EXPECT_EQ(read_rio("T3\n" + c.line + "\n"), c.console);
        EXPECT_EQ(counters_text(test), c.counters);
        EXPECT_EQ(cursors.last_terminal != nullptr, c.last_terminal);
    }
    // The 255 indices were all collected into the element.
    const rio_node *array = var(19)->varline.instance;
    ASSERT_NE(array->element, nullptr);
    ASSERT_EQ(array->element->indices.size(), std::size_t(MAX_COLLECTED_INDICES));
    EXPECT_EQ(array->element->indices.front(), 1);
    EXPECT_EQ(array->element->indices.back(), MAX_COLLECTED_INDICES);
    EXPECT_EQ(exec_text(array->element->value->exec[0]), "V- 4");
}

TEST_F(ResultsBlock, AComponentOnANodeWithoutValueIsReported)
{
    // The record's optional component holds no value; a field past it is counted without it.
    ddt_node *optional_first = types.type(9, N__RECORD, "OptFirst");
    types.component(optional_first->components, N__OPT, 0, "Opt");
    // The tree is made from the type alone and hangs on no variable, so the test has to release it
    // itself at the end.
    rio_node *record = copy_tdc_tree_into_rio(optional_first);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->fields.first, nullptr);
    EXPECT_EQ(record->fields.first->nature, N_RIO_OPT);
    // An optional component is reached only through a damaged tree: the cursor is put on it by hand.
    bool ignore_line = false;
    rio_node *reached = nullptr;
    EXPECT_EQ(console_of([&] { reached = search_current_rio_instance(record->fields.first, "V17|1", ignore_line); }),
        bare_warning("INTERNERR", "search_current_rio_instance : unexpected node nature"));
    // The node comes back unchanged and ignore_line stays false: an unexpected node is reported by
    // its own warning text but does not ask the caller to drop the line.
    EXPECT_EQ(reached, record->fields.first);
    EXPECT_FALSE(ignore_line);
    release_value_tree(record);
}

// Paths of thousands of components and indices beyond 32 bits: every component is looked at, the
// warnings say where the path did not fit, and nothing is written outside the tree.
TEST_F(ResultsBlock, LongPathsAndHugeIndices)
{
    // Components alternate between 1 and 2. On a terminal 1 is accepted silently, so 1500 of the
    // 3000 components produce a warning.
    std::string on_terminal = "V7";
    for (int i = 0; i < 3000; ++i)
        on_terminal += i % 2 == 0 ? "|1" : "|2";
    // The numbers run from 0 to 2999. 0 is used up as the index, which leaves 1 to 2999 for the
    // terminal; 1 is silent there, so 2998 warnings are expected.
    std::string on_array = "V14";
    for (int i = 0; i < 3000; ++i)
        on_array += "|" + std::to_string(i);
    std::string through_records = "V15";
    for (int i = 0; i < 2000; ++i)
        through_records += "|1";
    std::string expected_terminal;
    for (int i = 0; i < 1500; ++i)
        expected_terminal += bare_warning("INTERNERR", "search_current_rio_instance");
    std::string expected_array;
    for (int i = 0; i < 2998; ++i)
        expected_array += bare_warning("INTERNERR", "search_current_rio_instance");
    EXPECT_EQ(read_rio("T3\n" + on_terminal + " 5 RA=T\n"), expected_terminal);
    EXPECT_EQ(value_of(7), "VC 5");
    // The first index selects element 0, the others are components on its terminal (all but the 1
    // warn).
    EXPECT_EQ(read_rio("T3\n" + on_array + " 6 RA=T\n"), expected_array);
    EXPECT_EQ(element_order(var(14)->varline.instance, 1), "(0)");
    // Element 1, field A (1), then "1" on its terminal again and again: no warning.
    EXPECT_EQ(read_rio("T3\n" + through_records + " 7 RA=T\n"), "");
    EXPECT_EQ(exec_text(kth_node(var(15)->varline.instance->element->value->fields, 1)->exec[0]), "VC 7");

    // Element 0 of the long path above would otherwise still be in the array of variable 14 and
    // appear in the order checked below.
    next_case();
    EXPECT_EQ(read_rio("T3\n"
                       "V14|99999999999 1 RA=T\n"
                       "V14|-99999999999 2 RA=T\n"
                       "V14|2147483648 3 RA=T\n"
                       "V14|-2147483648 4 RA=T\n"),
        "");
    // 4294967297 is 2^32 + 1 and wraps to 1, its negation to -1, so both dimensions are reduced
    // separately.
    EXPECT_EQ(read_rio("T3\nV10|4294967297|-4294967297 5 RA=T\n"), "");
    // 99999999999 wraps to 1215752191; 2^31 to -2^31, and so does its negation.
    EXPECT_EQ(element_order(var(14)->varline.instance, 1), "(-2147483648)(-1215752191)(1215752191)");
    // 2147483648 and -2147483648 wrap to the same index, so four lines make three elements, and
    // the value 4 of the later line replaces the 3.
    EXPECT_EQ(exec_text(var(14)->varline.instance->element->value->exec[0]), "VC 4");
    EXPECT_EQ(element_order(var(10)->varline.instance, 2), "(1,-1)");
}

TEST_F(ResultsBlock, StrictComparisonOfSignsAndTextsThatAreNoNumbers)
{
    // A text counts as a number only when it is one from end to end: "1." and "+2.5E1" are, while
    // "1.5x", "1E", "-" and "." are not. One such text is enough to have both compared as texts,
    // so "1E" differs from "1". The sign matters except for zero, where -0.0 and 0.0 are equal.
    const struct {
        const char *first;
        const char *second;
        const char *kept;
        const char *counters;
    } cases[] = {
        { "V12 -1.0 RA=T", "V12 -5.0 RA=T", "V- -5.0", "correct=0 vars=1 checks=1 exceptions=0" },
        { "V12 -5.0 RA=T", "V12 -5 RA=T", "VC -5", "correct=1 vars=0 checks=0 exceptions=0" },
        { "V12 -0.0 RA=T", "V12 0.0 RA=T", "VC 0.0", "correct=1 vars=0 checks=0 exceptions=0" },
        { "V12 +2.5E1 RA=T", "V12 25 RA=T", "VC 25", "correct=1 vars=0 checks=0 exceptions=0" },
        // Texts that are no numbers would all read as zero: they are compared as texts.
        { "V12 abc RA=T", "V12 abd RA=T", "V- abd", "correct=0 vars=1 checks=1 exceptions=0" },
        { "V12 abc RA=T", "V12 0 RA=T", "V- 0", "correct=0 vars=1 checks=1 exceptions=0" },
        { "V12 1.5x RA=T", "V12 1.5 RA=T", "V- 1.5", "correct=0 vars=1 checks=1 exceptions=0" },
        { "V12 - RA=T", "V12 0 RA=T", "V- 0", "correct=0 vars=1 checks=1 exceptions=0" },
        { "V12 1E RA=T", "V12 1 RA=T", "V- 1", "correct=0 vars=1 checks=1 exceptions=0" },
        { "V12 . RA=T", "V12 0 RA=T", "V- 0", "correct=0 vars=1 checks=1 exceptions=0" },
        { "V12 1. RA=T", "V12 1 RA=T", "VC 1", "correct=1 vars=0 checks=0 exceptions=0" },
        { "V12 1.0e-1 RA=T", "V12 .1 RA=T", "VC .1", "correct=1 vars=0 checks=0 exceptions=0" },
    };
    run_state.strict_compare = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        next_case();
        run_state.strict_compare = true;
        open_results(RIO_CHANNEL, std::string("T3\n") + c.first + "\n");
        open_results(RIO2_CHANNEL, std::string("T3\n") + c.second + "\n");
        EXPECT_EQ(read_block(RIO_CHANNEL), "");
        EXPECT_EQ(read_block(RIO2_CHANNEL), "");
        EXPECT_EQ(value_of(12, 2), c.kept);
        EXPECT_EQ(counters_text(test), c.counters);
    }
}

} // namespace
