// Cost of the interned string table: distinct texts interned in random, ascending and descending
// order into a fresh table, then each of them looked up again.
//
// Each benchmark reports `per_text`, the time per interned or looked-up text. The figures to watch:
// lookups after a sorted insertion against lookups after a random one (a sorted insertion leaves the
// tree a chain, which the hash index lets lookups skip), and `BM_whole` per text from 100k to 1M.
#include "types/tbsymb.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{

enum text_order { RANDOM = 0, ASCENDING = 1, DESCENDING = 2 };

// Texts shaped like those of results files: identifiers and numbers of varying length sharing
// prefixes, all distinct. They lie one after the other in a single buffer, in the order they are
// interned, the way a caller hands over the texts of consecutive lines: reading them costs next to
// nothing, so the figures are the table's own.
struct text_list {
    std::string bytes;
    std::vector<std::string_view> texts;
};

const text_list &texts(size_t count, text_order order)
{
    static std::map<std::pair<size_t, int>, text_list> made;
    text_list &result = made[{ count, order }];
    if (!result.texts.empty())
        return result;
    static const char *const prefixes[] = { "", "Var_", "Stub_call_", "0_NAME ", "-" };
    std::mt19937_64 generator(count);
    std::vector<std::string> strings;
    strings.reserve(count);
    for (size_t i = 0; i < count; ++i)
        strings.push_back(prefixes[i % 5] + std::to_string(generator() % 1000 * 1000000 + i));
    std::sort(strings.begin(), strings.end());
    if (order == DESCENDING)
        std::reverse(strings.begin(), strings.end());
    else if (order == RANDOM)
        std::shuffle(strings.begin(), strings.end(), generator);
    for (const std::string &text : strings)
        result.bytes += text;
    size_t at = 0;
    for (const std::string &text : strings) {
        result.texts.emplace_back(result.bytes.data() + at, text.size());
        at += text.size();
    }
    return result;
}

void intern_all(symbol_table &table, const text_list &list)
{
    for (const std::string_view text : list.texts)
        benchmark::DoNotOptimize(table_intern(table, text));
}

void set_per_text(benchmark::State &state, size_t texts_per_iteration)
{
    state.counters["per_text"] = benchmark::Counter(
        double(texts_per_iteration), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_insert(benchmark::State &state)
{
    const auto order = text_order(state.range(0));
    const text_list &list = texts(size_t(state.range(1)), order);
    size_t rebuilds = 0;
    for (auto _ : state) {
        symbol_table table;
        intern_all(table, list);
        state.PauseTiming();
        rebuilds = table.rebuild_count;
        release_symbol_table(table);
        state.ResumeTiming();
    }
    set_per_text(state, list.texts.size());
    state.counters["rebuilds"] = double(rebuilds);
}

void BM_lookup(benchmark::State &state)
{
    const auto order = text_order(state.range(0));
    const text_list &list = texts(size_t(state.range(1)), order);
    symbol_table table;
    intern_all(table, list);
    for (auto _ : state)
        intern_all(table, list);
    if (table.node_count != list.texts.size())
        state.SkipWithError("a lookup created a node");
    release_symbol_table(table);
    set_per_text(state, list.texts.size());
}

// Decimal values with their fraction unpadded ("7.9", "7.10", "7.11", ...) in ascending numeric
// order: each short sorted run lands beside a recent extreme, so once the balanced tree is about
// 20 levels deep such runs keep passing depth 30 and rebuild the whole tree again and again.
void BM_insert_decimals(benchmark::State &state)
{
    text_list list;
    std::vector<size_t> ends;
    for (int64_t i = 0; i < state.range(0); ++i) {
        list.bytes += std::to_string(i / 100) + '.' + std::to_string(i % 100);
        ends.push_back(list.bytes.size());
    }
    for (size_t i = 0, at = 0; i < ends.size(); at = ends[i++])
        list.texts.emplace_back(list.bytes.data() + at, ends[i] - at);
    size_t rebuilds = 0;
    for (auto _ : state) {
        symbol_table table;
        intern_all(table, list);
        state.PauseTiming();
        rebuilds = table.rebuild_count;
        release_symbol_table(table);
        state.ResumeTiming();
    }
    set_per_text(state, list.texts.size());
    state.counters["rebuilds"] = double(rebuilds);
}

// The three insertions and their lookups: the cost of the whole scenario per distinct text.
void BM_whole(benchmark::State &state)
{
    const auto count = size_t(state.range(0));
    for (auto _ : state) {
        for (const text_order order : { RANDOM, ASCENDING, DESCENDING }) {
            state.PauseTiming();
            const text_list &list = texts(count, order);
            symbol_table table;
            state.ResumeTiming();
            intern_all(table, list);
            intern_all(table, list);
            state.PauseTiming();
            release_symbol_table(table);
            state.ResumeTiming();
        }
    }
    set_per_text(state, count);
}

void orders_and_sizes(benchmark::internal::Benchmark *b)
{
    for (const int64_t count : { 100000, 1000000 })
        for (const int64_t order : { RANDOM, ASCENDING, DESCENDING })
            b->Args({ order, count });
    b->ArgNames({ "order", "texts" });
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_insert)->Apply(orders_and_sizes);
BENCHMARK(BM_lookup)->Apply(orders_and_sizes);
BENCHMARK(BM_insert_decimals)->Arg(10000)->Arg(100000)->ArgName("texts")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_whole)->Arg(100000)->Arg(1000000)->ArgName("texts")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
