// Whole runs with a coverage file that cannot be used: the run ends with the fatal error at the first
// need of the coverage lines, with the report written so far on disk.
#include "support/file_contents.h"
#include "support/run_binary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

const std::filesystem::path fixtures = std::filesystem::path(QUELT_FIXTURES);

} // namespace

// The campaign of tests/e2e/test-coverage with a -CIO value naming no file, or a directory. The header
// image asks for the run's group first: the report stops right before the first "KL" line the run
// would have written.
TEST(CoverageEndToEnd, ACoverageFileThatCannotBeReadEndsTheRun)
{
    const std::filesystem::path source = fixtures / "test-coverage";
    const std::string complete = file_contents(source / "expected.rod");
    const std::string::size_type first_coverage_line = complete.find("\nKL ");
    ASSERT_NE(first_coverage_line, std::string::npos);
    const struct {
        const char *option;
        const char *options_record; // the "OP" record of the expected report, as the command gave it
    } cases[] = {
        { "-CIO=missing.cov", "OP run out -CIO=missing.cov\n" },
        { "-CIO=coverage_dir", "OP run out -CIO=coverage_dir\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option);
        scratch_dir dir;
        for (const char *name : { "run.tdc", "run.rio", "types.ddt" })
            dir.write(name, file_contents(source / name));
        std::filesystem::create_directory(dir.work() / "coverage_dir");
        const run_result result = run_queltpostpro(dir, { "run", "out", c.option }, { plain_installation(dir) });
        EXPECT_EQ(
            result.standard_error, banner_line + copyright_line + "Kovrin-F-IMPOUVFIC,  Cannot open the file CIO\n");
        EXPECT_EQ(result.status, 7);
        std::string expected = complete.substr(0, first_coverage_line + 1);
        const std::string given_options = "OP run out -CIO=run.cov\n";
        const std::string::size_type options_at = expected.find(given_options);
        ASSERT_NE(options_at, std::string::npos);
        expected.replace(options_at, given_options.size(), c.options_record);
        EXPECT_EQ(dir.read("out.rod"), expected);
    }
}
