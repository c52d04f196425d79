// Runs that a fatal or system error stops in the middle: what was written before the stop is in the
// report, in whole lines, and the console ends with the message instead of the summary. The fixtures
// are in tests/e2e/fatal-stops: two tests, Increment (incorrect) and Decrement, whose TDC lines and
// results are read only after Increment has been reported; written-before-stop.txt is the start of the
// report up to Increment's block (not a whole report, hence not named .rod).
#include "support/file_contents.h"
#include "support/run_binary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace
{

const std::filesystem::path fixtures = std::filesystem::path(QUELT_FIXTURES) / "fatal-stops";

/// Writes the fixture's types and the given TDC and RIO files as case.tdc and case.rio.
void install_case(const scratch_dir &dir, const std::string &tdc, const std::string &rio)
{
    dir.write("types.ddt", file_contents(fixtures / "types.ddt"));
    dir.write("case.tdc", tdc);
    dir.write("case.rio", rio);
}

/// The results of run.rio followed by `cells` values of the table of Decrement, one line each.
std::string results_with_cells(int cells)
{
    std::string rio = file_contents(fixtures / "run.rio");
    for (int i = 2; i <= cells; ++i)
        rio += "V12|" + std::to_string(i) + " " + std::to_string(i % 100) + " RA=T\n";
    return rio;
}

/// The header and Increment's block of a run named "case out".
std::string increment_report()
{
    std::string report = file_contents(fixtures / "written-before-stop.txt");
    const std::string options = "OP run out\n";
    // Without the line the report is returned as it is, and the comparison that uses it fails.
    if (const std::string::size_type at = report.find(options); at != std::string::npos)
        report.replace(at, options.size(), "OP case out\n");
    return report;
}

} // namespace

// A number field that does not start with a digit, in a TDC body line or in a results line of the
// second test: the first test's block is complete in the report, the console has the system error and
// no summary, exit status 9.
TEST(FatalStopEndToEnd, NumberThatDoesNotStartWithADigitStopsAfterTheRecordsAlreadyWritten)
{
    const struct {
        const char *name;
        const char *tdc;
        const char *rio;
        std::string message;
    } cases[] = {
        { "type number of a TDC variable line", "number.tdc", "run.rio",
            "Kovrin-S-TRFSTRINT,  Cannot convert string x1 into an integer value\n" },
        { "duration of a results block", "run.tdc", "number.rio",
            "Kovrin-S-TRFSTRINT,  Cannot convert string x into an integer value\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        scratch_dir dir;
        install_case(dir, file_contents(fixtures / c.tdc), file_contents(fixtures / c.rio));
        const run_result result = run_queltpostpro(dir, { "case", "out" }, { plain_installation(dir) });
        EXPECT_EQ(result.standard_error, banner_line + copyright_line + c.message);
        EXPECT_EQ(result.status, 9);
        EXPECT_EQ(dir.read("out.rod"), increment_report());
    }
}

// The whole run of the fixture, for comparison with the runs that are stopped.
TEST(FatalStopEndToEnd, UnstoppedRunReportsBothTests)
{
    scratch_dir dir;
    install_case(dir, file_contents(fixtures / "run.tdc"), file_contents(fixtures / "run.rio"));
    const run_result result = run_queltpostpro(dir, { "case", "out" }, { plain_installation(dir) });
    EXPECT_EQ(result.standard_error,
        banner_line + copyright_line
            + "Kovrin-W-TEST_ERRO,  Unit Test Report Generator execution completed with incorrect tests \n"
              "Kovrin-I-ENDNOEWAR,  End of execution with 1 warning(s)\n");
    EXPECT_EQ(result.status, 3);
    const std::string decrement = "NT Decrement\nRT CORRECT\nFT nominal\nNB 1\nFP2 1 12\nNV Count\nIN 1\nVA 0\nV1 0\n"
                                  "RV CORRECT\nFP2 1 13\nNV Cells(1)\nIN 0\nVA 0\nV1 0\nRV CORRECT\n"
                                  // The table's own line: its value was checked element by element only.
                                  "FP2 1 13\nNV Cells\nIN 0\nVA 0\nV1 BAD\nRV INCORRECT\n"
                                  "DT not measured\nVI 0\nEI 0\nIC 0\n";
    const std::string summary = "DB\nNS Counter\nTE 2\nTF nominal 2\nTV 0\nTC 1\nTI 1\nRS INCORRECT\nLI Increment\n"
                                "BG\nTE 2\nTV 0\nTC 1\nTI 1\n";
    EXPECT_EQ(dir.read("out.rod"), increment_report() + decrement + summary);
}

// A report that cannot be written. In a directory that does not exist it cannot be created: fatal,
// exit 7, before anything is read. On a full device every write fails: the run reads everything, and
// the failure shows when the report is closed after the run totals, instead of the summary.
TEST(FatalStopEndToEnd, ReportThatCannotBeWrittenIsFatal)
{
    {
        SCOPED_TRACE("directory that does not exist");
        scratch_dir dir;
        install_case(dir, file_contents(fixtures / "run.tdc"), file_contents(fixtures / "run.rio"));
        const run_result result = run_queltpostpro(dir, { "case", "missing/out" }, { plain_installation(dir) });
        EXPECT_EQ(result.standard_error,
            banner_line + copyright_line + "Kovrin-F-IMPOUVFIC,  Cannot open the file missing/out.rod\n");
        EXPECT_EQ(result.status, 7);
        EXPECT_FALSE(dir.exists("missing"));
    }
    if (std::filesystem::exists("/dev/full")) {
        SCOPED_TRACE("full device");
        scratch_dir dir;
        install_case(dir, file_contents(fixtures / "run.tdc"), file_contents(fixtures / "run.rio"));
        std::filesystem::create_symlink("/dev/full", dir.work() / "out.rod");
        const run_result result = run_queltpostpro(dir, { "case", "out" }, { plain_installation(dir) });
        EXPECT_EQ(result.standard_error,
            banner_line + copyright_line
                + "Kovrin-W-TEST_ERRO,  Unit Test Report Generator execution completed with incorrect tests \n"
                  "Kovrin-F-IMPFERFIC,  Cannot close the file out.rod\n");
        EXPECT_EQ(result.status, 7);
    }
}

// A report that reaches the largest file size the process may write, in the middle of a run whose
// report is several times the writer's buffer: the write that fails is fatal, and what reached the file
// is the start of the whole report, cut after a whole line.
TEST(FatalStopEndToEnd, ReportCutByTheFileSizeLimitEndsWithAWholeLine)
{
    const std::string tdc = file_contents(fixtures / "run.tdc");
    const std::string rio = results_with_cells(6000);
    std::string whole;
    {
        scratch_dir dir;
        install_case(dir, tdc, rio);
        const run_result result = run_queltpostpro(dir, { "case", "out" }, { plain_installation(dir) });
        ASSERT_EQ(result.status, 3);
        whole = dir.read("out.rod");
        ASSERT_GT(whole.size(), 300000u);
    }
    scratch_dir dir;
    install_case(dir, tdc, rio);
    const run_result result
        = run_queltpostpro_limited(dir, { "case", "out" }, { plain_installation(dir) }, { RLIMIT_FSIZE, 150000 });
    EXPECT_EQ(result.standard_error, banner_line + copyright_line + "Kovrin-F-IMPECRFIC,  Full disk space out.rod\n");
    EXPECT_EQ(result.status, 7);
    const std::string cut = dir.read("out.rod");
    ASSERT_FALSE(cut.empty());
    EXPECT_EQ(cut.back(), '\n');
    EXPECT_EQ(whole.compare(0, cut.size(), cut), 0);
}

#if !defined(__SANITIZE_ADDRESS__)
// Memory exhausted while the results of the second test are read (every value of its table is a new
// element): the first test's block is complete in the report, the console has the one line of the
// internal error and no summary, exit status 9. (The sanitizers reserve far more address space than
// the limit allows.)
TEST(FatalStopEndToEnd, ExhaustedMemoryStopsAfterTheRecordsAlreadyWritten)
{
    scratch_dir dir;
    install_case(dir, file_contents(fixtures / "run.tdc"), results_with_cells(400000));
    // The program with its libraries needs about 50 MB of address space; the table cannot reach 400,000
    // elements within 100 MB more.
    const run_result result
        = run_queltpostpro_limited(dir, { "case", "out" }, { plain_installation(dir) }, { RLIMIT_AS, 150ul << 20 });
    EXPECT_EQ(result.standard_error,
        banner_line + copyright_line + "Kovrin-S-ERRINTFCT,  Internal error in the function memory overflow\n");
    EXPECT_EQ(result.status, 9);
    EXPECT_EQ(dir.read("out.rod"), increment_report());
}
#endif
