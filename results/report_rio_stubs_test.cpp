// Stub blocks of the results: stub and call selection, call count lines, parameter results.
#include "results/report_rio_stubs.h"

#include "results/report_rio_test_support.h"

#include <gtest/gtest.h>

namespace
{

using ResultsStubBlock = results_reader_test;

std::string cell_text(const stub_call_cell *cell, int e = 1)
{
    if (cell == nullptr)
        return "(no cell)";
    const size_t i = size_t(e - 1);
    return "calls=" + std::to_string(cell->calls[i]) + " verdict=" + std::to_string(cell->call_verdict[i])
        + " expected=" + std::to_string(cell->expected_calls[i]) + " range=" + std::to_string(cell->range_flag[i]);
}

std::string call_numbers(const stub_call_cell *cell)
{
    std::string text;
    for (const report_node *call = cell->call_list.first; call != nullptr; call = call->next)
        text += std::to_string(call->stubcal.call_number) + ";";
    return text;
}

TEST_F(ResultsStubBlock, CallCountLines)
{
    const struct {
        const char *line;
        const char *cell;
        int correct;
        std::string console;
    } cases[] = {
        { "V0 2 RA=T", "calls=2 verdict=1 expected=2 range=0", 1, "" },
        { "V0 2 RA=1", "calls=2 verdict=1 expected=2 range=0", 1, "" },
        { "V0 2 RA=t", "calls=2 verdict=1 expected=2 range=0", 1, "" },
        { "V0 3 RA=F", "calls=3 verdict=0 expected=-2 range=0", 0, "" },
        { "V0 3 RA=f", "calls=3 verdict=0 expected=-2 range=0", 0, "" },
        { "V0 3 RA=0", "calls=3 verdict=0 expected=-2 range=0", 0, "" },
        { "V0 2 RA=T MI=1 MA=3", "calls=2 verdict=1 expected=1 range=1", 1, "" },
        { "V0 5 RA=F MI=2 MA=2", "calls=5 verdict=0 expected=2 range=0", 0, "" },
        // Another letter keeps the verdict the cell had: none yet, so failed.
        { "V0 2 RA=x", "calls=2 verdict=0 expected=-2 range=0", 0, "" },
        { "V0 x RA=T", "calls=0 verdict=1 expected=0 range=0", 1, "" },
        { "V0 2 RA-T", "calls=0 verdict=0 expected=0 range=0", 1, rio_syntax("2 RA-T") },
        { "V0 2 RA=T MI=1", "calls=2 verdict=1 expected=0 range=0", 1, rio_syntax("2 RA=T MI=1") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        next_case();
        EXPECT_EQ(read_rio(std::string("T3\nM2 0\n") + c.line + "\nM0\n"), c.console);
        EXPECT_EQ(cell_text(stub_call_cell_at(stub_call_table_row(0), 1)), c.cell);
        EXPECT_EQ(test->test.correct, c.correct);
    }
}

TEST_F(ResultsStubBlock, CallsAreKeptInOrderAndRowsFollowTheBlocks)
{
    EXPECT_EQ(read_rio("T3\nM1 3\nM1 1\nM1 3\nM2 2\nM0\nM1 0\nV0 1 RA=T\nM0\n"), "");
    const stub_call_row *first = stub_call_table_row(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(call_numbers(stub_call_cell_at(stub_call_table_row(0), 0)), "1;3;");
    EXPECT_EQ(call_numbers(stub_call_cell_at(stub_call_table_row(0), 1)), "2;");
    EXPECT_EQ(first->closed, 1);
    // The second stub block of the test belongs to the next element.
    ASSERT_NE(stub_call_table_row(1), nullptr);
    EXPECT_EQ(stub_call_table_row(1)->closed, 1);
    EXPECT_EQ(cell_text(stub_call_cell_at(stub_call_table_row(1), 0)), "calls=1 verdict=1 expected=1 range=0");
    EXPECT_EQ(stub_call_cell_at(stub_call_table_row(1), 0)->call_list.first, nullptr);
}

TEST_F(ResultsStubBlock, ParameterResults)
{
    const struct {
        const char *lines; // inside "M1 1" ... "M0"
        const char *parameter_one; // first execution of parameter 1's terminal
        const char *counters;
        int incorrect;
        std::string console;
    } cases[] = {
        { "V1 42 RA=T\n", "VC 42", "correct=1 vars=0 checks=0 exceptions=0", 0, "" },
        { "V1  4 RA=T MI=1 MA= 9\n", "VC  4 [1..9]", "correct=1 vars=0 checks=0 exceptions=0", 0, "" },
        // Every failed line of a parameter counts as an incorrect variable.
        { "V1 4 RA=F\nV1 5 RA=F\n", "V- 5", "correct=0 vars=2 checks=2 exceptions=0", 1, "" },
        // Initial values of parameters are not kept.
        { "N1 7\n", "(no tree)", "correct=1 vars=0 checks=0 exceptions=0", 0, "" },
        { "V1\n", "(no tree)", "correct=1 vars=0 checks=0 exceptions=0", 0, rio_syntax("V1") },
        { "V1 4\n", "--", "correct=1 vars=0 checks=0 exceptions=0", 0, rio_syntax("V1 4") },
        { "V1 4 RA=Q\n", "V- 4", "correct=1 vars=0 checks=0 exceptions=0", 0, rio_syntax("V1 4 RA=Q") },
        { "V3 4 RA=T\n", "(no tree)", "correct=1 vars=0 checks=0 exceptions=0", 0, rio_syntax("V3 4 RA=T") },
        { "V2 4 RA=T\n", "(no tree)", "correct=1 vars=0 checks=0 exceptions=0", 0,
            bare_warning("INTERNERR", "save_rio_param_line_into_tdc") },
        { "V1|1 4 RA=T\n", "VC 4", "correct=1 vars=0 checks=0 exceptions=0", 0, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        next_case();
        stubs[0]->stub.parameters.first->varline.incorrect = 0;
        EXPECT_EQ(read_rio(std::string("T3\nM1 1\n") + c.lines + "M0\n"), c.console);
        const report_node *call = stub_call_cell_at(stub_call_table_row(0), 0)->call_list.first;
        ASSERT_NE(call, nullptr);
        const rio_node *tree = find_by_key(call->stubcal.parameters, 1, nullptr);
        EXPECT_EQ(tree == nullptr ? "(no tree)" : exec_text(tree->exec[0]), c.parameter_one);
        EXPECT_EQ(counters_text(test), c.counters);
        EXPECT_EQ(stubs[0]->stub.parameters.first->varline.incorrect, c.incorrect);
        // Parameter results leave the variables' cursors alone.
        EXPECT_EQ(cursors.last_variable_number, -1);
        EXPECT_EQ(cursors.last_terminal, nullptr);
    }
}

TEST_F(ResultsStubBlock, ArrayParametersAndParameterTreesInOrder)
{
    // Lines going back to a lower parameter are out of sequence for the classifier, and still stored.
    const std::string out_of_sequence = "Kovrin-W-STXERRTDC,  Syntax error in the file .TDC ";
    EXPECT_EQ(read_rio("T3\nM1 1\nA2 OK RA=T\nV1 1 RA=T\nA2 BAD RA=F\nA1 OK RA=T\nA2 OK RA=F\nM0\n"),
        out_of_sequence + "V1 1 RA=T\n" + out_of_sequence + "A1 OK RA=T\n" + rio_syntax("A1 OK RA=T")
            + rio_syntax("A2 OK RA=F"));
    const report_node *call = stub_call_cell_at(stub_call_table_row(0), 0)->call_list.first;
    ASSERT_NE(call, nullptr);
    std::string keys;
    for (const rio_node *tree = call->stubcal.parameters.first; tree != nullptr; tree = tree->next)
        keys += std::to_string(tree->key) + ";";
    EXPECT_EQ(keys, "1;2;");
    const rio_node *array = find_by_key(call->stubcal.parameters, 2, nullptr);
    EXPECT_EQ(array->whole_ok[0], 1);
    EXPECT_EQ(kth_node(stubs[0]->stub.parameters, 2)->varline.unreached, 0);
}

TEST_F(ResultsStubBlock, LinesWithoutACallAreIgnored)
{
    // Stub 5 does not exist and call 0 names no call: their parameter lines store nothing and are
    // reported, the call count line of no stub is ignored.
    EXPECT_EQ(read_rio("T3\nM5 1\nV1 1 RA=T\nA1 OK RA=T\nV0 1 RA=F\nM1 0\nV1 2 RA=F\nM0\n"),
        rio_syntax("V1 1 RA=T") + rio_syntax("A1 OK RA=T") + rio_syntax("V1 2 RA=F"));
    // Not even a row was needed.
    EXPECT_EQ(stub_call_table_row(0), nullptr);
    EXPECT_EQ(counters_text(test), "correct=1 vars=0 checks=0 exceptions=0");
    EXPECT_EQ(cursors.current_row, 0);
}

TEST_F(ResultsStubBlock, CellsAreMarkedUsedByACountLineOrACall)
{
    // "r<row>s<stub>=<used>" for rows 0 and 1 and both stubs; "-" where the cell does not exist.
    const auto used_flags = [] {
        std::string text;
        for (std::int32_t row = 0; row < 2; ++row)
            for (std::int32_t stub = 0; stub < 2; ++stub) {
                const stub_call_cell *cell = stub_call_cell_at(stub_call_table_row(row), stub);
                text += "r" + std::to_string(row) + "s" + std::to_string(stub) + "="
                    + (cell == nullptr ? std::string("-") : std::to_string(cell->used)) + " ";
            }
        return text;
    };
    const struct {
        const char *block;
        const char *used;
        std::string console = "";
    } cases[] = {
        { "T3\nM2 0\nV0 2 RA=T\nM0\n", "r0s0=0 r0s1=1 r1s0=- r1s1=- " },
        { "T3\nM1 3\nM0\n", "r0s0=1 r0s1=0 r1s0=- r1s1=- " },
        // A malformed count line still says the stub was met.
        { "T3\nM2 0\nV0 2 RA-T\nM0\n", "r0s0=0 r0s1=1 r1s0=- r1s1=- ", rio_syntax("2 RA-T") },
        { "T3\nM0\nM2 1\nV0 1 RA=T\nM0\n", "r0s0=- r0s1=- r1s0=0 r1s1=1 " },
        // Selecting a stub without a call, or a stub number that designates none, uses nothing.
        { "T3\nM1 0\nM0\n", "r0s0=- r0s1=- r1s0=- r1s1=- " },
        { "T3\nM7 1\nV0 1 RA=T\nM0\n", "r0s0=- r0s1=- r1s0=- r1s1=- " },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.block);
        next_case();
        drop_stub_call_rows(); // rows are kept for the run: each case starts without any
        EXPECT_EQ(read_rio(c.block), c.console);
        EXPECT_EQ(used_flags(), c.used);
    }
}

TEST_F(ResultsStubBlock, SecondExecutionOfAParameterIsCompared)
{
    run_state.strict_compare = true;
    open_results(RIO_CHANNEL, "T3\nM1 1\nV1 1 RA=T\nM0\n");
    open_results(RIO2_CHANNEL, "T3\nM1 1\nV1 2 RA=T\nM0\n");
    EXPECT_EQ(read_block(RIO_CHANNEL), "");
    EXPECT_EQ(read_block(RIO2_CHANNEL), "");
    const report_node *call = stub_call_cell_at(stub_call_table_row(0), 0)->call_list.first;
    EXPECT_EQ(exec_text(call->stubcal.parameters.first->exec[1]), "V- 2");
    EXPECT_EQ(counters_text(test), "correct=0 vars=1 checks=1 exceptions=0");
}

} // namespace

namespace
{

// Parameter lines before the block's first call with a number: reported with the line, nothing stored
// and nothing counted. Initial values in stub blocks are not kept, so an "N" line says nothing.
TEST_F(ResultsStubBlock, ParameterLinesBeforeAnyCallAreReported)
{
    const struct {
        const char *lines;
        std::string console;
    } cases[] = {
        { "M1 0\nV0 1 RA=T\nV1 4 RA=F\n", rio_syntax("V1 4 RA=F") },
        { "M1 0\nV0 1 RA=T\nA2 OK RA=T\n", rio_syntax("A2 OK RA=T") },
        { "M1 0\nV0 1 RA=T\nA2 BAD RA=F\n", rio_syntax("A2 BAD RA=F") },
        { "M3 1\nV1 4 RA=F\n", rio_syntax("V1 4 RA=F") },
        { "M1 0\nV0 1 RA=T\nN1 4\n", "" },
        // Once a call is chosen, the status word decides: "BAD RA=F" is accepted, "OK RA=F" is not.
        { "M1 1\nA2 BAD RA=F\n", "" },
        { "M1 1\nA2 OK RA=F\n", rio_syntax("A2 OK RA=F") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        next_case();
        EXPECT_EQ(read_rio(std::string("T3\n") + c.lines + "M0\n"), c.console);
        EXPECT_EQ(counters_text(test), "correct=1 vars=0 checks=0 exceptions=0");
        const stub_call_cell *cell = stub_call_cell_at(stub_call_table_row(0), 0);
        const report_node *call = cell != nullptr ? cell->call_list.first : nullptr;
        EXPECT_TRUE(call == nullptr || call->stubcal.parameters.first == nullptr
            || call->stubcal.parameters.first->whole_ok[0] == 0);
    }
}

// The table holds 1000 rows: the rows of further stub blocks are dropped with one warning, their
// lines with them, and what the kept rows hold is not touched.
TEST_F(ResultsStubBlock, StubBlocksPastTheTableAreDroppedWithOneWarning)
{
    std::string block = "T3\n";
    for (std::int32_t row = 0; row < STUB_CALL_ROWS + 5; ++row)
        block += "M1 0\nV0 1 RA=T\nM1 1\nV1 " + std::to_string(row) + " RA=F\nA2 OK RA=T\nM0\n";
    EXPECT_EQ(read_rio(block), bare_warning("DEBORDCASE", "make_stub_call_row"));
    EXPECT_EQ(counters_text(test),
        "correct=0 vars=" + std::to_string(STUB_CALL_ROWS) + " checks=" + std::to_string(STUB_CALL_ROWS)
            + " exceptions=0");
    stub_call_row *last = stub_call_table_row(STUB_CALL_ROWS - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->closed, 1);
    EXPECT_EQ(last->next, nullptr);
    const report_node *call = stub_call_cell_at(last, 0)->call_list.first;
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(exec_text(call->stubcal.parameters.first->exec[0]), "V- " + std::to_string(STUB_CALL_ROWS - 1));
    EXPECT_EQ(cursors.current_row, 0);
}

} // namespace
