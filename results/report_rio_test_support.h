// Test fixture for the results reader: a test tree of typed variables in three elements, stubs, scratch
// RIO and RIO2 files on channels 1 and 2, and the tree state as text.
#pragma once

#include "files/fiofic.h"
#include "results/report_cursors.h"
#include "results/report_lines.h"
#include "results/report_rio.h"
#include "results/report_run_state.h"
#include "results/report_tables.h"
#include "results/report_test_support.h"

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

inline std::string rio_text_of(symbol s) { return s == nullptr ? "(null)" : symbol_text(s); }

inline std::string warning_line(const std::string &code, const std::string &text)
{
    return "Kovrin-W-" + code + ",  " + text + "\n";
}
/// Codes without a catalogue entry print a blank before their argument.
inline std::string bare_warning(const std::string &code, const std::string &argument)
{
    return "Kovrin-W-" + code + ",   " + argument + "\n";
}
inline std::string rio_syntax(const std::string &line)
{
    return warning_line("STXERRRIO", "Syntax error in the file .RIO or .TDC " + line);
}

/// The notes of a list: "C:text" for comments, "W<code>:<exec codes>:text" for exceptions.
inline std::string notes_text(const node_list<rio_node> &list)
{
    std::string text;
    for (const rio_node *note = list.first; note != nullptr; note = note->next) {
        text += text.empty() ? "" : "|";
        if (note->nature == N_RIO_COMMENT)
            text += "C:" + rio_text_of(note->text);
        else if (note->nature == N_RIO_EXCEPTION)
            text += "W" + std::to_string(note->code) + ":" + std::to_string(note->exec_code[0]) + ","
                + std::to_string(note->exec_code[1]) + (note->text != nullptr ? ":" + rio_text_of(note->text) : "");
        else
            text += "?";
    }
    return text;
}

/// One execution of a terminal: "VC value" (V valued, C correct, "-" for a clear flag), then
/// " init=..", " [min..max]" and " {notes}" when present; "--" for a terminal without anything.
inline std::string exec_text(const exec_block &block)
{
    std::string text = (block.flags & VALUED) != 0 ? "V" : "-";
    text += (block.flags & CORRECT) != 0 ? "C" : "-";
    if (block.value_text != nullptr)
        text += " " + rio_text_of(block.value_text);
    if (block.init_value != nullptr)
        text += " init=" + rio_text_of(block.init_value);
    if (block.min_bound != nullptr || block.max_bound != nullptr)
        text += " [" + rio_text_of(block.min_bound) + ".." + rio_text_of(block.max_bound) + "]";
    if (block.notes.first != nullptr)
        text += " {" + notes_text(block.notes) + "}";
    return text;
}

/// The test's verdict counters: "correct=1 vars=0 checks=0 exceptions=0".
inline std::string counters_text(const report_node *test)
{
    const test_part &t = test->test;
    return "correct=" + std::to_string(t.correct) + " vars=" + std::to_string(t.incorrect_variables)
        + " checks=" + std::to_string(t.incorrect_checks) + " exceptions=" + std::to_string(t.exception_count);
}

/// Types: 1 Int, 2 Flt, 3 Str, 4 Rec (leading Tag: Int; A: Int, Opt, B: Flt, S: Str), 5 Arr2 (two
/// dimensions of Int), 6 Arr1 (one of Int), 7 RecArr (one of Rec), 8 DFlt (derived from Flt).
/// Test 3 of a service of the header, element 1 with V7 Int, V9 Int, V10 Arr2, V11 Rec, V12 Flt,
/// V13 Str, V14 Arr1, V15 RecArr, V16 DFlt; element 2 with V20 Int; element 3 with V30 Int.
/// Stubs (first stub number 1): stub 1 "push" with parameters 1 Int and 2 Arr1; stub 2 "pop" without.
class results_reader_test : public testing::Test
{
protected:
    void SetUp() override
    {
        scratch = std::make_unique<scratch_dir>();
        dir = scratch->work();
        file_root = (dir / "run").string();
        reset_all();
        make_types();
        make_tree();
    }

    void TearDown() override
    {
        release_tree();
        reset_all();
        scratch.reset();
    }

    static void reset_all()
    {
        close_channel(RIO_CHANNEL, false);
        close_channel(RIO2_CHANNEL, false);
        reset_report_tables();
        reset_line_numbering();
        reset_driver_state();
    }

    void make_types()
    {
        types.type(1, N__INT_TYPE, "Int");
        types.type(2, N__FLOAT_TYPE, "Flt");
        types.type(3, N__STRING_TYPE, "Str");
        ddt_node *record = types.type(4, N__RECORD, "Rec");
        record->leading_component = types.make(N__FIELD, "Tag");
        record->leading_component->type_number = 1;
        types.component(record->components, N__FIELD, 1, "A");
        types.component(record->components, N__OPT, 0, "Opt");
        types.component(record->components, N__FIELD, 2, "B");
        types.component(record->components, N__FIELD, 3, "S");
        ddt_node *two = types.type(5, N__ARRAY, "Arr2");
        two->element_type = 1;
        two->dimension_count = 2;
        ddt_node *one = types.type(6, N__ARRAY, "Arr1");
        one->element_type = 1;
        one->dimension_count = 1;
        ddt_node *records = types.type(7, N__ARRAY, "RecArr");
        records->element_type = 4;
        records->dimension_count = 1;
        ddt_node *derived = types.type(8, N__DERIVED_TYPE, "DFlt");
        derived->type_number = 2;
        max_array_dims = 2;
    }

    report_node *variable(report_node *owner, std::int32_t number, std::int32_t type_index)
    {
        report_node *varline = create_report_node(N_VARLINE);
        varline->varline.number = number;
        varline->varline.type_index = type_index;
        varline->parent = owner;
        append_node(owner->kind == N_STUB ? owner->stub.parameters : owner->element.variables, varline);
        return varline;
    }

    void make_tree()
    {
        header = create_report_node(N_HEADER);
        cursors.header = header;
        service = create_report_node(N_SERVICE);
        service->parent = header;
        append_node(header->header.services, service);
        test = create_report_node(N_TEST);
        test->test.number = 3;
        test->parent = service;
        append_node(service->service.tests, test);
        for (std::int32_t n = 0; n < 3; ++n) {
            elements[n] = create_report_node(N_ELEMENT);
            elements[n]->element.number = n + 1;
            elements[n]->parent = test;
            append_node(test->test.elements, elements[n]);
        }
        const std::int32_t first_element[][2]
            = { { 7, 1 }, { 9, 1 }, { 10, 5 }, { 11, 4 }, { 12, 2 }, { 13, 3 }, { 14, 6 }, { 15, 7 }, { 16, 8 } };
        for (const auto &v : first_element)
            variable(elements[0], v[0], v[1]);
        variable(elements[1], 20, 1);
        variable(elements[2], 30, 1);
        test->test.empty = 0;
        cursors.current_service = service;
        cursors.current_test = test;
        cursors.current_element = elements[2];

        const char *names[] = { "push", "pop" };
        for (std::int32_t s = 0; s < 2; ++s) {
            stubs[s] = create_report_node(N_STUB);
            stubs[s]->name = intern(names[s]);
            add_stub(stubs[s], s + 1);
        }
        variable(stubs[0], 1, 1);
        variable(stubs[0], 2, 6);
    }

    void release_tree()
    {
        reset_report_tables(); // the stub calls with their parameter trees
        for (report_node *stub : stubs)
            release_stub(stub);
        for (report_node *element : elements) {
            for (rio_node *record = element->element.exception_record.first; record != nullptr;) {
                rio_node *following = record->next;
                destroy_rio_node(record);
                record = following;
            }
            element->next = nullptr;
        }
        for (rio_node *repeat = test->test.repeats; repeat != nullptr;) {
            rio_node *following = repeat->next_repeat;
            destroy_rio_node(repeat);
            repeat = following;
        }
        test->test.repeats = nullptr;
        for (rio_node *family = service->service.families.first; family != nullptr;) {
            rio_node *following = family->next;
            destroy_rio_node(family);
            family = following;
        }
        release_failed_records(service);
        release_collapsed_records(test);
        test->test.elements = {};
        for (report_node *element : elements)
            release_report_tree(element);
        release_report_tree(test);
        destroy_report_node(service);
        destroy_report_node(header);
    }

    /// Opens `contents` as the RIO (channel 1) or RIO2 (channel 2) file.
    void open_results(int channel, const std::string &contents)
    {
        close_channel(channel, false);
        const std::string name = file_root + (channel == RIO_CHANNEL ? ".rio" : ".ri2");
        std::ofstream(name, std::ios::binary) << contents;
        ASSERT_EQ(open_channel(file_root, channel), 1);
    }

    /// Reads the next block of `channel` and returns the console.
    static std::string read_block(int channel)
    {
        return console_of([&] { read_results_block(channel); });
    }

    /// Opens `contents` on channel 1 and reads its first block.
    std::string read_rio(const std::string &contents)
    {
        open_results(RIO_CHANNEL, contents);
        return read_block(RIO_CHANNEL);
    }

    /// The variable `number` of the test.
    report_node *var(std::int32_t number) { return search_varline_in_current_test(number, test); }

    /// Execution `e` (1 or 2) of the root terminal of variable `number`.
    std::string value_of(std::int32_t number, int e = 1)
    {
        rio_node *root = var(number)->varline.instance;
        if (root == nullptr)
            return "(no tree)";
        return exec_text(root->exec[e - 1]);
    }

    /// Starts a fresh execution state for the next case of a table: the per-execution verdicts, the
    /// variables' results and the reading state.
    void next_case()
    {
        test->test.correct = 1;
        test->test.incorrect_variables = test->test.incorrect_checks = test->test.exception_count = 0;
        test->test.duration[0] = test->test.duration[1] = -1.0;
        for (report_node *element : elements) {
            for (report_node *v = element->element.variables.first; v != nullptr; v = v->next) {
                release_value_tree(v->varline.instance);
                v->varline.instance = nullptr;
                v->varline.unreached = 1;
                v->varline.incorrect = 0;
            }
            for (auto &list : element->results)
                for (rio_node *note = list.first; note != nullptr;) {
                    rio_node *following = note->next;
                    destroy_rio_node(note);
                    note = following;
                }
            for (auto &list : element->results)
                list = {};
            for (rio_node *record = element->element.exception_record.first; record != nullptr;) {
                rio_node *following = record->next;
                destroy_rio_node(record);
                record = following;
            }
            element->element.exception_record = {};
        }
        for (auto &list : test->results)
            for (rio_node *note = list.first; note != nullptr;) {
                rio_node *following = note->next;
                destroy_rio_node(note);
                note = following;
            }
        for (auto &list : test->results)
            list = {};
        clear_stub_call_table();
        reset_line_numbering();
        cursors.last_terminal = nullptr;
        cursors.exception_element = nullptr;
        cursors.last_variable_number = -1;
        cursors.last_was_initialisation = 0;
        run_state = driver_state();
    }

    hand_made_types types;
    std::unique_ptr<scratch_dir> scratch;
    std::filesystem::path dir;
    std::string file_root;
    report_node *header = nullptr;
    report_node *service = nullptr;
    report_node *test = nullptr;
    report_node *elements[3] = {};
    report_node *stubs[2] = {};
};
