/*
 * Keeps one program-wide set of lookup tables in file-level variables, reached through the
 * functions below by index or number. Stubs are entered first, because a new row of the stub call
 * table takes its number of cells from the stub table. The rows then collect calls, which are
 * looked up by number and inserted in ascending order. Rows own their calls and the value trees
 * below them, while the stub table only points at its nodes. An index outside a table gives null,
 * false or a fallback value.
 */
#include "results/report_tables.h"

#include "diagnostics/ferror.h"

#include <algorithm>
#include <array>
#include <memory>

namespace
{

// Pointers only: emptying this vector leaves the nodes alive, so their release is up to whoever
// holds them.
std::vector<report_node *> stubs;
std::int32_t first_stub = 0;

// Each row is allocated on its own, so the raw pointers handed out and the `next` links stay valid
// until the rows are dropped.
std::array<std::unique_ptr<stub_call_row>, STUB_CALL_ROWS> call_rows;
// Highest row index made since the rows were last dropped: clearing looks at rows up to it only, so a
// new element costs what the previous ones used, not the whole table.
std::int32_t highest_row = -1;
// Limits the overflow warning to one until the rows are cleared or dropped.
bool row_overflow_reported = false;

constexpr ptu_position unknown_position { -1, -1 };
// Filled while the program starts, so that entries read as unknown even when no reset has run yet.
std::array<ptu_position, POSITION_TABLE_SIZE> positions = [] {
    std::array<ptu_position, POSITION_TABLE_SIZE> table;
    table.fill(unknown_position);
    return table;
}();

std::array<symbol, INCLUDE_TABLE_SIZE> includes {};
std::int32_t highest_include = -1;

std::vector<insert_entry> inserts;

// Releases a parameter value tree with everything it holds; a node found already released is left
// alone (with the release's own warning), so that a damaged tree cannot be released twice.
void release_value_tree(rio_node *root)
{
    // An explicit stack replaces recursion, so the depth of nested records and arrays does not
    // load the call stack. Only children are pushed, not the root's own `next`; release_calls
    // walks those siblings.
    std::vector<rio_node *> pending { root };
    while (!pending.empty()) {
        rio_node *node = pending.back();
        pending.pop_back();
        // Absent children, such as the leading part of a record without one, are pushed as null
        // and dropped here.
        if (node == nullptr)
            continue;
        if (node->nature == N_RIO_FREED) {
            destroy_rio_node(node);
            continue;
        }
        switch (node->nature) {
        case N_RIO_TERMINAL:
            // Notes hang on each execution's block, so all blocks have to be visited.
            for (exec_block &block : node->exec)
                for (rio_node *note = block.notes.first; note != nullptr; note = note->next)
                    pending.push_back(note);
            break;
        case N_RIO_RECORD:
            pending.push_back(node->leading_part);
            for (rio_node *field = node->fields.first; field != nullptr; field = field->next)
                pending.push_back(field);
            break;
        case N_RIO_ARRAY_DESC:
            for (rio_node *element = node->element; element != nullptr; element = element->next)
                pending.push_back(element);
            break;
        case N_RIO_ARRAY_ELEM:
            pending.push_back(node->value);
            break;
        // Nothing is followed below these kinds; only the node itself is released.
        case N_RIO_COMMENT:
        case N_RIO_REQUIREMENT:
        case N_RIO_OPT:
        case N_RIO_FREED:
        case N_RIO_REPEAT:
        case N_RIO_EXCEPTION:
            break;
        }
        // The children were collected first: releasing reuses `next`.
        destroy_rio_node(node);
    }
}

void release_calls(node_list<report_node> &call_list)
{
    report_node *call = call_list.first;
    while (call != nullptr) {
        report_node *following = call->next;
        if (call->kind == N_STUBCAL) {
            rio_node *tree = call->stubcal.parameters.first;
            while (tree != nullptr) {
                // Read before the release, which reuses `next`.
                rio_node *next_tree = tree->next;
                release_value_tree(tree);
                tree = next_tree;
            }
        }
        destroy_report_node(call);
        call = following;
    }
    // The nodes are gone, so the list must not keep pointing at them.
    call_list = {};
}

// Empties the cells but keeps the row, its cell count and its `next` link, so the chain of rows
// survives a clearing.
void clear_row(stub_call_row &row)
{
    for (stub_call_cell &cell : row.cells) {
        // Must come before the assignment below, which would otherwise lose the only pointers to
        // the calls.
        release_calls(cell.call_list);
        cell = stub_call_cell {};
    }
    row.closed = 0;
}

} // namespace

void clear_stub_table()
{
    stubs.clear();
    first_stub = 0;
}

void add_stub(report_node *stub, std::int32_t line_number)
{
    if (stub == nullptr)
        return;
    // Only the first line number is kept; the numbers of later stubs are taken to follow it one by
    // one, which is what stub_index computes with.
    if (stubs.empty())
        first_stub = line_number;
    else
        stubs.back()->next = stub;
    stubs.push_back(stub);
}

std::int32_t stub_count() { return std::int32_t(stubs.size()); }

std::int32_t first_stub_number() { return first_stub; }

report_node *stub_at(std::int32_t index)
{
    return index >= 0 && index < stub_count() ? stubs[std::size_t(index)] : nullptr;
}

std::int32_t stub_index(std::int32_t stub_number)
{
    // Subtracted in 64 bits, since a very low stub number minus `first_stub` would overflow 32
    // bits. With a first stub of 4 and three stubs, 6 gives index 2 and 7 gives 3, which is
    // outside.
    const std::int64_t index = std::int64_t(stub_number) - first_stub;
    return index >= 0 && index < stub_count() ? std::int32_t(index) : -1;
}

stub_call_row *stub_call_table_row(std::int32_t row)
{
    return row >= 0 && row < STUB_CALL_ROWS ? call_rows[std::size_t(row)].get() : nullptr;
}

stub_call_row *make_stub_call_row(std::int32_t row)
{
    if (row < 0 || row >= STUB_CALL_ROWS) {
        if (!row_overflow_reported) {
            row_overflow_reported = true;
            msg_warning("DEBORDCASE", "make_stub_call_row");
        }
        return nullptr;
    }
    std::unique_ptr<stub_call_row> &slot = call_rows[std::size_t(row)];
    if (!slot) {
        slot = std::make_unique<stub_call_row>();
        // The cell count is fixed here: stubs added later get no cell in this row, and
        // stub_call_cell_at returns null for them.
        slot->cells.assign(stubs.size(), stub_call_cell {});
        // Rows can be made in any order, so both neighbours are linked. Making row 1, then 0, then
        // 2 still gives the chain 0, 1, 2.
        if (row > 0 && call_rows[std::size_t(row - 1)])
            call_rows[std::size_t(row - 1)]->next = slot.get();
        if (row + 1 < STUB_CALL_ROWS && call_rows[std::size_t(row + 1)])
            slot->next = call_rows[std::size_t(row + 1)].get();
        // Clearing and dropping stop at this index, so a row missed here would keep its calls.
        highest_row = std::max(highest_row, row);
    }
    return slot.get();
}

stub_call_cell *stub_call_cell_at(stub_call_row *row, std::int32_t index)
{
    if (row == nullptr || index < 0 || std::size_t(index) >= row->cells.size())
        return nullptr;
    return &row->cells[std::size_t(index)];
}

// Every existing row is cleared, also one behind a row that was never made (a stub block that stored
// nothing still moves the current row on): stopping at the first missing row would carry the later
// rows' results into the next element.
void clear_stub_call_table()
{
    for (std::int32_t row = 0; row <= highest_row; ++row)
        if (stub_call_row *existing = call_rows[std::size_t(row)].get())
            clear_row(*existing);
    row_overflow_reported = false;
    // The cursor goes back together with the rows, because `current_call` may point at a call just
    // released.
    cursors.current_stub_index = -1;
    cursors.current_row = 0;
    cursors.current_call = nullptr;
}

void drop_stub_call_rows()
{
    for (std::int32_t row = 0; row <= highest_row; ++row) {
        if (stub_call_row *existing = call_rows[std::size_t(row)].get()) {
            // Calls are released by hand first: destroying the row frees its cells but not the
            // nodes their lists point to.
            for (stub_call_cell &cell : existing->cells)
                release_calls(cell.call_list);
            call_rows[std::size_t(row)].reset();
        }
    }
    highest_row = -1;
    row_overflow_reported = false;
}

report_node *find_stub_call(
    const node_list<report_node> &call_list, std::int32_t call_number, report_node **predecessor)
{
    report_node *before = nullptr;
    report_node *found = nullptr;
    // Walks on from `last` to the real end, so a list whose `last` is unset or lags behind still
    // gives the right tail.
    report_node *tail = call_list.last != nullptr ? call_list.last : call_list.first;
    while (tail != nullptr && tail->next != nullptr)
        tail = tail->next;
    // Results mostly arriving in ascending order would end here without a scan. With calls 2 and
    // 7, number 9 gives predecessor 7 and no match.
    if (tail != nullptr && tail->stubcal.call_number < call_number) {
        before = tail;
    } else {
        for (report_node *call = call_list.first; call != nullptr; call = call->next) {
            // The list ascends, so the first number not below the wanted one settles the search.
            // With calls 2 and 7, number 5 stops at 7 and leaves 2 as predecessor.
            if (call->stubcal.call_number >= call_number) {
                if (call->stubcal.call_number == call_number)
                    found = call;
                break;
            }
            before = call;
        }
    }
    if (predecessor != nullptr)
        *predecessor = before;
    return found;
}

// Does not reject duplicates: an equal number would be placed in front of the existing one.
// Callers keep the list unique by asking find_stub_call first.
void insert_stub_call(node_list<report_node> &call_list, report_node *call)
{
    if (call == nullptr)
        return;
    report_node *before = nullptr;
    find_stub_call(call_list, call->stubcal.call_number, &before);
    // No predecessor means the front; in an empty list this is null, so the call becomes both
    // first and last.
    report_node *after = before != nullptr ? before->next : call_list.first;
    call->next = after;
    if (before != nullptr)
        before->next = call;
    else
        call_list.first = call;
    if (after == nullptr)
        call_list.last = call;
}

void reset_position_table() { positions.fill(unknown_position); }

bool set_position_entry(std::int32_t index, ptu_position position)
{
    if (index < 0 || index >= POSITION_TABLE_SIZE)
        return false;
    positions[std::size_t(index)] = position;
    return true;
}

ptu_position position_entry(std::int32_t index)
{
    if (index < 0 || index >= POSITION_TABLE_SIZE)
        return { UNSET_POS, UNSET_POS };
    return positions[std::size_t(index)];
}

bool set_include_entry(std::int32_t number, symbol file)
{
    if (number < 0 || number >= INCLUDE_TABLE_SIZE)
        return false;
    includes[std::size_t(number)] = file;
    // Numbers may arrive in any order: storing 5 and then 2 leaves the highest at 5.
    highest_include = std::max(highest_include, number);
    return true;
}

symbol include_entry(std::int32_t number)
{
    return number >= 0 && number < INCLUDE_TABLE_SIZE ? includes[std::size_t(number)] : nullptr;
}

std::int32_t include_highest_number() { return highest_include; }

bool add_insert_entry(symbol first, symbol second, symbol third)
{
    if (inserts.size() >= std::size_t(INSERT_TABLE_SIZE))
        return false;
    inserts.push_back({ { first, second, third } });
    return true;
}

std::int32_t insert_entry_count() { return std::int32_t(inserts.size()); }

// The pointer goes into a vector, so a later add_insert_entry may invalidate it.
const insert_entry *insert_entry_at(std::int32_t index)
{
    return index >= 0 && index < insert_entry_count() ? &inserts[std::size_t(index)] : nullptr;
}

void reset_report_tables()
{
    clear_stub_table();
    drop_stub_call_rows();
    reset_position_table();
    includes.fill(nullptr);
    highest_include = -1;
    inserts.clear();
    reset_reader_cursors();
}
