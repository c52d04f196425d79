// Reading results blocks into the results tree: the time must grow linearly with the lines of a block
// (many variables, or many elements of one array in ascending order), and reading the same test's
// blocks again and again must not need more memory than one execution.
#include "files/fiofic.h"
#include "results/report_cursors.h"
#include "results/report_lifecycle.h"
#include "results/report_lines.h"
#include "results/report_rio.h"
#include "results/report_run_state.h"
#include "results/report_tables.h"
#include "results/report_tree.h"
#include "types/ddt.h"
#include "types/tbsymb.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

// Type 1 is an integer, type 2 a one-dimensional array of it.
std::deque<ddt_node> type_nodes;

void install_types()
{
    if (!type_nodes.empty())
        return;
    for (int i = 0; i < 2; ++i)
        type_nodes.push_back(ddt_node {});
    ddt_node &integer = type_nodes[0];
    integer.kind = N__INT_TYPE;
    integer.name = intern("Int");
    ddt_node &array = type_nodes[1];
    array.kind = N__ARRAY;
    array.name = intern("Arr");
    array.element_type = 1;
    array.dimension_count = 1;
    type_table.clear();
    type_table.set(1, &integer);
    type_table.set(2, &array);
    type_table_size = 3;
    max_array_dims = 1;
}

// Test 1 of one service with one element holding `variables` integer variables numbered 2, 3, ...
// and, after them, one array variable. The tree lives until the process ends.
report_node *make_tree(int variables);

// One tree per size, made on first use: the benchmark functions are entered several times.
report_node *make_test(int variables)
{
    static std::map<int, report_node *> tests;
    auto found = tests.find(variables);
    if (found == tests.end())
        found = tests.emplace(variables, make_tree(variables)).first;
    report_node *test = found->second;
    cursors.current_service = test->parent;
    cursors.current_test = test;
    cursors.current_element = test->test.elements.first;
    return test;
}

report_node *make_tree(int variables)
{
    install_types();
    report_node *header = create_report_node(N_HEADER);
    report_node *service = create_report_node(N_SERVICE);
    service->parent = header;
    append_node(header->header.services, service);
    report_node *test = create_report_node(N_TEST);
    test->test.number = 1;
    test->test.empty = 0;
    test->parent = service;
    append_node(service->service.tests, test);
    report_node *element = create_report_node(N_ELEMENT);
    element->parent = test;
    append_node(test->test.elements, element);
    for (int v = 0; v <= variables; ++v) {
        report_node *varline = create_report_node(N_VARLINE);
        varline->varline.number = v + 2;
        varline->varline.type_index = v < variables ? 1 : 2;
        varline->parent = element;
        append_node(element->element.variables, varline);
    }
    cursors.header = header;
    cursors.current_service = service;
    cursors.current_test = test;
    cursors.current_element = element;
    return test;
}

// One block of `variables` value lines, each with its own value.
std::string variable_block(int variables)
{
    std::string text = "T1\n";
    for (int v = 0; v < variables; ++v) {
        const std::string n = std::to_string(v + 2);
        text += "V" + n + " " + n + " RA=T\n";
    }
    return text;
}

// One block of `elements` element lines of the array variable `number`, in ascending or random order.
std::string array_block(int number, int elements, bool random_order)
{
    std::vector<int> indices(static_cast<std::size_t>(elements));
    for (int i = 0; i < elements; ++i)
        indices[std::size_t(i)] = i + 1;
    if (random_order)
        std::shuffle(indices.begin(), indices.end(), std::mt19937(12345));
    std::string text = "T1\n";
    const std::string prefix = "V" + std::to_string(number) + "|";
    for (int i : indices)
        text += prefix + std::to_string(i) + " " + std::to_string(i % 97) + " RA=T\n";
    return text;
}

std::string repeated(const std::string &block, int times)
{
    std::string text;
    text.reserve(block.size() * std::size_t(times));
    for (int i = 0; i < times; ++i)
        text += block;
    return text;
}

// Writes `contents` as the RIO file of a root below the temporary directory and opens it on channel 1.
void open_rio(const std::string &key, const std::string &contents)
{
    static std::map<std::string, std::string> roots;
    auto found = roots.find(key);
    if (found == roots.end()) {
        const std::string root = (std::filesystem::temp_directory_path() / ("rio_bench_" + key)).string();
        std::ofstream(root + ".rio", std::ios::binary) << contents;
        found = roots.emplace(key, root).first;
    }
    close_channel(RIO_CHANNEL, false);
    if (open_channel(found->second, RIO_CHANNEL) != 1)
        std::abort();
}

// Reads every block of the open RIO file as executions of `test`, resetting its results after each,
// as the per-test driver does.
void read_all_blocks(report_node *test)
{
    while (peek_char(RIO_CHANNEL) != 0) {
        read_results_block(RIO_CHANNEL);
        clear_tdc_end_repeat(test);
    }
}

long peak_kilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A block of n variables, read again and again (its value trees are reset after each reading).
void BM_ReadVariables(benchmark::State &state)
{
    const int variables = int(state.range(0));
    report_node *test = make_test(variables);
    const std::string key = "vars" + std::to_string(variables);
    const std::string block = variable_block(variables);
    for (auto _ : state) {
        open_rio(key, block);
        read_all_blocks(test);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * variables);
    state.counters["lines"] = variables;
}

// One array variable of n elements, set in ascending or in random index order.
void read_array(benchmark::State &state, bool random_order)
{
    const int elements = int(state.range(0));
    report_node *test = make_test(0);
    const std::string key = std::string(random_order ? "random" : "ascending") + std::to_string(elements);
    const std::string block = array_block(2, elements, random_order);
    for (auto _ : state) {
        open_rio(key, block);
        read_all_blocks(test);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * elements);
    state.counters["lines"] = elements;
}

void BM_ReadArrayAscending(benchmark::State &state) { read_array(state, false); }
void BM_ReadArrayRandom(benchmark::State &state) { read_array(state, true); }

// The same test's block (1,000 variables and an array of 1,000 elements) read as n executions: the
// peak memory and the nodes waiting on the free list must not grow with n.
void BM_RepeatedExecutions(benchmark::State &state)
{
    const int executions = int(state.range(0));
    report_node *test = make_test(1000);
    const std::string key = "repeat" + std::to_string(executions);
    std::string block = variable_block(1000);
    block += array_block(1002, 1000, false).substr(3);
    const std::string contents = repeated(block, executions);
    for (auto _ : state) {
        open_rio(key, contents);
        read_all_blocks(test);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * executions);
    state.counters["peak_kB"] = double(peak_kilobytes());
    state.counters["free_rio_nodes"] = double(free_rio_node_count());
}

} // namespace

BENCHMARK(BM_ReadVariables)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadArrayAscending)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Random order costs a walk of the ordered element list per line (quadratic in all): 30,000 elements
// already take seconds, 100,000 minutes.
BENCHMARK(BM_ReadArrayRandom)->Arg(10000)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepeatedExecutions)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
