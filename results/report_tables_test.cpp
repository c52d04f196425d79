/*
 * Tests the report tables through their public functions, with a fixture that resets the shared
 * tables around each test. Stubs and calls are made as bare nodes, put into the tables and checked
 * by index, by chain order and by how many nodes return to the free lists. Because the tables do
 * not own stubs, the fixture destroys them itself, while calls placed in rows are released by
 * clearing or dropping. Lists built outside the rows are released by the test that made them.
 */
#include "results/report_tables.h"

#include "results/report_test_support.h"

#include <gtest/gtest.h>

namespace
{

// Every test starts from a run's starting state and leaves it behind, stubs released.
class ReportTables : public testing::Test
{
protected:
    void SetUp() override { reset_report_tables(); }
    void TearDown() override
    {
        // The stubs are copied out first, because the reset empties the table without releasing
        // them and stub_at would then return null.
        std::vector<report_node *> made;
        for (std::int32_t i = 0; i < stub_count(); ++i)
            made.push_back(stub_at(i));
        reset_report_tables();
        for (report_node *stub : made)
            destroy_report_node(stub);
    }

    // Gives the stubs consecutive line numbers, matching how stub_index counts on from the first
    // one.
    static void add_stubs(std::int32_t first_number, std::int32_t count)
    {
        for (std::int32_t i = 0; i < count; ++i)
            add_stub(create_report_node(N_STUB), first_number + i);
    }

    // The caller owns the node until it is inserted into a row's cell; in a free-standing list it
    // has to be destroyed by hand.
    static report_node *call(std::int32_t number)
    {
        report_node *made = create_report_node(N_STUBCAL);
        made->stubcal.call_number = number;
        return made;
    }
};

// A cell as a row is made or cleared with: no calls, no expectations, no verdicts, an empty call list.
void expect_empty_cell(const stub_call_cell &cell)
{
    for (int e = 0; e < 2; ++e) {
        EXPECT_EQ(cell.calls[e], 0);
        EXPECT_EQ(cell.expected_calls[e], 0);
        EXPECT_EQ(cell.call_verdict[e], 0);
        EXPECT_EQ(cell.range_flag[e], 0);
    }
    EXPECT_EQ(cell.used, 0);
    EXPECT_EQ(cell.call_list.first, nullptr);
    EXPECT_EQ(cell.call_list.last, nullptr);
}

// Writes the numbers in list order, separated by blanks, so that one string comparison checks both
// order and content.
std::string call_numbers(const node_list<report_node> &calls)
{
    std::string text;
    for (const report_node *call = calls.first; call != nullptr; call = call->next)
        text += std::to_string(call->stubcal.call_number) + (call->next != nullptr ? " " : "");
    return text;
}

} // namespace

TEST_F(ReportTables, StubNumbersDesignateEntriesFromTheFirstStubNumber)
{
    EXPECT_EQ(stub_count(), 0);
    // With no stubs the first number is 0, so 1 gives index 1, which a count of 0 refuses.
    EXPECT_EQ(stub_index(1), -1);
    add_stubs(4, 3);
    EXPECT_EQ(stub_count(), 3);
    EXPECT_EQ(first_stub_number(), 4);
    // The stubs are numbered 4 to 6, so 3 and 7 are the nearest misses. The two 32-bit extremes
    // check that the subtraction does not overflow; the lowest is written as a difference because
    // its digits alone do not fit an int.
    const struct {
        std::int32_t number;
        std::int32_t index;
    } cases[] = { { 4, 0 }, { 6, 2 }, { 3, -1 }, { 7, -1 }, { -2147483647 - 1, -1 }, { 2147483647, -1 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(stub_index(c.number), c.index);
    }
    // File order, chained through next.
    EXPECT_EQ(stub_at(0)->next, stub_at(1));
    EXPECT_EQ(stub_at(1)->next, stub_at(2));
    EXPECT_EQ(stub_at(2)->next, nullptr);
    EXPECT_EQ(stub_at(3), nullptr);
    EXPECT_EQ(stub_at(-1), nullptr);
}

TEST_F(ReportTables, RowsAreMadeOnFirstUseWithOneEmptyCellPerStub)
{
    add_stubs(1, 2);
    EXPECT_EQ(stub_call_table_row(0), nullptr);
    // Row 1 comes first on purpose, so that row 0 must later link forward to it and row 2 must be
    // linked from behind.
    stub_call_row *row1 = make_stub_call_row(1);
    ASSERT_NE(row1, nullptr);
    // A second request returns the existing row instead of a fresh one, which would lose its
    // results.
    EXPECT_EQ(make_stub_call_row(1), row1);
    EXPECT_EQ(stub_call_table_row(1), row1);
    ASSERT_EQ(row1->cells.size(), 2u);
    expect_empty_cell(row1->cells[0]);
    EXPECT_EQ(row1->closed, 0);

    // Rows chain to their existing neighbours, whichever is made first.
    stub_call_row *row0 = make_stub_call_row(0);
    stub_call_row *row2 = make_stub_call_row(2);
    EXPECT_EQ(row0->next, row1);
    EXPECT_EQ(row1->next, row2);
    EXPECT_EQ(row2->next, nullptr);

    EXPECT_EQ(stub_call_cell_at(row1, 1), &row1->cells[1]);
    // Two stubs give cells 0 and 1, so 2 is the first index outside.
    EXPECT_EQ(stub_call_cell_at(row1, 2), nullptr);
    EXPECT_EQ(stub_call_cell_at(row1, -1), nullptr);
    EXPECT_EQ(stub_call_cell_at(nullptr, 0), nullptr);
}

TEST_F(ReportTables, RowsBeyondTheTableAreRefusedOnceUntilTheNextClearing)
{
    add_stubs(1, 1);
    // The last valid row, 999, is accepted; the refusals start one above it.
    EXPECT_NE(make_stub_call_row(STUB_CALL_ROWS - 1), nullptr);
    // The text appears once although three rows are refused, because the first refusal sets the
    // flag that silences the others.
    const char *refused = "Kovrin-W-DEBORDCASE,   make_stub_call_row\n";
    EXPECT_EQ(console_of([] {
        EXPECT_EQ(make_stub_call_row(STUB_CALL_ROWS), nullptr);
        EXPECT_EQ(make_stub_call_row(STUB_CALL_ROWS + 5), nullptr);
        EXPECT_EQ(make_stub_call_row(-1), nullptr);
    }),
        refused);
    EXPECT_EQ(stub_call_table_row(STUB_CALL_ROWS), nullptr);
    clear_stub_call_table();
    // Clearing took the flag back, so the same refusal warns again.
    EXPECT_EQ(console_of([] { make_stub_call_row(STUB_CALL_ROWS); }), refused);
}

TEST_F(ReportTables, ClearingEmptiesEveryRowAndSetsTheStubCursorBack)
{
    add_stubs(1, 2);
    // Rows 0 and 2 hold results; row 1 was never made (a stub block that stored nothing).
    for (std::int32_t r : { 0, 2 }) {
        stub_call_row *row = make_stub_call_row(r);
        row->closed = 1;
        stub_call_cell &cell = row->cells[1];
        // Every field gets a value other than its cleared one, so a field left out of the clearing
        // would fail expect_empty_cell.
        cell.calls[0] = cell.calls[1] = 3;
        cell.expected_calls[0] = cell.expected_calls[1] = -2;
        cell.call_verdict[0] = cell.call_verdict[1] = 1;
        cell.range_flag[0] = cell.range_flag[1] = 1;
        cell.used = 1;
        report_node *first_call = call(1);
        // A call with a parameter value tree holding a note: all of it goes back to the free lists.
        rio_node *tree = create_rio_node(N_RIO_TERMINAL);
        tree->key = 1;
        append_node(tree->exec[0].notes, create_rio_node(N_RIO_COMMENT));
        insert_by_key(first_call->stubcal.parameters, tree);
        insert_stub_call(cell.call_list, first_call);
        insert_stub_call(cell.call_list, call(2));
    }
    // The cursor is moved off its starting values, and `current_call` points at a call that the
    // clearing is about to release.
    cursors.current_stub_index = 1;
    cursors.current_row = 3;
    cursors.current_call = stub_call_table_row(0)->cells[1].call_list.first;

    // Counted just before the clearing, so the differences below are exactly what it released.
    const std::size_t report_waiting = free_report_node_count();
    const std::size_t rio_waiting = free_rio_node_count();
    clear_stub_call_table();
    // Two rows with two calls each give back four report nodes. Each row's first call also holds a
    // terminal and its note, which gives four value nodes.
    EXPECT_EQ(free_report_node_count(), report_waiting + 4);
    EXPECT_EQ(free_rio_node_count(), rio_waiting + 4);
    for (std::int32_t r : { 0, 2 }) {
        SCOPED_TRACE(r);
        stub_call_row *row = stub_call_table_row(r);
        ASSERT_NE(row, nullptr); // rows are cleared, not released
        EXPECT_EQ(row->closed, 0);
        for (const stub_call_cell &cell : row->cells)
            expect_empty_cell(cell);
    }
    EXPECT_EQ(stub_call_table_row(1), nullptr);
    EXPECT_EQ(cursors.current_stub_index, -1);
    EXPECT_EQ(cursors.current_row, 0);
    EXPECT_EQ(cursors.current_call, nullptr);
}

TEST_F(ReportTables, DroppingRowsReleasesTheirCalls)
{
    add_stubs(1, 1);
    // One call in one row, so dropping must return exactly one node to the free list.
    insert_stub_call(make_stub_call_row(0)->cells[0].call_list, call(4));
    const std::size_t waiting = free_report_node_count();
    drop_stub_call_rows();
    EXPECT_EQ(stub_call_table_row(0), nullptr);
    EXPECT_EQ(free_report_node_count(), waiting + 1);
    // A row made afterwards has one cell per stub of the table as it is then.
    add_stubs(2, 2);
    // The table held one stub when the first row was made and holds three now. Three cells show
    // that the row was built anew rather than reused.
    EXPECT_EQ(make_stub_call_row(0)->cells.size(), 3u);
}

TEST_F(ReportTables, CallListsStayInAscendingCallOrderWithoutDuplicates)
{
    // Covers arrival in order, out of order, with repeats and with nothing at all. In the third
    // case the first 5 is stored, the second is found and skipped, 1 goes in front, and the last 5
    // is found again.
    const struct {
        std::initializer_list<std::int32_t> calls;
        const char *expected;
    } cases[] = {
        { { 1, 2, 3 }, "1 2 3" },
        { { 3, 1, 2 }, "1 2 3" },
        { { 5, 5, 1, 5 }, "1 5" },
        { {}, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        node_list<report_node> calls;
        // The reader's way: look for the call, make it only when it is missing.
        for (std::int32_t number : c.calls) {
            report_node *before = nullptr;
            if (find_stub_call(calls, number, &before) == nullptr)
                insert_stub_call(calls, call(number));
        }
        EXPECT_EQ(call_numbers(calls), c.expected);
        for (report_node *node = calls.first; node != nullptr;) {
            // Read before the node is destroyed, since its `next` can no longer be relied on
            // afterwards.
            report_node *following = node->next;
            destroy_report_node(node);
            node = following;
        }
    }
}

TEST_F(ReportTables, FindStubCallGivesThePredecessor)
{
    node_list<report_node> calls;
    report_node *c2 = call(2);
    report_node *c7 = call(7);
    // 7 goes in before 2, so the second insertion takes the path for the front of the list.
    insert_stub_call(calls, c7);
    insert_stub_call(calls, c2);
    // Number 9 lies above the last call and takes the shortcut at the tail; the others scan from
    // the front. Of the misses, 1 belongs at the front and 5 between the two calls.
    const struct {
        std::int32_t number;
        report_node *found;
        report_node *predecessor;
    } cases[] = { { 2, c2, nullptr }, { 7, c7, c2 }, { 1, nullptr, nullptr }, { 5, nullptr, c2 }, { 9, nullptr, c7 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        // Starts as a non-null node, so a null predecessor is seen only if the function really
        // writes it.
        report_node *before = c7;
        EXPECT_EQ(find_stub_call(calls, c.number, &before), c.found);
        EXPECT_EQ(before, c.predecessor);
    }
    // Inserting 2 ahead of 7 must leave the end of the list alone.
    EXPECT_EQ(calls.last, c7);
    destroy_report_node(c2);
    destroy_report_node(c7);
}

TEST_F(ReportTables, PositionTableStartsUnknownAndIsBounded)
{
    for (std::int32_t i = 0; i < POSITION_TABLE_SIZE; ++i)
        EXPECT_EQ(position_entry(i), (ptu_position { -1, -1 }));
    EXPECT_TRUE(set_position_entry(7, { 1, 12 }));
    EXPECT_TRUE(set_position_entry(0, { 3, 4 }));
    // 8 is the first index past the table; refused writes must leave the entries at 7 and 0 as
    // set.
    EXPECT_FALSE(set_position_entry(8, { 5, 5 }));
    EXPECT_FALSE(set_position_entry(-1, { 5, 5 }));
    EXPECT_EQ(position_entry(7), (ptu_position { 1, 12 }));
    EXPECT_EQ(position_entry(0), (ptu_position { 3, 4 }));
    // An index outside the table answers with UNSET_POS instead of reading an entry.
    EXPECT_EQ(position_entry(8), (ptu_position { UNSET_POS, UNSET_POS }));
    reset_position_table();
    EXPECT_EQ(position_entry(7), (ptu_position { -1, -1 }));
}

TEST_F(ReportTables, IncludeTableKeepsNumbersZeroToNineHundredNinetyNine)
{
    EXPECT_EQ(include_highest_number(), -1);
    const symbol a = intern("a.ptu");
    const symbol b = intern("b.ptu");
    EXPECT_TRUE(set_include_entry(5, a));
    // The smaller number comes second, to show that the highest is a maximum and not the latest
    // number stored.
    EXPECT_TRUE(set_include_entry(2, b));
    EXPECT_EQ(include_highest_number(), 5);
    EXPECT_TRUE(set_include_entry(999, b));
    EXPECT_FALSE(set_include_entry(1000, a));
    EXPECT_FALSE(set_include_entry(-1, a));
    // The refused 1000 must not raise the highest number, which stays at 999.
    EXPECT_EQ(include_highest_number(), 999);
    EXPECT_EQ(include_entry(5), a);
    EXPECT_EQ(include_entry(2), b);
    // 3 is a valid number below the highest that was not stored, so it reads as null like one
    // outside the table.
    EXPECT_EQ(include_entry(3), nullptr);
    EXPECT_EQ(include_entry(1000), nullptr);
    EXPECT_TRUE(set_include_entry(5, b)); // a later line replaces an entry
    EXPECT_EQ(include_entry(5), b);
}

TEST_F(ReportTables, InsertTableHoldsAThousandEntriesInOrder)
{
    const symbol x = intern("x");
    const symbol y = intern("y");
    EXPECT_EQ(insert_entry_count(), 0);
    EXPECT_EQ(insert_entry_at(0), nullptr);
    // The first entry differs from all later ones and has a null middle text, so the checks below
    // show both that order is kept and that a null text is stored as it is.
    EXPECT_TRUE(add_insert_entry(x, nullptr, y));
    // Starts at 1 because one entry is already in; 999 more fill the table to exactly 1000.
    for (std::int32_t i = 1; i < INSERT_TABLE_SIZE; ++i)
        ASSERT_TRUE(add_insert_entry(y, y, y));
    // The entry after the last free place is refused, and the count checked next must not move.
    EXPECT_FALSE(add_insert_entry(x, x, x));
    EXPECT_EQ(insert_entry_count(), INSERT_TABLE_SIZE);
    const insert_entry *first = insert_entry_at(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->texts[0], x);
    EXPECT_EQ(first->texts[1], nullptr);
    EXPECT_EQ(first->texts[2], y);
    EXPECT_EQ(insert_entry_at(INSERT_TABLE_SIZE - 1)->texts[0], y);
    EXPECT_EQ(insert_entry_at(INSERT_TABLE_SIZE), nullptr);
}

TEST_F(ReportTables, CursorsStartEmptyWithTheirCounters)
{
    report_node *element = create_report_node(N_ELEMENT);
    // Several cursors share one element and the counters get values unlike their starting ones, so
    // the reset has something to undo.
    cursors.current_element = cursors.header = cursors.comment_owners[2] = element;
    cursors.last_variable_number = 12;
    cursors.last_was_initialisation = 1;
    cursors.element_counter = 4;
    cursors.current_stub_index = 2;
    cursors.current_row = 9;
    cursors.varline_hint.varline = element;
    reset_reader_cursors();
    const reader_cursors &c = cursors;
    for (report_node *node : { c.header, c.current_service, c.current_test, c.current_element, c.current_environment,
             c.current_stub, c.pending_repeat, c.last_node, c.comment_owners[0], c.comment_owners[1],
             c.comment_owners[2], c.exception_element, c.current_call, c.varline_hint.varline })
        EXPECT_EQ(node, nullptr);
    EXPECT_EQ(c.last_terminal, nullptr);
    EXPECT_EQ(c.element_hint.element, nullptr);
    EXPECT_EQ(c.last_variable_number, -1);
    EXPECT_EQ(c.last_was_initialisation, 0);
    // This counter starts at 1, unlike the variable number and the stub index, which start at -1.
    EXPECT_EQ(c.element_counter, 1);
    EXPECT_EQ(c.current_stub_index, -1);
    EXPECT_EQ(c.current_row, 0);
    // The reset only forgets the pointers, so the element is still alive and has to be destroyed
    // here.
    destroy_report_node(element);
}
