// Loading DDT files: the time must grow linearly with the file, for many declarations and for long
// tokens alike.
#include "types/ddt.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace
{

// A DDT file of `count` type declarations of mixed kinds: enumerations of 20 literals, records of 15
// components, arrays, integer ranges, floating types with a tail, and records with variant parts.
// Type and literal names start with `prefix`, so that files of different prefixes share no names.
std::string declarations(const std::string &prefix, int count)
{
    std::string text = "0_BEGIN 0_ENCRYPTION_KEY BENCH 0_MAX_TYPE_NUMBER " + std::to_string(count)
        + " 0_MAX_VARIANT_NUMBER " + std::to_string(2 * count) + "\n";
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        text += "0_TYPE " + n + " " + prefix + "T_" + n;
        switch (i % 6) {
        case 0:
            text += " 0_TERMINAL 0_ENUM 0 19";
            for (int j = 0; j < 20; ++j)
                text += " " + prefix + "Lit_" + n + "_" + std::to_string(j);
            break;
        case 1:
            text += " 0_RECORD";
            for (int j = 0; j < 15; ++j) {
                if (j % 5 == 4) {
                    text += " 0_OPT";
                    continue;
                }
                text += ' ';
                text += std::to_string(j + 1);
                text += " Field_";
                text += std::to_string(j);
            }
            break;
        case 2:
            text += " 0_ARRAY 1 2 3 " + std::to_string(i - 1);
            break;
        case 3:
            text += " 0_TERMINAL 0_INTEGER -1_000 .. 2E6";
            break;
        case 4:
            text += " 0_TERMINAL 0_FLOAT digits 6 range -1.5E+10 .. 1.5E10";
            break;
        case 5:
            text += " 0_RECORD 1 Kind 2 A 3 B 0_OPT\n  0_VARIANT -" + std::to_string(2 * i - 1)
                + " 1 , 0 , -3 ,\n  0_VARIANT -" + std::to_string(2 * i)
                + " ( 1 | 2 : 4 , 3 ( 1 : 2 , o : 3 ) , o : 5 )";
            break;
        }
        text += " 0_END\n";
    }
    return text + "0_ENCRYPTION_KEY BENCH_RIO 0_END\n";
}

// A small file whose one type carries a string literal of `length` characters in its tail.
std::string long_token(const std::string &, int length)
{
    return "0_BEGIN 0_ENCRYPTION_KEY BENCH 0_MAX_TYPE_NUMBER 1 0_MAX_VARIANT_NUMBER 0\n"
           "0_TYPE 1 S 0_TERMINAL 0_STRING \""
        + std::string(size_t(length), 'x') + "\" 0_END\n0_END\n";
}

// The files are written once per process and shared by the repetitions.
const std::string &file_for(const std::string &key, std::string (*make)(const std::string &, int), int size)
{
    static std::map<std::string, std::string> files;
    auto found = files.find(key);
    if (found == files.end()) {
        const std::string path = (std::filesystem::temp_directory_path() / ("ddt_bench_" + key + ".ddt")).string();
        std::ofstream(path, std::ios::binary) << make(key + "_", size);
        found = files.emplace(key, path).first;
    }
    return found->second;
}

void load_once(const std::string &path)
{
    symbol results = nullptr;
    load_ddt(intern(path), intern("BENCH"), results);
    benchmark::DoNotOptimize(results);
}

void timed_loads(benchmark::State &state, const std::string &path)
{
    for (auto _ : state)
        load_once(path);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(std::filesystem::file_size(path)));
}

// Repeated loads of one file: after an untimed first load every text is already interned, so this is
// the scanner, the parser and the tables alone.
void BM_LoadDeclarations(benchmark::State &state)
{
    const int count = int(state.range(0));
    const std::string &path = file_for("warm" + std::to_string(count), declarations, count);
    load_once(path);
    timed_loads(state, path);
    state.counters["types"] = count;
}

// The first and only load of a file, as in a run: interning its texts for the first time included.
void BM_FirstLoadDeclarations(benchmark::State &state)
{
    const int count = int(state.range(0));
    timed_loads(state, file_for("first" + std::to_string(count), declarations, count));
    state.counters["types"] = count;
}

void BM_LoadLongToken(benchmark::State &state)
{
    const int length = int(state.range(0));
    timed_loads(state, file_for("token" + std::to_string(length), long_token, length));
}

} // namespace

BENCHMARK(BM_LoadDeclarations)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLoadDeclarations)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLongToken)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
