#include "results/report_body.h"

#include "diagnostics/ferror.h"
#include "diagnostics/i18nutil.h"
#include "results/report_header.h"
#include "results/report_lines.h"
#include "results/report_run_state.h"
#include "results/report_tables.h"
#include "results/report_varline.h"
#include "types/mstrin.h"
#include "writer/fcov.h"

#include <string>
#include <string_view>

namespace
{

// A line whose node would have nothing to hang from (a test before any service, an element before any
// test, ...) is reported like a misplaced header line and builds nothing.
void report_misplaced(const std::string &line) { msg_warning("STXERRTDC", line); }

// The pending repeat is referenced by nothing but its cursor: when it is dropped unused it is released.
void set_pending_repeat(report_node *repeat)
{
    if (cursors.pending_repeat != nullptr)
        destroy_report_node(cursors.pending_repeat);
    cursors.pending_repeat = repeat;
}

void create_body_service(const std::string &line, const classified_line &classified)
{
    if (cursors.header == nullptr) {
        report_misplaced(line);
        return;
    }
    create_service(classified);
    run_state.new_service_seen = 1;
}

void create_test(const std::string &line, const classified_line &classified)
{
    report_node *service = cursors.current_service;
    if (service == nullptr) {
        report_misplaced(line);
        return;
    }
    report_node *test = create_report_node(N_TEST);
    test->test.ptu_position = position_entry(6);
    test->name = intern(classified.rest);
    test->test.number = classified.number;
    test->parent = service;
    append_node(service->service.tests, test);
    cursors.current_element = nullptr;
    cursors.current_environment = nullptr;
    cursors.current_stub = nullptr;
    set_pending_repeat(nullptr);
    cursors.last_node = nullptr;
    cursors.exception_element = nullptr;
    cursors.current_test = test;
}

void create_element(const std::string &line)
{
    report_node *test = cursors.current_test;
    if (test == nullptr) {
        report_misplaced(line);
        return;
    }
    // The stub calls of the previous element end here.
    clear_stub_call_table();
    report_node *element = create_report_node(N_ELEMENT);
    element->element.ptu_position = position_entry(4);
    element->element.number = cursors.element_counter++;
    element->parent = test;
    append_node(test->test.elements, element);
    cursors.current_element = element;
    cursors.last_node = element;
    cursors.current_environment = nullptr;
    cursors.current_stub = nullptr;
}

void create_environment(const std::string &line, const classified_line &classified)
{
    report_node *element = cursors.current_element;
    if (element == nullptr) {
        report_misplaced(line);
        return;
    }
    report_node *environment = create_report_node(N_ENVIRON);
    environment->environment.ptu_position = position_entry(5);
    environment->name = intern(classified.rest);
    append_node(element->element.environments, environment);
    cursors.current_environment = environment;
    cursors.last_node = environment;
}

// A checked variable takes the pending repeat and becomes what comments attach to; its test now checks
// something.
void attach_checked_variable(node_list<report_node> &variables, report_node *variable)
{
    variable->varline.repeat = cursors.pending_repeat;
    cursors.pending_repeat = nullptr;
    append_node(variables, variable);
    cursors.last_node = variable;
    if (cursors.current_test != nullptr)
        cursors.current_test->test.empty = 0;
}

void read_variable_line(const std::string &line, const classified_line &classified)
{
    if (report_node *environment = cursors.current_environment) {
        if (report_node *variable = parse_variable_line(line, classified.number))
            attach_checked_variable(environment->environment.variables, variable);
        return;
    }
    // A stub block of the TDC adds parameters to the MDT stub; the pending repeat waits for the next
    // checked variable.
    if (report_node *stub = cursors.current_stub) {
        if (report_node *parameter = parse_stub_parameter_line(line, classified.number))
            append_node(stub->stub.parameters, parameter);
        return;
    }
    report_node *element = cursors.current_element;
    if (element == nullptr) {
        report_misplaced(line);
        return;
    }
    if (report_node *variable = parse_variable_line(line, classified.number))
        attach_checked_variable(element->element.variables, variable);
}

void select_stub(const classified_line &classified)
{
    // A number that designates no stub keeps the selection as it is.
    if (report_node *stub = stub_at(stub_index(classified.number)))
        cursors.current_stub = stub;
}

// Comments and requirements of the body belong to the innermost node described so far.
void append_tdc_note(rio_nature nature, const std::string &text)
{
    report_node *owner = cursors.last_node;
    if (owner == nullptr)
        owner = cursors.current_test;
    if (owner == nullptr)
        owner = cursors.current_service;
    if (owner == nullptr)
        owner = cursors.header;
    append_text_note(owner, 0, nature, text);
}

// "Dn count name": the test is correct only when the coverage file lists `name` for test `count`.
void check_virtual_coverage(const std::string &line)
{
    if (line.size() > 1 && line[1] == '0')
        return;
    const size_t blank = line.find(' ');
    const std::string text
        = blank == std::string::npos ? std::string() : trim(std::string_view(line).substr(blank + 1));
    const size_t digits = text.find_first_not_of("0123456789");
    const size_t digit_count = digits == std::string::npos ? text.size() : digits;
    if (digit_count == 0)
        return;
    const std::int32_t count = leading_integer(std::string_view(text).substr(0, digit_count));
    const size_t name_start = text.find_first_not_of(" \t", digit_count);
    const std::string_view name
        = name_start == std::string::npos ? std::string_view() : std::string_view(text).substr(name_start);
    report_node *test = cursors.current_test;
    if (test == nullptr) {
        msg_warning("STXERRTDC",
            translate("Error Parameter", "misplaced virtual coverage variable (not in test)",
                "Used as a parameter for 'STXERRTDC' error message"));
        return;
    }
    report_node *check = create_report_node(N_VARLINE);
    check->name = intern(name);
    if (coverage_lists('T', count, name) != 0) {
        check->varline.incorrect = 0;
    } else {
        check->varline.incorrect = 1;
        test->test.correct = 0;
    }
    // One check per test: a later "D" line replaces the earlier one, which nothing else refers to.
    if (test->test.coverage_check != nullptr)
        destroy_report_node(test->test.coverage_check);
    test->test.coverage_check = check;
}

} // namespace

void read_tdc_body_line(const std::string &line)
{
    const classified_line classified = classify_line(line, CONTEXT_TDC);
    switch (classified.kind) {
    case NN_TYPSERVICE:
    case NN_DEFAULT:
        return;
    case NN_INCLPTU:
        read_include_entry(line);
        return;
    case NN_POSPTU:
    case NN_POSSTUBPTU:
    case NN_POSELEMPTU:
    case NN_POSENVPTU:
    case NN_POSTESTPTU:
    case NN_POSSERVPTU:
        read_position_entry(line, classified.kind);
        return;
    case NN_STUB:
        select_stub(classified);
        return;
    case NN_ENDSTUB:
        cursors.current_stub = nullptr;
        return;
    case NN_OPERATION:
        create_body_service(line, classified);
        return;
    case NN_TEST:
        create_test(line, classified);
        return;
    case NN_REPEAT:
        // A text the parser rejects leaves no repeat pending.
        set_pending_repeat(parse_repeat_text(classified.rest, classified.number));
        return;
    case NN_VAR:
        read_variable_line(line, classified);
        return;
    case NN_FAMILLY:
        if (cursors.current_test == nullptr)
            report_misplaced(line);
        else
            cursors.current_test->test.family = intern(classified.rest);
        return;
    case NN_SERVICE:
        if (cursors.current_service == nullptr)
            report_misplaced(line);
        else
            cursors.current_service->service.info = intern(classified.rest);
        return;
    case NN_INSERT:
        read_insert_entry(line);
        return;
    case NN_COMMENT:
        append_tdc_note(N_RIO_COMMENT, classified.rest);
        return;
    case NN_REQUIREMENT:
        append_tdc_note(N_RIO_REQUIREMENT, classified.rest);
        return;
    case NN_USE:
        create_environment(line, classified);
        return;
    case NN_BLOC:
        create_element(line);
        return;
    case NN_COVERAGE:
        check_virtual_coverage(line);
        return;
    case NN_COMMANDE:
    case NN_DATE:
    case NN_ENTETE:
    case NN_ENDRIO:
    case NN_NOMMACHINE:
    case NN_VERMACHINE:
    case NN_NOMSOURCE:
    case NN_VERSOURCE:
    case NN_NOMTEST:
    case NN_CIBLE:
    case NN_VERPREPRO:
    case NN_LANGAGE:
    case NN_VERTEST:
    case NN_NOMSGDB:
    case NN_FICDONNEES:
    case NN_SIGNADA95:
    case NN_MDTNAME:
    case NN_CONTROL_KEY:
    case NN_PARAMSTUB:
    case NN_INIT:
    case NN_ARRAY:
    case NN_STRUCT:
    case NN_EXCEPTION:
    case NN_ARRAYADA95:
    case NN_SGDB:
    case NN_CONSTLEARN:
    case NN_DUREE_TEST:
        break;
    }
    // The kinds that have no place in the body, and any kind the classifier does not know.
    msg_error("STXERRTDC", line);
}
