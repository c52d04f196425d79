// The queltreport program as a whole: command line, bad input, the JUnit schema, golden files of the
// bundled example and the page as a browser renders it. Fixtures are in tests/e2e/convert.
#include "convert/convert_test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

const std::string usage = "Usage: queltreport junit REPORT.rod [-o FILE]\n"
                          "       queltreport html REPORT.rod [-o FILE]\n"
                          "       queltreport --help | --version\n"
                          "\n"
                          "Converts a report data file written by queltpostpro:\n"
                          "  junit  JUnit XML, one testsuite per service and one testcase per test execution\n"
                          "  html   one self-contained HTML page\n"
                          "The result goes to standard output, or to FILE with -o.\n"
                          "Exit status: 0 converted, 1 damaged or unreadable report (what was complete is\n"
                          "still written), 2 wrong command line.\n";

fs::path path_of(const QTemporaryDir &dir) { return fs::path(dir.path().toStdString()); }

// The bundled example run through queltpostpro in `dir` as scripts/run-example.sh runs it, which then
// holds stack_report.rod; the example has incorrect tests, so the run ends with status 3.
void make_example_report(const fs::path &dir)
{
    const fs::path example = fs::path(QUELT_FIXTURES).parent_path().parent_path() / "examples";
    for (const auto &entry : fs::directory_iterator(example / "stack"))
        fs::copy_file(entry.path(), dir / entry.path().filename());
    const program_run run = run_program(
        QUELT_BINARY, { "stack", "stack_report.rod" }, dir, { "KOVRINDIR=" + (example / "install").string() });
    ASSERT_EQ(run.status, 3) << run.standard_error;
}

// The browser: QUELT_CHROMIUM, else chromium on PATH; empty when there is none.
std::string find_browser()
{
    if (const char *setting = std::getenv("QUELT_CHROMIUM"))
        return setting;
    for (const char *name : { "chromium", "chromium-browser" }) {
        for (const char *dir : { "/usr/bin", "/usr/local/bin", "/snap/bin" }) {
            const fs::path candidate = fs::path(dir) / name;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate.string();
        }
    }
    return std::string();
}

// The DOM of `page` as the headless browser renders it, with no network and a fresh profile.
std::string rendered_dom(const std::string &browser, const fs::path &page, const fs::path &profile)
{
    std::vector<std::string> arguments
        = { "--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
              "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile.string() };
    if (geteuid() == 0)
        arguments.push_back("--no-sandbox");
    arguments.push_back("--dump-dom");
    arguments.push_back("file://" + page.string());
    const program_run run = run_program(browser, arguments, page.parent_path(), {}, 120000);
    EXPECT_EQ(run.status, 0) << run.standard_error;
    return run.standard_output;
}

} // namespace

TEST(QueltreportCommandLine, HelpVersionAndUsageErrors)
{
    QTemporaryDir dir;
    const program_run help = run_queltreport({ "--help" }, path_of(dir));
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.standard_output, usage);
    EXPECT_EQ(help.standard_error, "");
    const program_run version = run_queltreport({ "--version" }, path_of(dir));
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(
        version.standard_output, "queltreport (Varnel(R) Kovrin Suite) 8.0.1.1.163.015\nCopyright (C) Varnel 2026.\n");

    const struct {
        std::vector<std::string> arguments;
        std::string reason;
    } cases[] = {
        { {}, "no command given" },
        { { "xml", "r.rod" }, "unknown command \"xml\"" },
        { { "junit" }, "no report given" },
        { { "html", "a.rod", "b.rod" }, "more than one report given" },
        { { "junit", "r.rod", "-o" }, "-o needs a file name" },
        { { "junit", "r.rod", "-o", "a", "-o", "b" }, "-o given twice" },
        { { "junit", "--output=x", "r.rod" }, "unknown option \"--output=x\"" },
        { { "--help", "junit" }, "unknown command \"--help\"" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason);
        const program_run run = run_queltreport(c.arguments, path_of(dir));
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.standard_error, "queltreport: " + c.reason + "\n" + usage);
        EXPECT_EQ(run.standard_output, "");
    }
}

// Bad input: a clear message naming the file and the line, exit 1, nothing written for a file that is
// not a report, and what was complete written and marked for a damaged one.
TEST(QueltreportBadInput, MessagesStatusesAndWhatIsStillWritten)
{
    const std::string report = convert_file_contents(convert_fixtures / "full.rod");
    const std::size_t summary = report.find("\nDB\n") + 1;
    const std::size_t second_service = report.find("FP7 1 40");
    const struct {
        const char *what;
        std::string content; // empty with `missing`: no file at all
        bool missing;
        std::string message;
        bool written; // the conversions write a marked document
    } cases[] = {
        { "missing file", "", true, "cannot open bad.rod: No such file or directory", false },
        { "empty file", "", false, "bad.rod:1: not a report (wrong title line)", false },
        { "binary garbage", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), false,
            "bad.rod:1: not a report (wrong title line)", false },
        { "wrong title", "ROD file\n" + report.substr(report.find('\n') + 1), false,
            "bad.rod:1: not a report (wrong title line)", false },
        { "no summary", report.substr(0, summary), false, "bad.rod:102: truncated report (no summary)", true },
        { "unknown tag", report.substr(0, second_service) + "ZQ 1\n", false, "bad.rod:70: unknown record tag \"ZQ\"",
            true },
        { "garbage in the body", report.substr(0, second_service) + std::string("\xFF\xD8\0\x10JFIF\n", 8), false,
            "bad.rod:70: unknown record tag \"\\xFF\\xD8\\x00\\x10JFIF\"", true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        if (!c.missing)
            write_file(path_of(dir) / "bad.rod", c.content);
        for (const char *command : { "junit", "html" }) {
            SCOPED_TRACE(command);
            const program_run run = run_queltreport({ command, "bad.rod" }, path_of(dir));
            // Both documents escape the quotes of the message.
            std::string shown;
            for (const char byte : c.message)
                shown += byte == '"' ? std::string("&quot;") : std::string(1, byte);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.standard_error, "queltreport: " + c.message + "\n");
            if (!c.written) {
                EXPECT_EQ(run.standard_output, "");
            } else if (std::string(command) == "junit") {
                EXPECT_NE(run.standard_output.find("<system-err>incomplete report: " + shown + "</system-err>"),
                    std::string::npos);
                EXPECT_NE(run.standard_output.find("name=\"Pop_Empty\""), std::string::npos);
            } else {
                EXPECT_NE(run.standard_output.find("<p class=\"incomplete\" role=\"alert\"><strong>Incomplete "
                                                   "report</strong>: "
                              + shown + "</p>"),
                    std::string::npos);
                EXPECT_NE(run.standard_output.find("</html>\n"), std::string::npos);
            }
        }
    }
}

// The JUnit XML of every report among the end-to-end fixtures (those of queltpostpro's whole runs and
// those written for the conversions), and of the bundled example, validates against the project's
// JUnit schema.
TEST(QueltreportJunit, ValidatesAgainstTheSchema)
{
    QTemporaryDir dir;
    std::vector<fs::path> reports;
    for (const auto &entry : fs::recursive_directory_iterator(convert_fixtures.parent_path())) {
        if (entry.path().extension() == ".rod")
            reports.push_back(entry.path());
    }
    std::sort(reports.begin(), reports.end());
    make_example_report(path_of(dir));
    reports.push_back(path_of(dir) / "stack_report.rod");
    ASSERT_GE(reports.size(), 10u);
    for (const fs::path &report : reports) {
        SCOPED_TRACE(report.string());
        const program_run convert = run_queltreport({ "junit", report.string(), "-o", "out.xml" }, path_of(dir));
        EXPECT_EQ(convert.status, 0) << convert.standard_error;
        const program_run lint
            = run_program("xmllint", { "--noout", "--schema", junit_schema.string(), "out.xml" }, path_of(dir));
        EXPECT_EQ(lint.status, 0) << lint.standard_error;
        EXPECT_EQ(lint.standard_error, "out.xml validates\n");
    }
}

// The bundled example's report converted, byte for byte. After a deliberate change of the conversions
// or of the example, QUELT_UPDATE_GOLDENS=1 writes the golden files anew (then review the diff).
TEST(QueltreportGolden, BundledExampleAsJunitAndHtml)
{
    QTemporaryDir dir;
    make_example_report(path_of(dir));
    const bool update = std::getenv("QUELT_UPDATE_GOLDENS") != nullptr;
    for (const auto &[command, golden] :
        { std::pair<std::string, std::string> { "junit", "stack_report.xml" }, { "html", "stack_report.html" } }) {
        SCOPED_TRACE(command);
        const program_run run = run_queltreport({ command, "stack_report.rod", "-o", golden }, path_of(dir));
        EXPECT_EQ(run.status, 0) << run.standard_error;
        const std::string written = convert_file_contents(path_of(dir) / golden);
        if (update)
            write_file(convert_fixtures / golden, written);
        EXPECT_EQ(written, convert_file_contents(convert_fixtures / golden));
        // Standard output gives the same bytes as -o.
        EXPECT_EQ(run_queltreport({ command, "stack_report.rod" }, path_of(dir)).standard_output, written);
    }
}

// The page as a real browser renders it: the service table, the verdicts, an incorrect test opened
// with its incorrect item, and a correct one folded.
TEST(QueltreportHtml, RenderedByABrowser)
{
    const std::string browser = find_browser();
    if (browser.empty()) {
        if (std::getenv("QUELT_NO_BROWSER") != nullptr)
            GTEST_SKIP() << "QUELT_NO_BROWSER is set and no chromium was found";
        FAIL() << "chromium not found (scripts/install-deps.sh installs it; set QUELT_CHROMIUM to its path, or "
                  "QUELT_NO_BROWSER to skip this test)";
    }
    QTemporaryDir dir;
    make_example_report(path_of(dir));
    ASSERT_EQ(run_queltreport({ "html", "stack_report.rod", "-o", "stack.html" }, path_of(dir)).status, 0);
    ASSERT_EQ(
        run_queltreport({ "html", (convert_fixtures / "full.rod").string(), "-o", "full.html" }, path_of(dir)).status,
        0);
    QTemporaryDir profile;

    const std::string example = rendered_dom(browser, path_of(dir) / "stack.html", path_of(profile));
    for (const char *expected :
        { "<tr class=\"INCORRECT\"><td><a href=\"#service-1\">Stack</a></td><td>3</td><td>2</td><td>1</td><td>0</td>"
          "<td class=\"verdict\">INCORRECT</td></tr>",
            "<p>Verdict: <span class=\"verdict\">INCORRECT</span></p>",
            "<details class=\"test CORRECT\">\n<summary><span class=\"verdict\">CORRECT</span> Pop_Empty (robustness)"
            "</summary>" }) {
        EXPECT_NE(example.find(expected), std::string::npos) << expected << "\nin\n" << example;
    }

    const std::string full = rendered_dom(browser, path_of(dir) / "full.html", path_of(profile));
    for (const char *expected :
        { "<tr class=\"INCORRECT\"><td><a href=\"#service-2\">Queue</a></td><td>3</td><td>1</td><td>1</td><td>1</td>"
          "<td class=\"verdict\">INCORRECT</td></tr>",
            "<details class=\"test INCORRECT\" open=\"\">\n<summary><span class=\"verdict\">INCORRECT</span> Pop_Empty "
            "(robustness)</summary>",
            "<tr class=\"INCORRECT\"><td>Stack.Underflow</td><td>FALSE</td><td>TRUE</td><td>FALSE</td><td></td>"
            "<td class=\"verdict\">INCORRECT</td></tr>",
            "<td>Log.Text</td><td></td><td>\"a&lt;b &amp; c\"</td><td>\"x&gt;y\"</td>",
            "<summary><span class=\"verdict\">CORRECT</span> Caf\xC3\xA9 (nominal)</summary>",
            "Duration: 40.000000 \xC2\xB5s" }) {
        EXPECT_NE(full.find(expected), std::string::npos) << expected << "\nin\n" << full;
    }
}
