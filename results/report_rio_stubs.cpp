#include "results/report_rio_stubs.h"

#include "diagnostics/ferror.h"
#include "results/report_cursors.h"
#include "results/report_rio_values.h"
#include "results/report_tables.h"
#include "results/report_values.h"
#include "results/report_verdicts.h"
#include "types/ddt.h"
#include "types/mstrin.h"
#include "types/pass_texts.h"

#include <cctype>

namespace
{

// The number the leading digits of `text` form, 0 when it does not start with a digit; a number too
// large for 32 bits stops at the limit.
std::int32_t leading_digits(std::string_view text)
{
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text.front())) == 0)
        return 0;
    return leading_integer(text);
}

stub_call_cell *current_cell()
{
    return stub_call_cell_at(make_stub_call_row(cursors.current_row), cursors.current_stub_index);
}

// Parameter k of the current stub, or null after the warning STXERRRIO with the line.
report_node *current_parameter(std::string_view line, int parameter)
{
    report_node *found = kth_node(stub_at(cursors.current_stub_index)->stub.parameters, parameter);
    if (found == nullptr || found->kind != N_VARLINE) {
        msg_warning("STXERRRIO", line);
        return nullptr;
    }
    return found;
}

// The value tree of parameter `number` in the current call, made from the parameter's type when the call
// has none yet (null when the type gives no tree).
rio_node *parameter_tree(report_node *parameter, int number)
{
    node_list<rio_node> &trees = cursors.current_call->stubcal.parameters;
    if (rio_node *tree = find_by_key(trees, number, nullptr))
        return tree;
    rio_node *tree = copy_tdc_tree_into_rio(ddt_type(parameter->varline.type_index));
    if (tree != nullptr) {
        tree->key = number;
        insert_by_key(trees, tree);
    }
    return tree;
}

bool has_current_call() { return stub_at(cursors.current_stub_index) != nullptr && cursors.current_call != nullptr; }

// A parameter line before any call of the block has no call to go to: it is reported, since the
// block lost a result (its "M" line named no stub, or call 0, or is missing).
bool has_call_for(std::string_view line)
{
    if (has_current_call())
        return true;
    // A row past the table's end was dropped with its own warning; its lines go with it.
    if (cursors.current_row >= STUB_CALL_ROWS && stub_at(cursors.current_stub_index) != nullptr)
        return false;
    msg_warning("STXERRRIO", line);
    return false;
}

void count_failed_parameter(report_node *parameter)
{
    if (report_node *test = cursors.current_test) {
        test->test.correct = 0;
        ++test->test.incorrect_variables;
        ++test->test.incorrect_checks;
    }
    parameter->varline.incorrect = 1;
}

// The parameter line `parameter` of the current call's stub, and the node the line's path leads to in
// the call's value tree of that parameter. False when the line is done with: no such parameter, or a
// path that has no place in the tree.
bool locate_parameter_value(std::string_view line, int parameter, report_node *&varline, rio_node *&node)
{
    varline = current_parameter(line, parameter);
    if (varline == nullptr)
        return false;
    bool ignore_line = false;
    node = search_current_rio_instance(parameter_tree(varline, parameter), line, ignore_line);
    return !ignore_line;
}

} // namespace

void select_stub_call(const classified_view &classified)
{
    cursors.current_call = nullptr;
    // A number that designates no stub leaves none selected, so that its lines cannot land in the
    // stub of an earlier block.
    cursors.current_stub_index = stub_index(classified.number);
    const std::int32_t call = leading_digits(classified.rest);
    if (call == 0 || cursors.current_stub_index < 0)
        return;
    stub_call_cell *cell = current_cell();
    if (cell == nullptr)
        return;
    cell->used = 1;
    report_node *found = find_stub_call(cell->call_list, call, nullptr);
    if (found == nullptr) {
        found = create_report_node(N_STUBCAL);
        found->stubcal.call_number = call;
        insert_stub_call(cell->call_list, found);
    }
    cursors.current_call = found;
}

void end_stub_block()
{
    cursors.current_stub_index = -1;
    cursors.current_call = nullptr;
    if (stub_call_row *row = stub_call_table_row(cursors.current_row))
        row->closed = 1;
    // Past the table's last row every further row is refused alike, so the count need not go on.
    if (cursors.current_row < STUB_CALL_ROWS)
        ++cursors.current_row;
}

void save_rio_call_count_line(std::string_view rest, int execution)
{
    if (cursors.current_stub_index < 0 || execution < 1 || execution > 2)
        return;
    stub_call_cell *cell = current_cell();
    if (cell == nullptr)
        return;
    // The stub was met in this execution even when its line turns out malformed: it gets its image.
    cell->used = 1;
    const size_t e = size_t(execution - 1);
    cell->range_flag[e] = 0;
    const size_t ra = find_word(rest, " RA=");
    if (ra == std::string_view::npos) {
        msg_warning("STXERRRIO", rest);
        return;
    }
    cell->calls[e] = leading_digits(rest.substr(0, ra));
    const std::string_view after = rest.substr(ra + 4);
    switch (after.empty() ? '\0' : after.front()) {
    case '0':
    case 'F':
    case 'f':
        cell->call_verdict[e] = 0;
        break;
    case '1':
    case 'T':
    case 't':
        cell->call_verdict[e] = 1;
        break;
    default:
        break;
    }
    const size_t mi = find_word(after, " MI=");
    if (mi != std::string_view::npos) {
        const std::string_view bounds = after.substr(mi + 4);
        const size_t ma = find_word(bounds, " MA=");
        if (ma == std::string_view::npos) {
            msg_warning("STXERRRIO", rest);
            return;
        }
        const std::int32_t min = leading_digits(trim(bounds.substr(0, ma)));
        const std::int32_t max = leading_digits(trim(bounds.substr(ma + 4)));
        cell->expected_calls[e] = min;
        cell->range_flag[e] = min != max ? 1 : 0;
    } else {
        cell->expected_calls[e] = cell->call_verdict[e] == 1 ? cell->calls[e] : -2;
    }
    if (cell->call_verdict[e] == 0 && cursors.current_test != nullptr)
        cursors.current_test->test.correct = 0;
}

void save_rio_param_line_into_tdc(std::string_view line, int parameter, bool initialisation, int execution)
{
    if (execution < 1 || execution > 2 || !has_call_for(line))
        return;
    const size_t blank = find_char(line, ' ');
    if (blank == std::string_view::npos) {
        msg_warning("STXERRRIO", line);
        return;
    }
    report_node *varline = nullptr;
    rio_node *node = nullptr;
    if (!locate_parameter_value(line, parameter, varline, node))
        return;
    if (node == nullptr || node->nature != N_RIO_TERMINAL) {
        msg_warning("INTERNERR", "save_rio_param_line_into_tdc");
        return;
    }
    exec_block &block = node->exec[execution - 1];
    const std::string_view value = line.substr(blank + 1);
    if (initialisation) {
        block.flags |= VALUED;
        block.init_value = pass_intern(value);
        return;
    }
    verdict_text parts;
    const verdict_parse parsed = parse_verdict_text(value, parts);
    if (parsed == verdict_parse::no_verdict) {
        msg_warning("STXERRRIO", line);
        return;
    }
    if (store_verdict(line, node, execution, parts, parsed) == stored_verdict::failed)
        count_failed_parameter(varline);
}

void save_rio_array_param_line_into_tdc(std::string_view line, int parameter, int execution)
{
    if (execution < 1 || execution > 2 || !has_call_for(line) || check_array_status(line) != 1)
        return;
    report_node *varline = nullptr;
    rio_node *node = nullptr;
    if (!locate_parameter_value(line, parameter, varline, node))
        return;
    if (node == nullptr || node->nature != N_RIO_ARRAY_DESC) {
        msg_warning("STXERRRIO", line);
        return;
    }
    node->whole_ok[execution - 1] = 1;
    varline->varline.unreached = 0;
}
