// The TDC body with virtual coverage checks against a coverage file of as many groups: loading and
// checking must grow linearly with the number of tests, and so must writing every test's group.
#include "diagnostics/catalogue.h"
#include "files/giofic.h"
#include "results/report_body.h"
#include "results/report_cursors.h"
#include "results/report_header.h"
#include "results/report_lifecycle.h"
#include "results/report_lines.h"
#include "results/report_run_state.h"
#include "results/report_tables.h"
#include "results/report_tree.h"
#include "writer/fcov.h"
#include "writer/line_writer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{

// One service of `count` tests; test i is numbered as its "T" line and has an element, a checked
// variable and a "D" line asking for the name its group lists (every other test asks for a name the
// group does not list). The lines are numbered in sequence, as a compiled description numbers them.
struct campaign {
    std::vector<std::string> body;
    std::vector<std::int32_t> test_numbers;
    std::string coverage_path;
    std::int32_t incorrect_tests = 0;
};

const campaign &campaign_of(int count)
{
    static std::map<int, campaign> made;
    auto found = made.find(count);
    if (found != made.end())
        return found->second;
    campaign c;
    std::string coverage = "G\n run\n";
    std::int32_t line = 1;
    c.body.push_back("O" + std::to_string(line++) + " Service");
    for (int i = 0; i < count; ++i) {
        const std::int32_t test = line;
        const std::string unit = "Unit_" + std::to_string(i);
        c.test_numbers.push_back(test);
        c.body.push_back("T" + std::to_string(line++) + " Test_" + std::to_string(i));
        c.body.push_back("B" + std::to_string(line++) + " element");
        c.body.push_back("V" + std::to_string(line++) + " 0 0 1 0_LINE 1 " + std::to_string(i) + " 0_NAME " + unit
            + " 0_INIT 0 0_EV 1");
        const bool listed = i % 2 == 0;
        c.body.push_back(
            "D" + std::to_string(line++) + " " + std::to_string(test) + " " + unit + (listed ? ".Run" : ".Missing"));
        if (!listed)
            ++c.incorrect_tests;
        coverage
            += "T" + std::to_string(test) + "\n\t" + unit + ".Setup\n\t  " + unit + ".Run\n\t" + unit + ".Teardown\n";
    }
    c.coverage_path
        = (std::filesystem::temp_directory_path() / ("coverage_bench_" + std::to_string(count) + ".cio")).string();
    std::ofstream(c.coverage_path, std::ios::binary) << coverage;
    return made.emplace(count, std::move(c)).first->second;
}

// A fresh body reader state with an empty header, as after a TDC header without services.
report_node *start_body()
{
    reset_report_tables();
    reset_line_numbering();
    reset_header_state();
    reset_driver_state();
    reset_reader_cursors();
    report_node *header = create_report_node(N_HEADER);
    cursors.header = header;
    for (report_node *&owner : cursors.comment_owners)
        owner = header;
    return header;
}

// Reads the body of `c` with its coverage file, from the file's loading on; the tree it built.
report_node *read_body(const campaign &c)
{
    reset_coverage();
    set_coverage_file(c.coverage_path);
    report_node *header = start_body();
    for (const std::string &line : c.body)
        read_tdc_body_line(line);
    return header;
}

std::int32_t incorrect_tests_of(const report_node *header)
{
    std::int32_t incorrect = 0;
    for (const report_node *s = header->header.services.first; s != nullptr; s = s->next)
        for (const report_node *t = s->service.tests.first; t != nullptr; t = t->next)
            incorrect += t->test.correct == 0 ? 1 : 0;
    return incorrect;
}

void BM_BodyWithCoverageChecks(benchmark::State &state)
{
    register_catalogue();
    const campaign &c = campaign_of(int(state.range(0)));
    // One untimed run that must give the expected verdicts: a wrong campaign would time another path.
    report_node *checked = read_body(c);
    if (incorrect_tests_of(checked) != c.incorrect_tests)
        state.SkipWithError("the virtual coverage checks did not give the expected verdicts");
    free_tdc_tree(checked);
    for (auto _ : state) {
        report_node *header = read_body(c);
        benchmark::DoNotOptimize(header);
        state.PauseTiming();
        free_tdc_tree(header);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    state.counters["tests"] = double(state.range(0));
}

// The same body without its "D" lines and without a coverage file: the cost of the tree alone, to
// set the checks against.
void BM_BodyWithoutCoverage(benchmark::State &state)
{
    register_catalogue();
    const campaign &c = campaign_of(int(state.range(0)));
    std::vector<std::string> body;
    for (const std::string &line : c.body)
        if (line[0] != 'D')
            body.push_back(line);
    for (auto _ : state) {
        reset_coverage();
        report_node *header = start_body();
        for (const std::string &line : body)
            read_tdc_body_line(line);
        benchmark::DoNotOptimize(header);
        state.PauseTiming();
        free_tdc_tree(header);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    state.counters["tests"] = double(state.range(0));
}

// The lines of the coverage file read and dropped: what reading the file costs, to set its loading
// against.
void BM_ReadCoverageLines(benchmark::State &state)
{
    const campaign &c = campaign_of(int(state.range(0)));
    for (auto _ : state) {
        text_file *file = open_read(c.coverage_path);
        std::string line;
        size_t bytes = 0;
        while (read_physical_line(file, line, std::numeric_limits<size_t>::max()))
            bytes += line.size();
        close_file(c.coverage_path, file, false);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(
        std::int64_t(state.iterations()) * std::int64_t(std::filesystem::file_size(c.coverage_path)));
}

// The coverage file alone: read, split into groups and indexed.
void BM_LoadCoverage(benchmark::State &state)
{
    const campaign &c = campaign_of(int(state.range(0)));
    for (auto _ : state) {
        reset_coverage();
        set_coverage_file(c.coverage_path);
        load_coverage();
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(
        std::int64_t(state.iterations()) * std::int64_t(std::filesystem::file_size(c.coverage_path)));
}

// Every test's group written into a report, in the order of the tests, after the file is loaded.
void BM_EmitEveryTestGroup(benchmark::State &state)
{
    register_catalogue();
    const campaign &c = campaign_of(int(state.range(0)));
    const std::string report = (std::filesystem::temp_directory_path() / "coverage_bench_report").string();
    open_output_file(report);
    for (auto _ : state) {
        state.PauseTiming();
        reset_coverage();
        set_coverage_file(c.coverage_path);
        load_coverage();
        state.ResumeTiming();
        emit_coverage_group('G', 0);
        for (const std::int32_t test : c.test_numbers)
            emit_coverage_group('T', test);
    }
    close_output_file();
    std::filesystem::remove(report + ".rod");
    state.SetComplexityN(state.range(0));
    state.counters["tests"] = double(state.range(0));
}

} // namespace

BENCHMARK(BM_BodyWithCoverageChecks)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_BodyWithoutCoverage)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ReadCoverageLines)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LoadCoverage)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_EmitEveryTestGroup)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
