// Whole runs of the built program: console lines byte for byte, exit status and the files written.
#include "support/report_usage.h"
#include "support/run_binary.h"

#include <gtest/gtest.h>

namespace
{

// A test description and a results file that hold nothing a reader could object to.
const std::string minimal_tdc = "* generated\nH0 2026-12-18 10:00:00\n";
const std::string minimal_rio = "H0 2026-12-18 10:05:00\n";

// The closing line of a run with both counts at zero; the tests that expect it also expect status
// 0.
std::string summary_clean() { return "Kovrin-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n"; }

} // namespace

// The baseline for the other tests: all console text goes to standard error, in the order banner,
// notice, summary, and standard output stays empty.
TEST(RunEndToEnd, CleanRunWritesBannerNoticeAndSummary)
{
    scratch_dir dir;
    dir.write("run.tdc", minimal_tdc);
    dir.write("run.rio", minimal_rio);
    const run_result result = run_queltpostpro(dir, { "run", "out" }, { plain_installation(dir) });
    EXPECT_EQ(result.standard_error, banner_line + copyright_line + summary_clean());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.standard_output, "");
    EXPECT_TRUE(dir.exists("out.rod"));
}

// What counts is that the variable is defined, not what it holds: an empty value drops the notice
// just as "1" does. The banner is still printed.
TEST(RunEndToEnd, CopyrightNoticeIsSuppressedByTheVariableEvenWhenEmpty)
{
    for (const std::string value : { "", "1" }) {
        SCOPED_TRACE("QUELT_SUPPRESS_COPYRIGHT=" + value);
        scratch_dir dir;
        dir.write("run.tdc", minimal_tdc);
        dir.write("run.rio", minimal_rio);
        const run_result result
            = run_queltpostpro(dir, { "run", "out" }, { plain_installation(dir), "QUELT_SUPPRESS_COPYRIGHT=" + value });
        EXPECT_EQ(result.standard_error, banner_line + summary_clean());
        EXPECT_EQ(result.status, 0);
    }
}

// An unset and an empty KOVRINDIR are treated alike. The check comes before the banner, so the
// fatal line is the whole output. The unset case works on any machine because run_in_child does
// not pass on a KOVRINDIR of the calling environment.
TEST(RunEndToEnd, MissingInstallationDirectoryEndsTheRunBeforeAnyMessage)
{
    for (const std::vector<std::string> &environment :
        { std::vector<std::string> {}, std::vector<std::string> { "KOVRINDIR=" } }) {
        SCOPED_TRACE(environment.empty() ? "unset" : "empty");
        scratch_dir dir;
        dir.write("run.tdc", minimal_tdc);
        const run_result result = run_queltpostpro(dir, { "run", "out" }, environment);
        EXPECT_EQ(result.standard_error, "Fatal Error: please setup KOVRINDIR environment variable.\n");
        EXPECT_EQ(result.status, 7);
        // No report and no other file may appear. The captured streams do not disturb the list, as
        // run_in_child keeps them in base(), outside the working directory.
        EXPECT_EQ(dir.files(), std::vector<std::string> { "run.tdc" });
    }
}

// The warning comes ahead of the banner and is not counted: the summary still reports 0 warnings
// and the status is 0.
TEST(RunEndToEnd, MissingTranslationDirectoryWarnsOnceAndRunsInEnglish)
{
    scratch_dir dir;
    dir.write("run.tdc", minimal_tdc);
    dir.write("run.rio", minimal_rio);
    const std::string installation = (dir.base() / "bare").string();
    // Left empty on purpose: plain_installation would create lib/locale, and its absence is what
    // this test needs.
    std::filesystem::create_directory(installation);
    const run_result result = run_queltpostpro(dir, { "run", "out" }, { "KOVRINDIR=" + installation });
    EXPECT_EQ(result.standard_error,
        "Warning: directory doesn't exist '" + installation + "/lib/locale'\n" + banner_line + copyright_line
            + summary_clean());
    EXPECT_EQ(result.status, 0);
}

TEST(RunEndToEnd, MissingTestDescriptionIsFatalAndWritesNoReport)
{
    scratch_dir dir;
    dir.write("run.rio", minimal_rio);
    const run_result result = run_queltpostpro(dir, { "run", "out" }, { plain_installation(dir) });
    EXPECT_EQ(
        result.standard_error, banner_line + copyright_line + "Kovrin-F-IMPOUVFIC,  Cannot open the file run.tdc\n");
    EXPECT_EQ(result.status, 7);
    EXPECT_FALSE(dir.exists("out.rod"));
}

// Unlike the test description, the results file may be missing: the error is counted, the run goes
// on to write the report, and the status becomes 5.
TEST(RunEndToEnd, MissingResultsFileIsOneCountedErrorAndTheReportIsStillWritten)
{
    scratch_dir dir;
    dir.write("run.tdc", minimal_tdc);
    const run_result result = run_queltpostpro(dir, { "run", "out" }, { plain_installation(dir) });
    EXPECT_EQ(result.standard_error,
        banner_line + copyright_line + "Kovrin-E-IMPOUVFIC,  Cannot open the file run.rio\n"
            + "Kovrin-I-ENDERRNWR,  End of execution with 1 error(s)\n");
    EXPECT_EQ(result.status, 5);
    EXPECT_TRUE(dir.exists("out.rod"));
}

// The program strips one trailing .ro or .rod and then appends .rod, so out.ro becomes out and
// then out.rod. The match respects case (out.RO is kept whole) and needs something before the
// suffix, which is why .rod becomes .rod.rod.
TEST(RunEndToEnd, ReportNameLosesOnlyAnExactTrailingRoOrRod)
{
    const struct {
        std::string given;
        std::string written;
    } cases[] = {
        { "out.rod", "out.rod" },
        { "out.ro", "out.rod" },
        { "out", "out.rod" },
        { "out.RO", "out.RO.rod" },
        { "out.txt", "out.txt.rod" },
        { ".rod", ".rod.rod" },
        { "a.b.ro", "a.b.rod" },
        { "out.rodx", "out.rodx.rod" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        scratch_dir dir;
        dir.write("run.tdc", minimal_tdc);
        dir.write("run.rio", minimal_rio);
        const run_result result = run_queltpostpro(dir, { "run", c.given }, { plain_installation(dir) });
        EXPECT_EQ(result.status, 0);
        // The comparison depends on order. It holds because each written name in the table sorts
        // before run.rio; a new case whose name sorts after that would need another order here. An
        // unexpected extra file fails the test as well.
        EXPECT_EQ(dir.files(), (std::vector<std::string> { c.written, "run.rio", "run.tdc" }));
    }
}

// The decoder stops at its first complaint, so one line is expected per case. -R is ambiguous
// because several options begin with it, such as -RA and -RO. -XT is still recognised although the
// usage text does not list it.
TEST(RunEndToEnd, RefusedCommandLinePrintsOneDecoderLineTheUsageAndCmdfatale)
{
    const struct {
        std::vector<std::string> arguments;
        std::string decoder_line;
    } cases[] = {
        { {}, "Argument missing, RIO_file_root" },
        { { "run" }, "Argument missing, RO_file" },
        { { "run", "out", "third" }, "Too many arguments invalid argument, third" },
        { { "run", "out", "-R" }, "Ambiguous option, R" },
        { { "run", "out", "-XT" }, "Mandatory argument for this option, XT" },
        { { "run", "out", "@missing.opt" }, "File not found missing.opt" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.decoder_line);
        scratch_dir dir;
        dir.write("run.tdc", minimal_tdc);
        dir.write("run.rio", minimal_rio);
        const run_result result = run_queltpostpro(dir, c.arguments, { plain_installation(dir) });
        // report_usage begins with the line break that ends the decoder line and already ends with
        // one of its own, so the extra "\n" yields an empty line before CMDFATALE.
        EXPECT_EQ(result.standard_error,
            banner_line + copyright_line + "Varnel(R) Kovrin Suite Command analysis : " + c.decoder_line + report_usage
                + "\n" + "Kovrin-F-CMDFATALE,  Wrong command line \n");
        EXPECT_EQ(result.status, 7);
        // The inputs are valid and present, so the missing report is due to the command line
        // alone.
        EXPECT_EQ(dir.files(), (std::vector<std::string> { "run.rio", "run.tdc" }));
    }
}

// -COMPARE makes the program look for run.ri2 beside run.rio. Its absence is handled like that of
// the first results file: one counted error, status 5, and a report all the same.
TEST(RunEndToEnd, MissingSecondResultsFileIsOneCountedError)
{
    scratch_dir dir;
    dir.write("run.tdc", minimal_tdc);
    dir.write("run.rio", minimal_rio);
    const run_result result = run_queltpostpro(dir, { "run", "out", "-COMPARE" }, { plain_installation(dir) });
    EXPECT_EQ(result.standard_error,
        banner_line + copyright_line + "Kovrin-E-IMPOUVFIC,  Cannot open the file run.ri2\n"
            + "Kovrin-I-ENDERRNWR,  End of execution with 1 error(s)\n");
    EXPECT_EQ(result.status, 5);
    EXPECT_TRUE(dir.exists("out.rod"));
}

TEST(RunEndToEnd, OptionWarningsEndTheRunWithStatusThree)
{
    // The blank before the line break belongs to the message; the console text is compared byte
    // for byte.
    const std::string ro_warning = "Kovrin-W-ERRROOOPT,  The \"-RO\" option is deprecated, export results in HTML "
                                   "from the \"File/Export\" menu within the User Interface. \n";
    const std::string orientation_warning
        = "Kovrin-W-LANDPORT,  The PORTRAIT and LANDSCAPE options are incompatible.\n";
    // Defining QUELT_OPTION_RO, even as empty, silences the -RO warning. The orientation warning
    // needs both options switched on, so -NOPORTRAIT with -LANDSCAPE is accepted, and the pair
    // counts as one warning in either order. The last case therefore counts 1 + 1 = 2, and the
    // status stays 3.
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        std::string warnings;
        std::string summary;
        int status;
    } cases[] = {
        { { "-RO" }, {}, ro_warning, "Kovrin-I-ENDNOEWAR,  End of execution with 1 warning(s)\n", 3 },
        { { "-RO" }, { "QUELT_OPTION_RO=" }, "", summary_clean(), 0 },
        { { "-PORTRAIT", "-LANDSCAPE" }, {}, orientation_warning,
            "Kovrin-I-ENDNOEWAR,  End of execution with 1 warning(s)\n", 3 },
        { { "-NOPORTRAIT", "-LANDSCAPE" }, {}, "", summary_clean(), 0 },
        { { "-RO", "-LANDSCAPE", "-PORTRAIT" }, {}, ro_warning + orientation_warning,
            "Kovrin-I-ENDNOEWAR,  End of execution with 2 warning(s)\n", 3 },
    };
    for (const auto &c : cases) {
        scratch_dir dir;
        dir.write("run.tdc", minimal_tdc);
        dir.write("run.rio", minimal_rio);
        std::vector<std::string> arguments = { "run", "out" };
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        std::vector<std::string> environment = { plain_installation(dir) };
        environment.insert(environment.end(), c.environment.begin(), c.environment.end());
        SCOPED_TRACE(arguments.back());
        const run_result result = run_queltpostpro(dir, arguments, environment);
        EXPECT_EQ(result.standard_error, banner_line + copyright_line + c.warnings + c.summary);
        EXPECT_EQ(result.status, c.status);
    }
}

// The log is appended to when it exists and created when it does not. Its line carries the final
// report name, so the argument `out` is logged as out.rod.
TEST(RunEndToEnd, StudioLogListsTheCreatedReportAndKeepsEarlierLines)
{
    scratch_dir dir;
    dir.write("run.tdc", minimal_tdc);
    dir.write("run.rio", minimal_rio);
    dir.write("created.txt", "TDC earlier.tdc\n");
    const run_result result
        = run_queltpostpro(dir, { "run", "out.rod", "-STUDIO_LOG=created.txt" }, { plain_installation(dir) });
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(dir.read("created.txt"), "TDC earlier.tdc\nROD out.rod\n");

    scratch_dir fresh;
    fresh.write("run.tdc", minimal_tdc);
    fresh.write("run.rio", minimal_rio);
    // Also covers the other spelling of an option: a slash for the dash, and a shortened name.
    EXPECT_EQ(run_queltpostpro(fresh, { "run", "out", "/STUDIO=list.txt" }, { plain_installation(fresh) }).status, 0);
    EXPECT_EQ(fresh.read("list.txt"), "ROD out.rod\n");
}

// The directory `nowhere` does not exist, so opening the log fails. The report has been created by
// then and remains on disk, although the run ends with status 7 and no summary.
TEST(RunEndToEnd, StudioLogThatCannotBeOpenedIsFatalAfterTheReportIsCreated)
{
    scratch_dir dir;
    dir.write("run.tdc", minimal_tdc);
    dir.write("run.rio", minimal_rio);
    const run_result result
        = run_queltpostpro(dir, { "run", "out", "-STUDIO_LOG=nowhere/created.txt" }, { plain_installation(dir) });
    EXPECT_EQ(result.standard_error,
        banner_line + copyright_line + "Kovrin-F-IMPOUVFIC,  Cannot open the file nowhere/created.txt\n");
    EXPECT_EQ(result.status, 7);
    EXPECT_TRUE(dir.exists("out.rod"));
}

// The variables hold suffixes without the dot. Status 5 shows that run.t was found, since a
// missing test description would end the run with 7, and the single counted error shows that one
// of the two results files was opened.
TEST(RunEndToEnd, SuffixVariablesNameTheInputFiles)
{
    scratch_dir dir;
    dir.write("run.t", minimal_tdc);
    dir.write("run.res", minimal_rio);
    const run_result result = run_queltpostpro(
        dir, { "run", "out", "-COMPARE" }, { plain_installation(dir), "QUELTTDC=t", "QUELTRIO=res", "QUELTRIO2=res2" });
    EXPECT_EQ(result.standard_error,
        banner_line + copyright_line + "Kovrin-E-IMPOUVFIC,  Cannot open the file run.re\n"
            + "Kovrin-I-ENDERRNWR,  End of execution with 1 error(s)\n");
    EXPECT_EQ(result.status, 5);
}

// No shell is involved, as execve hands the arguments over unchanged; the program itself replaces
// $OUT, reads opts.txt, skips its # line and replaces $LOGNAME there. With OUT=rep and
// LOGNAME=log.txt, the log therefore names rep.rod.
TEST(RunEndToEnd, OptionFilesAndEnvironmentReferencesAreExpanded)
{
    scratch_dir dir;
    dir.write("run.tdc", minimal_tdc);
    dir.write("run.rio", minimal_rio);
    dir.write("opts.txt", "# options of the nightly run\n-RA=TEST -STUDIO_LOG=$LOGNAME\n");
    const run_result result = run_queltpostpro(
        dir, { "run", "$OUT", "@opts.txt" }, { plain_installation(dir), "OUT=rep", "LOGNAME=log.txt" });
    EXPECT_EQ(result.standard_error, banner_line + copyright_line + summary_clean());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(dir.read("log.txt"), "ROD rep.rod\n");
}
