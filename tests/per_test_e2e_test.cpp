// Whole runs through the tests of a TDC file and the result blocks of the RIO and RIO2 files: the report
// byte for byte, console lines and exit status. The fixtures are in tests/e2e/test-*: each holds its
// run.tdc, run.rio (and run.ri2, run.cov, run.mdt, the option file run.opt, a studio log log.txt as it
// stands before the run), types.ddt and the expected report expected.rod, or one expected report per
// option set when one fixture is run with several (expected-<mode>.rod), and expected-<name> for another
// file the run writes.
#include "support/file_contents.h"
#include "support/run_binary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

const std::filesystem::path fixtures = std::filesystem::path(QUELT_FIXTURES);

const std::string clean_summary = "Kovrin-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n";
const std::string failed_tests_warning
    = "Kovrin-W-TEST_ERRO,  Unit Test Report Generator execution completed with incorrect tests \n"
      "Kovrin-I-ENDNOEWAR,  End of execution with 1 warning(s)\n";

} // namespace

TEST(PerTestEndToEnd, ReportsEveryExecutionOfEveryTestThatHasAPass)
{
    const struct {
        const char *fixture;
        std::vector<std::string> options;
        std::string messages;
        int status;
        const char *expected = "expected.rod";
        const char *written = nullptr; // a file besides the report, compared with expected-<name>
    } cases[] = {
        { "test-correct", {}, clean_summary, 0 },
        { "test-incorrect", {}, failed_tests_warning, 3 },
        { "test-missing-block", {}, clean_summary, 0 },
        { "test-results-end", {}, failed_tests_warning, 3 },
        { "test-compare-more-blocks", { "-COMPARE" }, clean_summary, 0 },
        { "test-service-announced", {}, clean_summary, 0 },
        { "test-separator", {}, clean_summary, 0 },
        { "test-collapse", { "-RA=COLLAPSE" }, clean_summary, 0 },
        { "test-coverage", { "-CIO=run.cov" }, failed_tests_warning, 3 },
        { "test-failed-values", { "-RA=TEST" }, failed_tests_warning, 3, "expected-test.rod" },
        { "test-failed-values", { "-RA=ERROR" }, failed_tests_warning, 3, "expected-error.rod" },
        { "test-comments", {}, clean_summary, 0 },
        { "test-repeat", {}, failed_tests_warning, 3 },
        { "test-stubs", {}, failed_tests_warning, 3 },
        { "test-records-arrays", {}, failed_tests_warning, 3 },
        { "test-exceptions", { "-COMPARE" }, failed_tests_warning, 3 },
        { "test-compare-strict", { "-COMPARE=STRICT" }, failed_tests_warning, 3, "expected-strict.rod" },
        { "test-compare-strict", { "-COMPARE" }, clean_summary, 0, "expected-compare.rod" },
        { "test-option-file", { "@run.opt" }, failed_tests_warning, 3, "expected.rod", "log.txt" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + c.expected);
        const std::filesystem::path source = fixtures / c.fixture;
        scratch_dir dir;
        for (const char *name :
            { "run.tdc", "run.rio", "run.ri2", "run.cov", "run.mdt", "run.opt", "log.txt", "types.ddt" })
            if (std::filesystem::exists(source / name))
                dir.write(name, file_contents(source / name));
        std::vector<std::string> arguments = { "run", "out" };
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const run_result result = run_queltpostpro(dir, arguments, { plain_installation(dir) });
        EXPECT_EQ(result.standard_error, banner_line + copyright_line + c.messages);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(dir.read("out.rod"), file_contents(source / c.expected));
        if (c.written != nullptr) {
            EXPECT_EQ(dir.read(c.written), file_contents(source / (std::string("expected-") + c.written)));
        }
    }
}

// Without any results every test comes after the end of the results: each is reported once, incorrect,
// as a test whose results never came. The missing file is an error of its own.
TEST(PerTestEndToEnd, MissingResultsFileReportsEveryTestWithoutResults)
{
    const std::filesystem::path source = fixtures / "test-correct";
    scratch_dir dir;
    dir.write("run.tdc", file_contents(source / "run.tdc"));
    dir.write("types.ddt", file_contents(source / "types.ddt"));
    const run_result result = run_queltpostpro(dir, { "run", "out" }, { plain_installation(dir) });
    EXPECT_EQ(result.standard_error,
        banner_line + copyright_line + "Kovrin-E-IMPOUVFIC,  Cannot open the file run.rio\n"
            + "Kovrin-W-TEST_ERRO,  Unit Test Report Generator execution completed with incorrect tests \n"
            + "Kovrin-I-ENDERRWAR,  End of execution with 1 error(s) and 1 warning(s)\n");
    EXPECT_EQ(result.status, 5);
    const std::string report = dir.read("out.rod");
    const std::string test_block = "NT Increment\nRT INCORRECT\nAT Increment\nFT nominal\nNB 1\nFP2 1 10\nNV Count\n"
                                   "IN 0\nVA 1\nV1 ???\nRV INCORRECT\nDT not measured\nVI 0\nEI 0\nIC 0\n";
    const std::string summary = "DB\nNS Counter\nTE 1\nTF nominal 1\nTV 0\nTC 0\nTI 1\nRS INCORRECT\nLI Increment\n"
                                "BG\nTE 1\nTV 0\nTC 0\nTI 1\n";
    // No results date: no "DE" record.
    EXPECT_EQ(report.find("\nDE "), std::string::npos);
    const std::string::size_type block = report.find("\nNT Increment\n");
    ASSERT_NE(block, std::string::npos);
    EXPECT_EQ(report.substr(block + 1), test_block + summary);
}

// The bundled example as scripts/run-example.sh runs it, with every element block: two services (the
// second announced by the results), a stub with two calls and a failed parameter, an expected exception,
// a repeat loop and a range check, an environment with a record, an enumeration and a character, a
// two-dimensional array, and a test whose results never came. Three tests are incorrect: exit 3.
TEST(PerTestEndToEnd, BundledExampleReportsEveryTest)
{
    const std::filesystem::path example = fixtures / ".." / ".." / "examples" / "stack";
    scratch_dir dir;
    for (const char *name : { "stack.tdc", "stack.rio", "stack.ddt", "stack.mdt" })
        dir.write(name, file_contents(example / name));
    const run_result result = run_queltpostpro(dir, { "stack", "stack_report.rod" }, { plain_installation(dir) });
    EXPECT_EQ(result.standard_error, banner_line + copyright_line + failed_tests_warning);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(dir.read("stack_report.rod"), file_contents(fixtures / "example-stack" / "expected.rod"));
}

// The README's excerpts of the example's report: each indented run of record lines of its section
// "Reading a report", cut at the lines "...", stands as it is in the example's expected report.
TEST(PerTestEndToEnd, ReadmeExcerptsStandInTheExampleReport)
{
    const std::string readme = file_contents(fixtures / ".." / ".." / "README.md");
    const std::string report = file_contents(fixtures / "example-stack" / "expected.rod");
    const std::string::size_type section = readme.find("\n## Reading a report\n");
    ASSERT_NE(section, std::string::npos);
    const std::string::size_type end = readme.find("\n## ", section + 1);
    std::vector<std::string> pieces;
    std::string piece;
    const auto finish_piece = [&] {
        if (!piece.empty())
            pieces.push_back(piece);
        piece.clear();
    };
    for (std::string::size_type at = section + 1; at < end;) {
        std::string::size_type next = readme.find('\n', at);
        if (next == std::string::npos)
            next = readme.size();
        const std::string line = readme.substr(at, next - at);
        if (line.rfind("    ", 0) == 0 && line != "    ...")
            piece += line.substr(4) + "\n";
        else
            finish_piece();
        at = next + 1;
    }
    finish_piece();
    ASSERT_GE(pieces.size(), 3u);
    for (const std::string &p : pieces) {
        SCOPED_TRACE(p);
        EXPECT_NE(report.find("\n" + p), std::string::npos);
    }
}
