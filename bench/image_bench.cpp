// Writing the report image of large values: the time must grow linearly with an array's element count
// and with a record's nesting depth (display names are built once per record line, never re-scanned).
#include "results/report_lifecycle.h"
#include "results/report_tree.h"
#include "results/report_values.h"
#include "types/ddt.h"
#include "writer/image.h"
#include "writer/line_writer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace
{

constexpr int deepest = 1000;

// Type 1 an integer, type 2 an array of it indexed by it, types 3 ... deepest + 2 records each holding
// the next one as its field Next, the last one holding the integer V: the record at type t is nested
// deepest + 3 - t deep.
std::string type_file()
{
    std::string text = "0_BEGIN 0_ENCRYPTION_KEY BENCH 0_MAX_TYPE_NUMBER " + std::to_string(deepest + 2)
        + " 0_MAX_VARIANT_NUMBER 0\n"
          "0_TYPE 1 Index 0_TERMINAL 0_INTEGER 0 .. 1000000 0_END\n"
          "0_TYPE 2 Table 0_ARRAY 1 1 0_END\n";
    for (int t = 3; t <= deepest + 2; ++t) {
        text += "0_TYPE " + std::to_string(t) + " Level_" + std::to_string(t) + " 0_RECORD ";
        text += t < deepest + 2 ? std::to_string(t + 1) + " Next" : std::string("1 V");
        text += " 0_END\n";
    }
    return text + "0_END\n";
}

std::uint64_t written_bytes = 0;
void count_line(std::string_view line) { written_bytes += line.size() + 1; }

// Loads the types and opens a report whose finished lines are only counted, once per process.
void set_up_once()
{
    static const bool done = [] {
        const std::filesystem::path dir = std::filesystem::temp_directory_path();
        const std::string ddt = (dir / "image_bench.ddt").string();
        std::ofstream(ddt, std::ios::binary) << type_file();
        symbol results = nullptr;
        load_ddt(intern(ddt), intern("BENCH"), results);
        // The real line under assembly, with the file replaced by a counter.
        open_output_file((dir / "image_bench").string());
        flush_function = count_line;
        set_report_two_executions(false);
        return true;
    }();
    benchmark::DoNotOptimize(done);
}

void value(rio_node *terminal, const std::string &text)
{
    terminal->exec[0].flags = VALUED | CORRECT;
    terminal->exec[0].value_text = intern(text);
}

report_node *variable_line(const char *name, std::int32_t type_number)
{
    report_node *line = create_report_node(N_VARLINE);
    line->name = intern(name);
    line->varline.init_text = intern("0");
    line->varline.expected_text = intern("1");
    line->varline.instance = copy_tdc_tree_into_rio(ddt_type(type_number));
    line->varline.unreached = 0;
    return line;
}

void timed_images(benchmark::State &state, report_node *line)
{
    written_bytes = 0;
    for (auto _ : state)
        report_image_dispatch(line);
    state.SetBytesProcessed(std::int64_t(written_bytes));
}

// One array value of `n` used elements, each with its value: an element record per element and the
// array's own line.
void BM_ImageOfArray(benchmark::State &state)
{
    set_up_once();
    const std::int32_t n = std::int32_t(state.range(0));
    report_node *line = variable_line("TAB(0..1000000)", 2);
    element_search_hint hint;
    for (std::int32_t i = 0; i < n; ++i) {
        rio_node *element = select_array_element(line->varline.instance, &i, 1, hint);
        element->used = 1;
        value(element->value, std::to_string(i));
    }
    timed_images(state, line);
    state.counters["elements"] = n;
    free_tdc_tree(line);
}

// One record value nested `depth` deep whose innermost field has a value: one record line whose name
// spells the whole path.
void BM_ImageOfNestedRecord(benchmark::State &state)
{
    set_up_once();
    const int depth = int(state.range(0));
    report_node *line = variable_line("R", deepest + 3 - depth);
    rio_node *node = line->varline.instance;
    while (node != nullptr && node->nature == N_RIO_RECORD)
        node = node->fields.first;
    if (node == nullptr) {
        state.SkipWithError("the nested record has no innermost value");
        return;
    }
    value(node, "7");
    timed_images(state, line);
    state.counters["depth"] = depth;
    free_tdc_tree(line);
}

} // namespace

BENCHMARK(BM_ImageOfArray)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageOfNestedRecord)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
