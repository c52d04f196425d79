#include "writer/image_rio.h"

#include "results/report_run_state.h"
#include "writer/image.h"
#include "writer/image_state.h"
#include "writer/image_values.h"
#include "writer/line_writer.h"
#include "writer/rod_records.h"

#include <cstring>

namespace
{

bool is_no_marker(symbol text) { return text != nullptr && std::strcmp(symbol_text(text), "0_NO") == 0; }

/// Appends a value text of the results, spelled by the terminal's type.
void append_value(symbol text, const ddt_node *type)
{
    const type_flags flags = type_class(type);
    display_value(symbol_text(text), type, flags.enumeration, flags.character);
}

/// Starts a line with "MP " inside a stub call, "NV " elsewhere, followed by the display name.
void write_name_line(const report_node *context, const rio_node *value)
{
    f_init();
    f_append(image_state.in_stub_call ? "MP " : "NV ");
    image_display_name(context, value);
    f_flush();
}

/// Appends the expected text of `context` for `value`, with "<=EV<=" and the maximum for a range.
void append_tdc_expected(const report_node *context, const rio_node *value)
{
    const varline_part &part = context->varline;
    display_tdc_value(context, value, TDC_EXPECTED);
    if (part.max_text != nullptr && part.max_text != part.expected_text) {
        f_append("<=EV<=");
        display_tdc_value(context, value, TDC_MAXIMUM);
    }
}

/// The name an exception shows: its text, or the name of its code.
symbol exception_name(const rio_node *exception)
{
    if (exception->text != nullptr)
        return exception->text;
    static const char *const names[] = { "general execution exception", "init exception", "user code exception",
        "display exception", "one var exception", "expected exception unrealised", "expected exception realised",
        "exception on out stub parameter", "exception on stub", "exception on stub's data initialisation" };
    const std::int32_t code = exception->code;
    if (code >= 0 && code < std::int32_t(sizeof names / sizeof names[0]))
        return intern(names[code]);
    return intern("unknown exception'" + std::to_string(code) + "'");
}

constexpr std::int32_t NOT_RAISED = 5;
constexpr std::int32_t RAISED = 6;
constexpr std::int32_t NO_STATE = -1;

const char *state_image(std::int32_t state)
{
    return state == RAISED ? "<Raised>" : state == NOT_RAISED ? "<Not raised>" : "???";
}

/// The V records and the verdict of an expected exception. The pair of states selects the form; any
/// pair outside the known ones writes both raw states.
void write_expected_exception_states(const rio_node *exception)
{
    const std::int32_t s1 = exception->exec_code[0];
    if (!report_two_executions()) {
        if (s1 == NOT_RAISED || s1 == RAISED) {
            x_disp("V1 %s", { state_image(s1) });
            x_disp(s1 == RAISED ? "RV CORRECT" : "RV INCORRECT");
            return;
        }
    } else {
        const std::int32_t s2 = exception->exec_code[1];
        const bool known1 = s1 == NOT_RAISED || s1 == RAISED;
        const bool known2 = s2 == NOT_RAISED || s2 == RAISED;
        if ((known1 && (known2 || s2 == NO_STATE)) || (s1 == NO_STATE && known2)) {
            x_disp("V1 %s", { state_image(s1) });
            x_disp("V2 %s", { state_image(s2) });
            // Raised in every execution that says something, and at least one does.
            const bool correct = (s1 == RAISED || s1 == NO_STATE) && (s2 == RAISED || s2 == NO_STATE);
            x_disp(correct ? "RV CORRECT" : "RV INCORRECT");
            return;
        }
    }
    x_disp("V1 ???%d", { int(s1) });
    x_disp("V2 ???%d", { int(exception->exec_code[1]) });
    x_disp("RV INCORRECT");
}

} // namespace

void report_image_RIO_COMMENT(rio_node *item)
{
    x_disp(item->nature == N_RIO_REQUIREMENT ? "RQ %z" : "CO %z", { item->text });
}

void report_image_RIO_TERMINAL(report_node *context, rio_node *terminal)
{
    const exec_block &first = terminal->exec[0];
    const exec_block &second = terminal->exec[1];
    if ((first.flags & VALUED) == 0 && (second.flags & VALUED) == 0)
        return;
    const bool two = report_two_executions();
    bool correct = (first.flags & CORRECT) != 0;
    if (two)
        correct = !(((first.flags & VALUED) != 0 && (first.flags & CORRECT) == 0)
            || ((second.flags & VALUED) != 0 && (second.flags & CORRECT) == 0));
    if (correct && run_state.results_mode == 4)
        return;

    const varline_part &line = context->varline;
    const ddt_node *type = terminal->type;
    write_position_record(2, line.ptu_position);
    write_name_line(context, terminal);

    if (!image_state.in_stub_call) {
        f_init();
        f_append("IN ");
        if (first.init_value != nullptr)
            append_value(first.init_value, type);
        else if (second.init_value != nullptr)
            append_value(second.init_value, type);
        else if (is_no_marker(line.init_text))
            f_append("==");
        else
            display_tdc_value(context, terminal, TDC_INITIAL);
        f_flush();
    }

    f_init();
    f_append("VA ");
    const exec_block *bounds = first.min_bound != nullptr ? &first : second.min_bound != nullptr ? &second : nullptr;
    if (bounds != nullptr) {
        append_value(bounds->min_bound, type);
        if (bounds->max_bound != nullptr && bounds->max_bound != bounds->min_bound) {
            f_append("<=EV<=");
            append_value(bounds->max_bound, type);
        }
    } else if (line.expected_text != nullptr) {
        if (is_no_marker(line.expected_text))
            f_append("==");
        else
            append_tdc_expected(context, terminal);
    } else {
        f_append("???");
    }
    f_flush();

    f_init();
    f_append("V1 ");
    if (first.value_text != nullptr)
        append_value(first.value_text, type);
    else if (!(image_state.in_stub_call && two))
        f_append("???");
    f_flush();
    if (second.value_text != nullptr) {
        f_init();
        f_append("V2 ");
        append_value(second.value_text, type);
        f_flush();
    }
    x_disp(correct ? "RV CORRECT" : "RV INCORRECT");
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
        if (line.init_text == nullptr)
            x_disp("IN ???");
        else if (is_no_marker(line.init_text))
            x_disp("IN ==");
        else {
            f_init();
            f_append("IN ");
            display_tdc_value(context, array, TDC_INITIAL);
            f_flush();
        }
    }
    if (line.expected_text == nullptr)
        x_disp("VA ???");
    else if (is_no_marker(line.expected_text))
        x_disp("VA ==");
    else {
        f_init();
        f_append("VA ");
        append_tdc_expected(context, array);
        f_flush();
    }
    bool all_ok = array->whole_ok[0] == 1;
    x_disp(array->whole_ok[0] == 1 ? "V1 OK" : "V1 BAD");
    if (two) {
        all_ok = all_ok && array->whole_ok[1] == 1;
        x_disp(array->whole_ok[1] == 1 ? "V2 OK" : "V2 BAD");
    }
    x_disp(all_ok ? "RV CORRECT" : "RV INCORRECT");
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
    if (exception->code == 5 || exception->code == 6) {
        x_disp("NV <Expected exception %z>", { name });
        x_disp("IN");
        x_disp("VA <Raised>");
        write_expected_exception_states(exception);
        return;
    }
    x_disp("NV <Unexpected %z>", { name });
    x_disp("IN");
    x_disp("VA <NOT Raised>");
    x_disp(exception->exec_code[0] == exception->code ? "V1 <Raised>" : "V2 <Raised>");
    x_disp("RV INCORRECT");
}
