/*
 * Writes the record blocks of the report nodes, from the run header down to stub calls. Headers,
 * services and tests are visited twice: the `closing` field selects the opening image or the
 * closing one, and a test's opening visit must come first because it builds the `exec_name` that
 * the closing block prints. Containers write their own records and notes, then send their children
 * back through report_image_dispatch. Verdicts and counters are read from the nodes, while
 * `run_state` decides how much detail a test block shows.
 */
#include "writer/image_report.h"

#include "diagnostics/ferror.h"
#include "results/report_run_state.h"
#include "results/report_tables.h"
#include "writer/fcov.h"
#include "writer/image.h"
#include "writer/image_state.h"
#include "writer/image_values.h"
#include "writer/line_writer.h"
#include "writer/rod_records.h"

#include <string>

namespace
{

// Shared by the run summary and by a service dispatched with `closing` set, so both give the same
// records for the same counters.
void write_service_totals(report_node *service)
{
    const service_part &part = service->service;
    x_disp("NS %z", { service->name });
    x_disp("TE %d", { int(part.tests_nonempty) });
    for (const rio_node *family = part.families.first; family != nullptr; family = family->next)
        x_disp("TF %z %d", { family->text, int(family->key) });
    x_disp("TV %d", { int(part.tests_empty) });
    x_disp("TC %d", { int(part.tests_correct) });
    x_disp("TI %d", { int(part.tests_incorrect) });
    // `all_correct` is tested before the count: a service with `all_correct` 0 and no non-empty
    // test reports INCORRECT, not VIDE.
    if (part.all_correct == 0)
        x_disp("RS INCORRECT");
    else if (part.tests_nonempty == 0)
        x_disp("RS VIDE");
    else
        x_disp("RS CORRECT");
    // One record can stand for several failures under the same name; a `count` of 3 writes three
    // LI lines.
    for (const failed_record *failed = part.failed_tests.first; failed != nullptr; failed = failed->next)
        for (std::int32_t i = 0; i < failed->count; ++i)
            x_disp("LI %s", { symbol_view(failed->exec_name) });
}

void write_header_block(report_node *header)
{
    const header_part &part = header->header;
    write_title_line();
    x_disp("MO %z", { part.machine_name });
    x_disp("VM %z", { part.machine_version });
    x_disp("TG %z", { part.service_type });
    x_disp("SO %z", { part.source_name });
    x_disp("VS %z", { part.source_version });
    x_disp("PT %z", { part.test_name });
    x_disp("VP %z", { part.test_version });
    x_disp("VO %z", { part.prepro_version });
    x_disp("CI %z", { part.target });
    x_disp("DP %z", { part.prepro_date });
    // DE is left out for a null date and for an empty one. The records around it are written even
    // when their text is empty, as in "VS ".
    if (part.rio_date != nullptr && symbol_text(part.rio_date)[0] != '\0')
        x_disp("DE %z", { part.rio_date });
    x_disp("CP %z", { part.command_line });
    x_disp("OP %z", { part.postpro_options });

    x_disp("DI");
    // An entry without a first text is skipped whole. Missing second or third texts still give
    // their NI and FA records, so the three records stay together for each insertion written.
    for (std::int32_t i = 0; i < insert_entry_count(); ++i) {
        const insert_entry *entry = insert_entry_at(i);
        if (entry == nullptr || entry->texts[0] == nullptr)
            continue;
        x_disp("FI %z", { entry->texts[0] });
        x_disp("NI %z", { entry->texts[1] });
        x_disp("FA %z", { entry->texts[2] });
    }
    x_disp(report_two_executions() ? "FO COMPARE" : "FO NORMAL");
    // The bound is inclusive because it is a number, not a count. Numbers may have gaps: with
    // entries 0 and 2, number 1 yields null and gets no FX record.
    for (std::int32_t number = 0; number <= include_highest_number(); ++number)
        if (symbol file = include_entry(number))
            x_disp("FX  %d %z", { int(number), file });
    emit_coverage_group('G', 0);
    report_image_notes(header);
}

void write_run_summary(report_node *header)
{
    const header_part &part = header->header;
    x_disp("DB");
    for (report_node *service = part.services.first; service != nullptr; service = service->next) {
        // Leaves the service marked as closing, so a later dispatch of it writes totals instead of
        // the opening block. The totals are written directly here, which leaves
        // `image_state.service` unchanged.
        service->service.closing = 1;
        write_service_totals(service);
    }
    x_disp("BG");
    x_disp("TE %d", { int(part.tests_nonempty) });
    x_disp("TV %d", { int(part.tests_empty) });
    x_disp("TC %d", { int(part.tests_correct) });
    x_disp("TI %d", { int(part.tests_incorrect) });
    // This is how a run with failed tests ends with a warning status.
    if (part.tests_incorrect != 0)
        msg_warning("TEST_ERRO", "");
}

// Starts again from `name` at each call, so suffixes do not pile up between executions. Test T1
// inside repeats at iterations 2 and 3 becomes "T1_2_3"; without repeats it stays "T1".
void build_exec_name(report_node *test)
{
    std::string name = symbol_text(test->name);
    for (const rio_node *record = test->test.repeats; record != nullptr; record = record->next_repeat)
        name += "_" + std::to_string(record->iterations);
    test->test.exec_name = intern(name);
}

/// The name part of a test block, with the collapsed run of correct executions folded before it.
void write_test_name_part(report_node *test)
{
    test_part &part = test->test;
    // Folding concerns results mode 3 only. In the other modes a pending run is neither written
    // nor released here.
    const bool run_pending = run_state.results_mode == 3 && part.collapsed_first != nullptr;
    write_position_record(6, part.ptu_position);
    if (run_pending && part.correct == 0) {
        // The run of correct executions gets a block of its own before this incorrect one.
        if (part.collapsed_count > 1)
            x_disp("NT %z .. %z (%d)",
                { part.collapsed_first->exec_name, part.collapsed_last->exec_name, int(part.collapsed_count) });
        else
            x_disp("NT %z ", { part.collapsed_first->exec_name });
        // The run has no empty flag of its own and takes the one of the test being written.
        x_disp(part.empty == 1 ? "RT VIDE" : "RT CORRECT");
        // The release must follow the NT record, which still reads the names held by the collapsed
        // records.
        release_collapsed_records(test);
        x_disp("NT %z", { part.exec_name });
    } else if (run_pending) {
        // This correct test closes the run and is counted in it: T1 and T2 folded before T3 give
        // "NT T1 .. T3 (3)". Its RT record comes from write_test_block and serves the whole range.
        x_disp("NT %z .. %z (%d)", { part.collapsed_first->exec_name, part.exec_name, int(part.collapsed_count + 1) });
        release_collapsed_records(test);
    } else {
        x_disp("NT %z", { part.exec_name });
    }
}

void write_test_block(report_node *test)
{
    test_part &part = test->test;
    write_test_name_part(test);
    if (run_state.no_result_since_tdc == 1) {
        x_disp("RT INCORRECT");
        x_disp("AT %z", { part.exec_name });
        // Clearing the flag makes the condition below write the elements in every results mode, so
        // the reader sees which variables got no value.
        part.correct = 0;
    } else if (part.correct == 0) {
        x_disp("RT INCORRECT");
    } else if (part.empty == 1) {
        x_disp("RT VIDE");
    } else {
        x_disp("RT CORRECT");
    }
    emit_coverage_group('T', part.number);
    x_disp("FT %z", { part.family });
    report_image_notes(test);
    // Mode 1 details every test; the other modes detail only the incorrect ones.
    if (part.correct == 0 || run_state.results_mode == 1)
        for (report_node *element = part.elements.first; element != nullptr; element = element->next)
            report_image_dispatch(element);
    // The coverage check is presented like a variable whose expected value is "covered". It has a
    // single result record, even for a report of two executions.
    if (const report_node *check = part.coverage_check) {
        const bool covered = check->varline.incorrect != 1;
        write_item_record(ITEM_NAME, symbol_view(check->name));
        write_item_record(ITEM_INITIAL, "not covered");
        write_item_record(ITEM_EXPECTED, "covered");
        write_item_record(ITEM_FIRST, covered ? "covered" : "not covered");
        write_verdict_record(covered);
    }
    write_duration_record(part.duration[0], part.duration_unit);
    if (report_two_executions())
        write_duration_record(part.duration[1], part.duration_unit);
    x_disp("VI %d", { int(part.incorrect_variables) });
    x_disp("EI %d", { int(part.exception_count) });
    x_disp("IC %d", { int(part.incorrect_checks) });
}

/// The block of a variable line that got no results.
void write_not_edited_block(report_node *varline)
{
    write_position_record(2, varline->varline.ptu_position);
    write_item_record(ITEM_NAME, symbol_view(varline->name));
    begin_item_record(ITEM_INITIAL);
    display_tdc_initial(varline, nullptr);
    f_flush();
    begin_item_record(ITEM_EXPECTED);
    display_tdc_expected(varline, nullptr);
    f_flush();
    // There is no value to show, so the result is the unknown marker and the verdict is incorrect
    // whatever was expected.
    write_item_record(ITEM_FIRST, UNKNOWN_VALUE);
    if (report_two_executions())
        write_item_record(ITEM_SECOND, UNKNOWN_VALUE);
    write_verdict_record(false);
}

} // namespace

// Passing the first node of each list is enough: report_image_RIO_dispatch follows `next` for
// comments, requirements and exceptions. An empty list passes null and writes nothing.
void report_image_notes(report_node *node)
{
    for (const node_list<rio_node> &list : node->results)
        report_image_RIO_dispatch(node, list.first);
}

void report_image_HEADER(report_node *header)
{
    if (header->header.closing == 0)
        write_header_block(header);
    else
        write_run_summary(header);
}

void report_image_SERVICE(report_node *service)
{
    const service_part &part = service->service;
    if (part.closing != 0) {
        write_service_totals(service);
        return;
    }
    write_position_record(7, part.ptu_position);
    x_disp("NS %z", { service->name });
    // Only a null `info` counts as not specified; an empty one writes "TS " with nothing after it.
    if (part.info != nullptr)
        x_disp("TS %z", { part.info });
    else
        x_disp("TS %s", { "NOT SPECIFIED" });
    emit_coverage_group('O', part.number);
    report_image_notes(service);
}

void report_image_TEST(report_node *test)
{
    if (test->test.closing == 0)
        build_exec_name(test);
    else
        write_test_block(test);
}

// Element numbers start at 1 and stub call rows at 0, so element 2 reads its stub calls from row
// 1. Stubs come after the notes and the exception record, but before the variables.
void report_image_ELEMENT(report_node *element)
{
    const element_part &part = element->element;
    write_position_record(4, part.ptu_position);
    x_disp("NB %d", { int(part.number) });
    report_image_notes(element);
    report_image_RIO_dispatch(element, part.exception_record.first);
    // Stubs are written from the last entry of the table to the first.
    for (std::int32_t stub = stub_count() - 1; stub >= 0; --stub)
        report_image_STUB(stub, part.number - 1);
    for (report_node *variable = part.variables.first; variable != nullptr; variable = variable->next)
        report_image_dispatch(variable);
    for (report_node *environment = part.environments.first; environment != nullptr; environment = environment->next)
        report_image_dispatch(environment);
}

void report_image_ENVIRON(report_node *environment)
{
    const environment_part &part = environment->environment;
    // An environment without variables gets no heading, so it leaves no trace except through the
    // loop below, which is then empty too.
    if (part.variables.first != nullptr) {
        write_position_record(5, part.ptu_position);
        x_disp("EN %z", { environment->name });
    }
    for (report_node *variable = part.variables.first; variable != nullptr; variable = variable->next)
        report_image_dispatch(variable);
}

void report_image_VARLINE(report_node *varline)
{
    image_state.at_variable_root = true;
    // A line can be unreached and still have a value tree. Both are then written, the block
    // without results first; with a null `instance` the dispatch that follows adds nothing.
    if (varline->varline.instance == nullptr || varline->varline.unreached == 1)
        write_not_edited_block(varline);
    report_image_RIO_dispatch(varline, varline->varline.instance);
    report_image_notes(varline);
}

void report_image_STUB(std::int32_t stub_index, std::int32_t row)
{
    report_node *stub = stub_at(stub_index);
    stub_call_cell *cell = stub_call_cell_at(stub_call_table_row(row), stub_index);
    // A cell the results of this execution did not reach is not a stub this element used: writing it
    // would show zero counts, or calls left from an earlier execution, as results of this one.
    if (stub == nullptr || cell == nullptr || cell->used != 1)
        return;
    const bool two = report_two_executions();
    write_position_record(3, stub->stub.ptu_position);
    x_disp("MN %z", { stub->name });
    // The range flag is tested before the special counts, so with the flag set even -2 is written
    // as a lower bound and not as unknown.
    if (cell->range_flag[0] == 1)
        write_call_range_record(int(cell->expected_calls[0]));
    else if (cell->expected_calls[0] == -2)
        write_item_record(ITEM_EXPECTED, UNKNOWN_VALUE);
    else if (cell->expected_calls[0] == -1)
        write_item_record(ITEM_EXPECTED, "any");
    else
        write_item_record(ITEM_EXPECTED, int(cell->expected_calls[0]));
    write_item_record(ITEM_FIRST, int(cell->calls[0]));
    if (two)
        write_item_record(ITEM_SECOND, int(cell->calls[1]));
    // With two executions both verdicts must be 1; a correct first execution does not make up for
    // an incorrect second one.
    write_verdict_record(cell->call_verdict[0] == 1 && (!two || cell->call_verdict[1] == 1));
    for (report_node *call = cell->call_list.first; call != nullptr; call = call->next) {
        x_disp("MC %d", { int(call->stubcal.call_number) });
        // The flag covers just the parameters of this call and is lowered before the next one, so
        // variable lines written after the stubs are not taken for stub parameters.
        image_state.in_stub_call = true;
        // `key` is the position, counted from 1, of the parameter's line in the stub. Key 2
        // selects the second line; a key beyond the list finds no line and the value is skipped.
        for (rio_node *parameter = call->stubcal.parameters.first; parameter != nullptr; parameter = parameter->next)
            if (report_node *line = kth_node(stub->stub.parameters, parameter->key))
                report_image_RIO_dispatch(line, parameter);
        image_state.in_stub_call = false;
    }
}

void report_image_COMMENT(report_node *comment) { write_comment_record(symbol_view(comment->name)); }
