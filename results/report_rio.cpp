/*
 * Reads one result block into the current test: read_results_block takes the repeat lines, then
 * hands each body line to handle_body_line, which sends it by kind to the stub, value, comment,
 * exception or duration code. The channel number doubles as the execution number, 1 or 2. State
 * passes from line to line through `cursors`: a variable line leaves its number behind, and a
 * later exception uses it to find its element. The order of the lines therefore matters, and
 * cursors.current_test has to be set before the block is read.
 */
#include "results/report_rio.h"

#include "diagnostics/ferror.h"
#include "diagnostics/i18nutil.h"
#include "files/fiofic.h"
#include "results/report_cursors.h"
#include "results/report_header.h"
#include "results/report_lines.h"
#include "results/report_rio_stubs.h"
#include "results/report_rio_values.h"
#include "results/report_run_state.h"
#include "types/mstrin.h"

#include <string>

namespace
{

bool starts_block(char c) { return c == 'T' || c == 'R'; }

// "Rt loop count": the count of loop `loop` of the current test, in its repeat record.
void store_repeat_count(const std::string &line)
{
    const classified_view classified = classify_line_view(line, CONTEXT_RIO);
    if (classified.kind != NN_REPEAT)
        return;
    std::string loop_text;
    std::string count_text;
    if (split_at(classified.rest, " ", loop_text, count_text) == 0) {
        msg_warning("STXERRRIO", line);
        return;
    }
    // Both numbers are converted before the test is looked at, so bad digits are noticed even when
    // there is no current test to store them in.
    const std::int32_t loop = text_to_int(loop_text);
    const std::int32_t count = text_to_int(trim(count_text));
    report_node *test = cursors.current_test;
    if (test == nullptr)
        return;
    rio_node *last = nullptr;
    // A loop already known gets its count overwritten, so a second line for loop 2 replaces the
    // first. `last` ends on the tail, which keeps new records in file order.
    for (rio_node *repeat = test->test.repeats; repeat != nullptr; repeat = repeat->next_repeat) {
        if (repeat->loop_id == loop) {
            repeat->iterations = count;
            return;
        }
        last = repeat;
    }
    rio_node *repeat = create_rio_node(N_RIO_REPEAT);
    repeat->loop_id = loop;
    repeat->iterations = count;
    if (last != nullptr)
        last->next_repeat = repeat;
    else
        test->test.repeats = repeat;
}

// The most specific owner wins: the last terminal, then the element of the last code 5 or 6
// exception, then the test itself.
void store_comment(std::string_view text, int execution)
{
    if (cursors.last_terminal != nullptr)
        traite_comment_rio_rio(cursors.last_terminal, text, execution);
    else if (cursors.exception_element != nullptr)
        traite_comment_rio(cursors.exception_element, text, execution);
    else
        traite_comment_rio(cursors.current_test, text, execution);
}

// The element of `test` that holds the variable `number` among its own variables, or null.
report_node *element_of_variable(report_node *test, std::int32_t number)
{
    for (report_node *element = test->test.elements.first; element != nullptr; element = element->next)
        for (report_node *varline = element->element.variables.first; varline != nullptr; varline = varline->next)
            if (varline->varline.number == number)
                return element;
    return nullptr;
}

// Codes 5 and 6 concern the element: the one whose variable the last result line named, or the next
// one when that line was a check (the exception was raised after the element's checks), else the
// test's first element.
void store_element_exception(report_node *test, const std::string &line, std::int32_t code, int execution)
{
    // -1 means that no variable has been named. With elements A and B in that order, a check on a
    // variable of A gives B, an initialisation of it gives A. A check in the last element has no
    // successor and ends in the warning below.
    report_node *owner
        = cursors.last_variable_number == -1 ? nullptr : element_of_variable(test, cursors.last_variable_number);
    if (owner == nullptr)
        cursors.exception_element = test->test.elements.first;
    else
        cursors.exception_element = cursors.last_was_initialisation == 1 ? owner : owner->next;
    report_node *element = cursors.exception_element;
    if (element == nullptr) {
        msg_warning("STXERRTDC", "misplaced exception in rio");
        return;
    }
    // An element has one such record for both executions. Its `code` is 6 even when the line said
    // 5, since this search relies on it; the real code is in exec_code. Code 5 in execution 2
    // gives code 6 and exec_code[1] = 5.
    for (rio_node *record = element->element.exception_record.first; record != nullptr; record = record->next)
        if (record->nature == N_RIO_EXCEPTION && record->code == 6) {
            record->exec_code[execution - 1] = code;
            return;
        }
    rio_node *record = create_rio_node(N_RIO_EXCEPTION);
    record->code = 6;
    record->exec_code[execution - 1] = code;
    record->text = text_from_position(line, 4);
    append_node(element->element.exception_record, record);
}

void store_exception(const std::string &line, std::int32_t code, int execution)
{
    report_node *test = cursors.current_test;
    if (test == nullptr)
        return;
    // Code 6 alone leaves the verdict of the test and its exception count untouched.
    if (code != 6) {
        test->test.correct = 0;
        ++test->test.exception_count;
    }
    if (code == 5 || code == 6)
        store_element_exception(test, line, code, execution);
    else if (cursors.last_terminal != nullptr)
        traite_exception_rio_rio(cursors.last_terminal, code, execution);
    else
        traite_exception_rio(test, code, execution);
}

// Here `code` is the real code, unlike in the element records above, and the slot of the execution
// repeats it.
rio_node *exception_record(std::int32_t code, int execution)
{
    rio_node *record = create_rio_node(N_RIO_EXCEPTION);
    record->code = code;
    record->exec_code[execution - 1] = code;
    return record;
}

void handle_body_line(const std::string &line, int execution)
{
    const classified_view classified = classify_line_view(line, CONTEXT_RIO);
    // Decides where variable, initialisation and array lines go: to the current stub call or to
    // the test.
    const bool stub_block = in_stub_block();
    switch (classified.kind) {
    case NN_POSSTUBPTU:
    case NN_POSELEMPTU:
    case NN_POSENVPTU:
    case NN_POSTESTPTU:
    case NN_POSSERVPTU:
        msg_warning("NOTSUPPORTED", translate("Error Parameter", "pos code in tdc"));
        return;
    case NN_STUB:
        select_stub_call(classified);
        return;
    case NN_ENDSTUB:
        end_stub_block();
        return;
    case NN_PARAMSTUB:
        if (cursors.current_test != nullptr)
            cursors.current_test->test.empty = 0;
        return;
    case NN_OPERATION:
        run_state.service_announcement = 1;
        return;
    case NN_VAR:
        if (stub_block) {
            // Number 0 is not a parameter but the line with the number of calls of the stub; any
            // other number selects the parameter.
            if (classified.number != 0)
                save_rio_param_line_into_tdc(line, classified.number, false, execution);
            else
                save_rio_call_count_line(classified.rest, execution);
            return;
        }
        // The number and the initialisation flag are what store_element_exception reads when an
        // exception line follows. Lines inside a stub block return earlier and leave both alone,
        // so the exception is still placed by the test's own last variable.
        cursors.last_variable_number = classified.number;
        cursors.last_was_initialisation = 0;
        save_rio_var_line_into_tdc(line, false, cursors.current_test, execution);
        return;
    case NN_INIT:
        // Initial values of stub parameters are not kept.
        if (stub_block)
            return;
        cursors.last_variable_number = classified.number;
        save_rio_var_line_into_tdc(line, true, cursors.current_test, execution);
        cursors.last_was_initialisation = 1;
        return;
    case NN_ARRAY:
        if (stub_block) {
            save_rio_array_param_line_into_tdc(line, classified.number, execution);
            return;
        }
        cursors.last_variable_number = classified.number;
        cursors.last_was_initialisation = 0;
        save_rio_array_line_into_tdc(line, cursors.current_test, execution);
        return;
    case NN_COMMENT:
        store_comment(classified.rest, execution);
        return;
    case NN_EXCEPTION:
        store_exception(line, classified.number, execution);
        return;
    case NN_DUREE_TEST:
        traite_duree_test(cursors.current_test, line, execution);
        return;
    // These kinds carry nothing to store inside a block. Repeat counts are taken by
    // read_results_block before the body starts.
    case NN_COMMANDE:
    case NN_DATE:
    case NN_ENTETE:
    case NN_ENDRIO:
    case NN_NOMMACHINE:
    case NN_VERMACHINE:
    case NN_TYPSERVICE:
    case NN_NOMSOURCE:
    case NN_VERSOURCE:
    case NN_NOMTEST:
    case NN_CIBLE:
    case NN_VERPREPRO:
    case NN_LANGAGE:
    case NN_VERTEST:
    case NN_INCLPTU:
    case NN_POSPTU:
    case NN_NOMSGDB:
    case NN_FICDONNEES:
    case NN_SIGNADA95:
    case NN_MDTNAME:
    case NN_TEST:
    case NN_REPEAT:
    case NN_FAMILLY:
    case NN_SERVICE:
    case NN_INSERT:
    case NN_REQUIREMENT:
    case NN_STRUCT:
    case NN_USE:
    case NN_BLOC:
    case NN_COVERAGE:
    case NN_ARRAYADA95:
    case NN_SGDB:
    case NN_CONSTLEARN:
    case NN_CONTROL_KEY:
    case NN_DEFAULT:
        return;
    }
}

} // namespace

void read_results_block(int channel)
{
    // Past this point the channel is used as execution number, and store_element_exception indexes
    // exec_code with it without a check of its own.
    if (channel != RIO_CHANNEL && channel != RIO2_CHANNEL)
        return;
    // Otherwise a comment or exception ahead of the first result would go to a terminal of the
    // previous block.
    cursors.last_terminal = nullptr;
    std::string line;
    // Peeking leaves the first line that is not a repeat line unread for the body loop.
    while (peek_char(channel) == 'R') {
        run_state.no_result_since_tdc = 0;
        if (next_line(channel, line) == 0)
            break;
        store_repeat_count(line);
    }
    while (next_line(channel, line) != 0) {
        handle_body_line(line, channel);
        run_state.no_result_since_tdc = 0;
        // Tested after the line is handled, so the "T" line that opens the block does not end it.
        // With "T23" next, the loop stops and that line stays unread for the following call.
        if (starts_block(peek_char(channel)))
            break;
    }
    cursors.element_hint = {};
    cursors.varline_hint = {};
    // end_stub_block moves the row on by one for each stub block, so the next block has to start
    // again from row 0 with no stub or call selected.
    cursors.current_stub_index = -1;
    cursors.current_row = 0;
    cursors.current_call = nullptr;
    if (starts_block(peek_char(channel)))
        run_state.next_block_number[channel] = peek_number(channel);
}

void traite_comment_rio_rio(rio_node *terminal, std::string_view text, int execution)
{
    if (terminal == nullptr || execution < 1 || execution > 2)
        return;
    rio_node *note = create_rio_node(N_RIO_COMMENT);
    // The text may be a view into the line buffer, which the next read overwrites; the note keeps
    // the interned text instead.
    note->text = intern(text);
    append_node(terminal->exec[execution - 1].notes, note);
}

void traite_comment_rio(report_node *owner, std::string_view text, int execution)
{
    if (execution < 1 || execution > 2)
        return;
    // The execution is passed unshifted, since the results of an owner are indexed 1 and 2, while
    // the exec slots of a terminal are 0 and 1.
    append_text_note(owner, execution, N_RIO_COMMENT, text);
}

void traite_exception_rio_rio(rio_node *terminal, int code, int execution)
{
    if (terminal == nullptr || execution < 1 || execution > 2)
        return;
    // The code is checked before the node, so an unsupported code gives this one warning whatever
    // the node is.
    if (code > 8) {
        msg_warning("ASYNTAXER",
            translate("Error Parameter", "traite_exception_rio_rio : unsupported exception : %1").arg(code));
        return;
    }
    if (terminal->nature != N_RIO_TERMINAL) {
        msg_warning("INTERNERR", "traite_exception_rio_rio");
        return;
    }
    append_node(terminal->exec[execution - 1].notes, exception_record(code, execution));
}

void traite_exception_rio(report_node *test, int code, int execution)
{
    if (test == nullptr || execution < 1 || execution > 2)
        return;
    // An element chosen by an earlier code 5 or 6 exception takes precedence, even over the first
    // element of `test`.
    report_node *owner = cursors.exception_element;
    if (owner == nullptr)
        owner = test->test.elements.first;
    if (owner == nullptr)
        owner = test;
    // Element and test exceptions are kept with the first execution's results whatever the execution;
    // the record's per-execution code tells which execution raised it.
    append_node(owner->results[1], exception_record(code, execution));
}

void traite_duree_test(report_node *test, std::string_view line, int execution)
{
    if (test == nullptr) {
        msg_error("INTERNERR", "traite_duree_test : void test");
        return;
    }
    if (execution < 1 || execution > 2)
        return;
    // Drops the leading letter. The empty case is kept apart because substr(1) on an empty view
    // throws.
    const std::string_view text = line.empty() ? line : line.substr(1);
    std::string unit;
    std::string duration;
    if (split_at(text, " ", unit, duration) == 0) {
        msg_warning("ASYNTAXER", text);
        return;
    }
    // The unit is shared by both executions and the last line read sets it, without converting
    // durations already stored.
    test->test.duration_unit = text_to_int(unit);
    int digit_count = 0;
    const double x = text_to_real(duration, digit_count);
    double &stored = test->test.duration[execution - 1];
    // Durations add up per execution: 2.5 followed by 1.5 gives 4.0. A stored value of 0.0 or less
    // counts as no duration yet and is replaced.
    stored = stored > 0.0 ? stored + x : x;
}
