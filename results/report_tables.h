// The tables beside the results tree (stubs, stub calls, positions, includes, inserts) and the cursors
// of the readers that fill the tree.
#pragma once

#include "results/report_cursors.h"
#include "results/report_tree.h"

#include <cstdint>
#include <vector>

// ---- Stub table: the N_STUB nodes of the MDT file in file order.

/// Empties the stub table (the stubs themselves are kept).
void clear_stub_table();

/// Appends `stub`, chaining it after the previous stub through `next`; the line number of the first
/// stub becomes the first stub number.
void add_stub(report_node *stub, std::int32_t line_number);

[[nodiscard]] std::int32_t stub_count();
[[nodiscard]] std::int32_t first_stub_number();

/// Entry `index` (0 for the first stub), or null outside 0 ... stub_count() - 1.
[[nodiscard]] report_node *stub_at(std::int32_t index);

/// The entry index that stub number `stub_number` designates, or -1 when it designates none.
[[nodiscard]] std::int32_t stub_index(std::int32_t stub_number);

// ---- Stub call table: row r collects the stub results of element r + 1 of the current execution.

constexpr std::int32_t STUB_CALL_ROWS = 1000;

struct stub_call_cell {
    std::int32_t calls[2]; ///< obtained number of calls, per execution
    std::int32_t expected_calls[2]; ///< minimum of the range, obtained count when passed, -2 when failed
    std::int32_t call_verdict[2]; ///< 1 when the call count check passed
    node_list<report_node> call_list; ///< N_STUBCAL nodes in ascending call_number order, no duplicates
    std::int32_t range_flag[2]; ///< 1 when minimum and maximum differ
    /// 1 once the results gave this cell a call count line or a stub call in the execution being read:
    /// only such cells have a stub image, so that an element shows the stubs it used and nothing of an
    /// earlier execution or test.
    std::int32_t used;
};

struct stub_call_row {
    stub_call_row *next; ///< the following row
    std::int32_t closed; ///< the stub block of this row has ended
    std::vector<stub_call_cell> cells; ///< one per stub of the stub table when the row was made
};

/// Row `row`, or null when it does not exist or lies outside 0 ... STUB_CALL_ROWS - 1.
[[nodiscard]] stub_call_row *stub_call_table_row(std::int32_t row);

/// Row `row`, made when missing: every cell zero and empty, one per stub, `closed` 0, chained between
/// its existing neighbours. Rows are kept for the rest of the run. A row outside 0 ... STUB_CALL_ROWS - 1
/// gives null, with the warning DEBORDCASE "make_stub_call_row" once until the next clearing (the stub
/// results of such elements are not kept).
stub_call_row *make_stub_call_row(std::int32_t row);

/// The cell of stub entry `index` in `row`, or null for a null row or an index outside its cells.
[[nodiscard]] stub_call_cell *stub_call_cell_at(stub_call_row *row, std::int32_t index);

/// The clearing at each new element and after each execution: every existing row gets zero counts,
/// verdicts, expected counts, range flags and `used`, `closed` 0 and empty call lists, whose N_STUBCAL nodes are
/// released with their parameter value trees; then the stub cursor is set back (current stub index -1, current row 0,
/// no call).
void clear_stub_call_table();

/// Releases every row (their calls as in clear_stub_call_table): a newly loaded MDT file starts without
/// rows.
void drop_stub_call_rows();

/// The N_STUBCAL with `call_number` in a call list, or null; `predecessor` (when given) receives the
/// node before it, or when none is found the last call with a smaller number (null for the front).
/// Constant time for a number above the last one.
report_node *find_stub_call(
    const node_list<report_node> &call_list, std::int32_t call_number, report_node **predecessor);

/// Inserts `call` before the first call whose number is not smaller. A null call changes nothing.
void insert_stub_call(node_list<report_node> &call_list, report_node *call);

// ---- Position table: entries 2 ... 7 come from the lines "E12" ... "E17".

constexpr std::int32_t POSITION_TABLE_SIZE = 8;

/// All sixteen numbers -1 (also before the first reset).
void reset_position_table();

/// Sets entry `index`; false (nothing set) outside 0 ... POSITION_TABLE_SIZE - 1.
[[nodiscard]] bool set_position_entry(std::int32_t index, ptu_position position);

/// Entry `index`; (UNSET_POS, UNSET_POS) outside the table.
[[nodiscard]] ptu_position position_entry(std::int32_t index);

// ---- Include table: file names by include number 0 ... 999, and the highest number stored.

constexpr std::int32_t INCLUDE_TABLE_SIZE = 1000;

/// Stores `file` as entry `number`. A number outside 0 ... INCLUDE_TABLE_SIZE - 1 is refused (false):
/// nothing is stored and the highest number does not change; the caller reports it.
[[nodiscard]] bool set_include_entry(std::int32_t number, symbol file);

/// Entry `number`, null when it has no text or lies outside the table.
[[nodiscard]] symbol include_entry(std::int32_t number);

/// The highest number stored so far, -1 while the table is empty.
[[nodiscard]] std::int32_t include_highest_number();

// ---- Insert table: entries of three texts appended by "I" lines.

constexpr std::int32_t INSERT_TABLE_SIZE = 1000;

struct insert_entry {
    symbol texts[3];
};

/// Appends an entry; when the table already holds INSERT_TABLE_SIZE entries the entry is refused
/// (false) and the caller reports it.
[[nodiscard]] bool add_insert_entry(symbol first, symbol second, symbol third);

[[nodiscard]] std::int32_t insert_entry_count();

/// Entry `index` in order of arrival, or null outside 0 ... insert_entry_count() - 1.
[[nodiscard]] const insert_entry *insert_entry_at(std::int32_t index);

/// A run's starting state for all of the above: no stubs, no rows, positions -1, empty include and
/// insert tables, cursors at their starting values. Of the tree only the stub calls held by the rows
/// are released.
void reset_report_tables();
