/*
 * Turns the nodes of a result tree into report records: position, name, initial value, expected
 * value, one or two obtained values, then the verdict. Records and arrays send their children back
 * through report_image_RIO_dispatch until terminals are reached, and a terminal sends its notes
 * the same way after its verdict. Two flags in image_state steer this. in_stub_call changes the
 * name record and drops the initial value, and at_variable_root, cleared on the way into a field
 * or element, helps an array decide whether it gets a line of its own.
 */
#include "writer/image_rio.h"

#include "results/report_run_state.h"
#include "writer/image.h"
#include "writer/image_state.h"
#include "writer/image_values.h"
#include "writer/line_writer.h"
#include "writer/rod_records.h"

#include <string>

namespace
{

/// Appends a value text of the results, spelled by the terminal's type.
void append_value(symbol text, const ddt_node *type)
{
    const type_flags flags = type_class(type);
    display_value(symbol_view(text), type, flags.enumeration, flags.character);
}

/// Starts a line with "MP " inside a stub call, "NV " elsewhere, followed by the display name.
void write_name_line(const report_node *context, const rio_node *value)
{
    begin_item_record(image_state.in_stub_call ? ITEM_PARAMETER : ITEM_NAME);
    image_display_name(context, value);
    f_flush();
}

/// The name an exception shows: its text, or the name of its code.
symbol exception_name(const rio_node *exception)
{
    if (exception->text != nullptr)
        return exception->text;
    // Indexed by the exception's code, so the order is fixed: code 3 gives "display exception",
    // code 9 the last entry.
    static const char *const names[] = { "general execution exception", "init exception", "user code exception",
        "display exception", "one var exception", "expected exception unrealised", "expected exception realised",
        "exception on out stub parameter", "exception on stub", "exception on stub's data initialisation" };
    const std::int32_t code = exception->code;
    // The lower bound matters because the code is signed: -3 must not reach the table and becomes
    // "unknown exception'-3'", just as 12 does past the end.
    if (code >= 0 && code < std::int32_t(sizeof names / sizeof names[0]))
        return intern(names[code]);
    return intern("unknown exception'" + std::to_string(code) + "'");
}

// States stored in exec_code for an expected exception. They have the same numbers as the
// exception codes 5 and 6 tested in report_image_RIO_EXCEPTION, but that test reads the code
// field, not exec_code.
constexpr std::int32_t NOT_RAISED = 5;
constexpr std::int32_t RAISED = 6;
constexpr std::int32_t NO_STATE = -1;

std::string_view state_image(std::int32_t state)
{
    return state == RAISED ? "<Raised>" : state == NOT_RAISED ? "<Not raised>" : UNKNOWN_VALUE;
}

/// The V records and the verdict of an expected exception. The pair of states selects the form; any
/// pair outside the known ones writes both raw states.
void write_expected_exception_states(const rio_node *exception)
{
    const std::int32_t s1 = exception->exec_code[0];
    // With one execution the second state plays no part unless the first is unknown; then both are
    // written raw below.
    if (!report_two_executions()) {
        if (s1 == NOT_RAISED || s1 == RAISED) {
            write_item_record(ITEM_FIRST, state_image(s1));
            write_verdict_record(s1 == RAISED);
            return;
        }
    } else {
        const std::int32_t s2 = exception->exec_code[1];
        const bool known1 = s1 == NOT_RAISED || s1 == RAISED;
        const bool known2 = s2 == NOT_RAISED || s2 == RAISED;
        // At least one state must be known and the other known or NO_STATE. The pair 6 and -1
        // passes, while -1 and -1, or 6 and 0, fall through to the raw form.
        if ((known1 && (known2 || s2 == NO_STATE)) || (s1 == NO_STATE && known2)) {
            write_item_record(ITEM_FIRST, state_image(s1));
            write_item_record(ITEM_SECOND, state_image(s2));
            // Raised in every execution that says something, and at least one does.
            write_verdict_record((s1 == RAISED || s1 == NO_STATE) && (s2 == RAISED || s2 == NO_STATE));
            return;
        }
    }
    write_unknown_state_record(ITEM_FIRST, int(s1));
    write_unknown_state_record(ITEM_SECOND, int(exception->exec_code[1]));
    write_verdict_record(false);
}

} // namespace

void report_image_RIO_COMMENT(rio_node *item)
{
    if (item->nature == N_RIO_REQUIREMENT)
        write_requirement_record(symbol_view(item->text));
    else
        write_comment_record(symbol_view(item->text));
}

void report_image_RIO_TERMINAL(report_node *context, rio_node *terminal)
{
    const exec_block &first = terminal->exec[0];
    const exec_block &second = terminal->exec[1];
    // VALUED decides, not the text: a block with a value text and CORRECT but no VALUED writes
    // nothing.
    if ((first.flags & VALUED) == 0 && (second.flags & VALUED) == 0)
        return;
    const bool two = report_two_executions();
    bool correct = (first.flags & CORRECT) != 0;
    // An execution that is not VALUED cannot spoil the verdict: an empty first block and a correct
    // second one give CORRECT.
    if (two)
        correct = !(((first.flags & VALUED) != 0 && (first.flags & CORRECT) == 0)
            || ((second.flags & VALUED) != 0 && (second.flags & CORRECT) == 0));
    // Returning here also leaves out the notes, which are dispatched at the end.
    if (correct && run_state.results_mode == 4)
        return;

    const varline_part &line = context->varline;
    const ddt_node *type = terminal->type;
    write_position_record(2, line.ptu_position);
    write_name_line(context, terminal);

    if (!image_state.in_stub_call) {
        begin_item_record(ITEM_INITIAL);
        if (first.init_value != nullptr)
            append_value(first.init_value, type);
        else if (second.init_value != nullptr)
            append_value(second.init_value, type);
        else
            display_tdc_initial(context, terminal);
        f_flush();
    }

    begin_item_record(ITEM_EXPECTED);
    // Bounds stored with the results win over the description's expected text. Both bounds are
    // read from the same block, so a minimum of one execution is never paired with a maximum of
    // the other.
    const exec_block *bounds = first.min_bound != nullptr ? &first : second.min_bound != nullptr ? &second : nullptr;
    if (bounds != nullptr) {
        append_value(bounds->min_bound, type);
        // Symbols are compared, not characters; equal bounds such as 4 and 4 collapse to the
        // single value 4.
        if (bounds->max_bound != nullptr && bounds->max_bound != bounds->min_bound) {
            f_append(RANGE_SEPARATOR);
            append_value(bounds->max_bound, type);
        }
    } else {
        display_tdc_expected(context, terminal);
    }
    f_flush();

    begin_item_record(ITEM_FIRST);
    if (first.value_text != nullptr)
        append_value(first.value_text, type);
    else if (!(image_state.in_stub_call && two))
        f_append(UNKNOWN_VALUE);
    f_flush();
    if (second.value_text != nullptr) {
        begin_item_record(ITEM_SECOND);
        append_value(second.value_text, type);
        f_flush();
    }
    write_verdict_record(correct);
    report_image_RIO_dispatch(context, first.notes.first);
    report_image_RIO_dispatch(context, second.notes.first);
}

void report_image_RIO_RECORD(report_node *context, rio_node *record)
{
    report_image_RIO_dispatch(context, record->leading_part);
    for (rio_node *field = record->fields.first; field != nullptr; field = field->next) {
        image_state.at_variable_root = false;
        report_image_RIO_dispatch(context, field);
    }
}

void report_image_RIO_ARRAY_DESC(report_node *context, rio_node *array)
{
    // Decided before the elements are written, since entering them clears at_variable_root.
    const bool own_line = (array->element != nullptr && array->element->used == 1) || image_state.at_variable_root
        || array->whole_ok[0] == 1 || array->whole_ok[1] == 1;
    for (rio_node *element = array->element; element != nullptr; element = element->next)
        report_image_RIO_dispatch(context, element);
    if (!own_line)
        return;

    const varline_part &line = context->varline;
    const bool two = report_two_executions();
    write_position_record(2, line.ptu_position);
    // The array's own line shows the declared ranges, so its name is written with the mark cleared.
    array->writer_mark = 0;
    write_name_line(context, array);
    array->writer_mark = 1;

    if (!image_state.in_stub_call) {
        begin_item_record(ITEM_INITIAL);
        // Unlike a terminal's, an array's line says that the description gave no initial value.
        if (line.init_text == nullptr)
            f_append(UNKNOWN_VALUE);
        else
            display_tdc_initial(context, array);
        f_flush();
    }
    begin_item_record(ITEM_EXPECTED);
    display_tdc_expected(context, array);
    f_flush();
    // Anything but 1 counts as BAD, and the second state is consulted just when there are two
    // executions.
    bool all_ok = array->whole_ok[0] == 1;
    write_item_record(ITEM_FIRST, array->whole_ok[0] == 1 ? "OK" : "BAD");
    if (two) {
        all_ok = all_ok && array->whole_ok[1] == 1;
        write_item_record(ITEM_SECOND, array->whole_ok[1] == 1 ? "OK" : "BAD");
    }
    write_verdict_record(all_ok);
}

void report_image_RIO_ARRAY_ELEM(report_node *context, rio_node *element)
{
    image_state.at_variable_root = false;
    if (element->used == 1)
        report_image_RIO_dispatch(context, element->value);
}

void report_image_RIO_EXCEPTION(rio_node *exception)
{
    const symbol name = exception_name(exception);
    // The code chooses the expected form and nothing more; the verdict comes from exec_code, so
    // code 5 with a state of 6 is reported as CORRECT.
    if (exception->code == 5 || exception->code == 6) {
        write_exception_name_record(true, name);
        write_exception_initial_record();
        write_item_record(ITEM_EXPECTED, "<Raised>");
        write_expected_exception_states(exception);
        return;
    }
    write_exception_name_record(false, name);
    write_exception_initial_record();
    write_item_record(ITEM_EXPECTED, "<NOT Raised>");
    // One record is written: V1 if the first execution holds this very code, otherwise V2. Code 9
    // with exec_code[0] at -1 gives V2.
    write_item_record(exception->exec_code[0] == exception->code ? ITEM_FIRST : ITEM_SECOND, "<Raised>");
    write_verdict_record(false);
}
