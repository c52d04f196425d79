// Whole runs of the stack example whose results file is damaged: random bytes, lines cut anywhere,
// paths of thousands of components and huge indices. Every run must end through the diagnostics (an
// exit status of the system, nothing but message lines on the console), never by a crash; the
// sanitizer build checks that nothing is read or written out of bounds on the way. The inputs are
// pseudo-random with fixed seeds, so every run of the test sees the same files.
#include "support/run_binary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

std::string example_file(const std::string &name)
{
    std::ifstream in(std::string(QUELT_FIXTURES) + "/../../examples/stack/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the stack example with `rio` as its results file and checks how the run ended.
void expect_orderly_end(const std::string &rio)
{
    scratch_dir dir;
    for (const char *name : { "stack.tdc", "stack.ddt", "stack.mdt" })
        dir.write(name, example_file(name));
    dir.write("stack.rio", rio);
    const run_result result = run_queltpostpro(dir, { "stack", "out", "-RA=TEST" }, { plain_installation(dir) });
    EXPECT_TRUE(
        result.status == 0 || result.status == 3 || result.status == 5 || result.status == 7 || result.status == 9)
        << "status " << result.status;
    const std::string head = banner_line + copyright_line;
    ASSERT_EQ(result.standard_error.substr(0, head.size()), head);
    std::istringstream lines(result.standard_error.substr(head.size()));
    std::string line;
    while (std::getline(lines, line))
        EXPECT_EQ(line.rfind("Kovrin-", 0), 0u) << line;
}

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

TEST(ResultsBadInput, TheExampleItselfEndsClean)
{
    ASSERT_NE(example_file("stack.rio"), "");
    expect_orderly_end(example_file("stack.rio"));
}

TEST(ResultsBadInput, RandomBytes)
{
    std::mt19937 random(20261218);
    const std::string header = "H0 2026-12-18 10:05:00\nE97 K3F29A\n";
    for (int input = 0; input < 12; ++input) {
        SCOPED_TRACE(input);
        std::string bytes(std::size_t(random() % 4000), '\0');
        for (char &byte : bytes)
            byte = char(random() % 256);
        // Half of them behind a valid header, so that the body reader sees them.
        expect_orderly_end(input % 2 == 0 ? header + bytes : bytes);
    }
}

TEST(ResultsBadInput, LinesCutAnywhere)
{
    std::mt19937 random(4711);
    const std::vector<std::string> lines = lines_of(example_file("stack.rio"));
    for (int input = 0; input < 12; ++input) {
        SCOPED_TRACE(input);
        std::string text;
        for (const std::string &line : lines) {
            // The header lines stay whole in half of the inputs; every other line is cut at a random place.
            const bool keep = input % 2 == 0 && (line.rfind("H0", 0) == 0 || line.rfind("E97", 0) == 0);
            text += keep ? line : line.substr(0, std::size_t(random()) % (line.size() + 1));
            text += "\n";
        }
        // The file itself may end inside a line.
        if (input % 3 == 0)
            text.resize(std::size_t(random()) % (text.size() + 1));
        expect_orderly_end(text);
    }
}

TEST(ResultsBadInput, LongPathsAndHugeIndices)
{
    std::mt19937 random(99);
    const std::string header = "H0 2026-12-18 10:05:00\nE97 K3F29A\n";
    const auto path = [&](const std::string &start, int components, bool huge) {
        std::string text = start;
        for (int i = 0; i < components; ++i) {
            text += "|";
            if (huge && random() % 2 == 0)
                text += "-";
            text += huge ? std::to_string(random()) + std::to_string(random()) : std::to_string(random() % 4);
        }
        return text;
    };
    // Into the board (a two-dimensional array), the origin (a record) and the logger's parameters.
    const std::string blocks = "T30\n" + path("V33", 5000, false) + " 7 RA=T\n" + path("A33", 3000, true) + " OK RA=T\n"
        + path("V33", 4000, true) + " 1 RA=F\n" + "V33|99999999999999999999|-99999999999999999999 1 RA=T\n" + "T23\n"
        + path("N27", 5000, false) + " 0\n" + path("V27", 5000, true) + " 1 RA=F\n" + "V27|0 1 RA=T\n" + "T5\nM1 1\n"
        + path("V1", 6000, false) + " 42 RA=T\n" + path("A2", 2000, true) + " OK RA=T\nM0\n";
    expect_orderly_end(header + blocks);
}

} // namespace
