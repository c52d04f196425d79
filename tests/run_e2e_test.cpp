// Whole runs of the built program: console lines byte for byte, exit status and the files written.
#include "support/run_binary.h"

#include <gtest/gtest.h>

namespace {

// A test description and a results file that hold nothing a reader could object to.
const std::string minimal_tdc = "* generated\nH1 header\n";
const std::string minimal_rio = "H1 results\n";

std::string summary_clean() { return "Kovrin-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n"; }

} // namespace

TEST(RunEndToEnd, CleanRunWritesBannerNoticeAndSummary)
{
    scratch_dir dir;
    dir.write("run.tdc", minimal_tdc);
    dir.write("run.rio", minimal_rio);
    const run_result result = run_queltpostpro(dir, {"run", "out"}, {plain_installation(dir)});
    EXPECT_EQ(result.standard_error, banner_line + copyright_line + summary_clean());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.standard_output, "");
    EXPECT_TRUE(dir.exists("out.rod"));
}

TEST(RunEndToEnd, CopyrightNoticeIsSuppressedByTheVariableEvenWhenEmpty)
{
    for (const std::string value : {"", "1"}) {
        SCOPED_TRACE("QUELT_SUPPRESS_COPYRIGHT=" + value);
        scratch_dir dir;
        dir.write("run.tdc", minimal_tdc);
        dir.write("run.rio", minimal_rio);
        const run_result result
            = run_queltpostpro(dir, {"run", "out"}, {plain_installation(dir), "QUELT_SUPPRESS_COPYRIGHT=" + value});
        EXPECT_EQ(result.standard_error, banner_line + summary_clean());
        EXPECT_EQ(result.status, 0);
    }
}

TEST(RunEndToEnd, MissingInstallationDirectoryEndsTheRunBeforeAnyMessage)
{
    for (const std::vector<std::string> &environment :
         {std::vector<std::string>{}, std::vector<std::string>{"KOVRINDIR="}}) {
        SCOPED_TRACE(environment.empty() ? "unset" : "empty");
        scratch_dir dir;
        dir.write("run.tdc", minimal_tdc);
        const run_result result = run_queltpostpro(dir, {"run", "out"}, environment);
        EXPECT_EQ(result.standard_error, "Fatal Error: please setup KOVRINDIR environment variable.\n");
        EXPECT_EQ(result.status, 7);
        EXPECT_EQ(dir.files(), std::vector<std::string>{"run.tdc"});
    }
}

TEST(RunEndToEnd, MissingTranslationDirectoryWarnsOnceAndRunsInEnglish)
{
    scratch_dir dir;
    dir.write("run.tdc", minimal_tdc);
    dir.write("run.rio", minimal_rio);
    const std::string installation = (dir.base() / "bare").string();
    std::filesystem::create_directory(installation);
    const run_result result = run_queltpostpro(dir, {"run", "out"}, {"KOVRINDIR=" + installation});
    EXPECT_EQ(result.standard_error, "Warning: directory doesn't exist '" + installation + "/lib/locale'\n"
                  + banner_line + copyright_line + summary_clean());
    EXPECT_EQ(result.status, 0);
}

TEST(RunEndToEnd, MissingTestDescriptionIsFatalAndWritesNoReport)
{
    scratch_dir dir;
    dir.write("run.rio", minimal_rio);
    const run_result result = run_queltpostpro(dir, {"run", "out"}, {plain_installation(dir)});
    EXPECT_EQ(result.standard_error,
              banner_line + copyright_line + "Kovrin-F-IMPOUVFIC,  Cannot open the file run.tdc\n");
    EXPECT_EQ(result.status, 7);
    EXPECT_FALSE(dir.exists("out.rod"));
}

TEST(RunEndToEnd, MissingResultsFileIsOneCountedErrorAndTheReportIsStillWritten)
{
    scratch_dir dir;
    dir.write("run.tdc", minimal_tdc);
    const run_result result = run_queltpostpro(dir, {"run", "out"}, {plain_installation(dir)});
    EXPECT_EQ(result.standard_error, banner_line + copyright_line
                  + "Kovrin-E-IMPOUVFIC,  Cannot open the file run.rio\n"
                  + "Kovrin-I-ENDERRNWR,  End of execution with 1 error(s)\n");
    EXPECT_EQ(result.status, 5);
    EXPECT_TRUE(dir.exists("out.rod"));
}

TEST(RunEndToEnd, ReportNameLosesOnlyAnExactTrailingRoOrRod)
{
    const struct {
        std::string given;
        std::string written;
    } cases[] = {
        {"out.rod", "out.rod"},   {"out.ro", "out.rod"},      {"out", "out.rod"},
        {"out.RO", "out.RO.rod"}, {"out.txt", "out.txt.rod"}, {".rod", ".rod.rod"},
        {"a.b.ro", "a.b.rod"},    {"out.rodx", "out.rodx.rod"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        scratch_dir dir;
        dir.write("run.tdc", minimal_tdc);
        dir.write("run.rio", minimal_rio);
        const run_result result = run_queltpostpro(dir, {"run", c.given}, {plain_installation(dir)});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(dir.files(), (std::vector<std::string>{c.written, "run.rio", "run.tdc"}));
    }
}
