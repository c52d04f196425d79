// Whole runs reading the TDC header with its DDT and MDT files and the RIO and RIO2 headers: console
// lines byte for byte and exit status. The fixtures are in tests/e2e/header.
#include "support/file_contents.h"
#include "support/run_binary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

const std::filesystem::path fixtures = std::filesystem::path(QUELT_FIXTURES) / "header";

// The fixtures `names`, written into the run's directory as the second name of each pair.
void install(const scratch_dir &dir, const std::vector<std::pair<std::string, std::string>> &names)
{
    // An unreadable source gives an empty string from file_contents, so a misspelt fixture name
    // installs an empty file and shows up later as wrong console lines, not as a failure here.
    for (const auto &[source, target] : names)
        dir.write(target, file_contents(fixtures / source));
}

const std::string clean_summary = "Kovrin-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n";
const std::string rio_mismatch = "Kovrin-I-RIOMATCH,  TDC and RIO file signatures do not match\n";

// One console line about the TDC file with `tag` as its severity. After W and E the run goes on to
// its counted summary; F ends it with no summary line.
std::string syntax(char tag, const std::string &argument)
{
    // The std::string has to come first: a string literal plus a char would be pointer arithmetic,
    // not an appended character.
    return std::string("Kovrin-") + tag + "-STXERRTDC,  Syntax error in the file .TDC " + argument + "\n";
}

} // namespace

// A mismatching first results file costs two lines and a mismatching second one costs one, so the
// last case expects 2 + 1 = 3. The lines are identical, so their number is what tells the cases
// apart.
TEST(HeaderEndToEnd, HeaderWithTypesStubsAndResultsThatMatch)
{
    const struct {
        std::string rio;
        std::string ri2; // empty: one execution
        std::string messages;
    } cases[] = {
        { "match.rio", "", "" },
        { "mismatch.rio", "", rio_mismatch + rio_mismatch },
        { "match.rio", "match.ri2", "" },
        { "match.rio", "mismatch.ri2", rio_mismatch },
        // The first results file is read first.
        { "mismatch.rio", "mismatch.ri2", rio_mismatch + rio_mismatch + rio_mismatch },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rio + " " + c.ri2);
        scratch_dir dir;
        // The results file is renamed because the program builds run.rio from the root argument
        // `run`. The stub file keeps its own name, since that is the name the program asks for.
        install(dir,
            { { "full.tdc", "run.tdc" }, { "full.ddt", "full.ddt" }, { "full.mdt", "full.mdt" },
                { c.rio, "run.rio" } });
        std::vector<std::string> arguments = { "run", "out" };
        // The option and the file go together: -COMPARE without run.ri2 would add an error line
        // and end the run with status 5.
        if (!c.ri2.empty()) {
            install(dir, { { c.ri2, "run.ri2" } });
            arguments.push_back("-COMPARE");
        }
        const run_result result = run_queltpostpro(dir, arguments, { plain_installation(dir) });
        // Information lines are not counted: the run stays clean.
        EXPECT_EQ(result.standard_error, banner_line + copyright_line + c.messages + clean_summary);
        EXPECT_EQ(result.status, 0);
        EXPECT_TRUE(dir.exists("out.rod"));
    }
}

TEST(HeaderEndToEnd, ReportedHeaderLinesCountAsWarningsAndErrors)
{
    scratch_dir dir;
    install(dir, { { "faults.tdc", "run.tdc" }, { "faults.rio", "run.rio" } });
    const run_result result = run_queltpostpro(dir, { "run", "out" }, { plain_installation(dir) });
    // The W lines are LANGINCON, NOTSUPPORTED, STXERRRIO and the syntax lines for S1, V4, U5, E00
    // and X, which makes 8; the I2 line is the one E. A line added to or dropped from faults.tdc
    // must change these counts too.
    EXPECT_EQ(result.standard_error,
        banner_line + copyright_line + "Kovrin-W-LANGINCON,  Unknown language Ada\n"
            + "Kovrin-W-NOTSUPPORTED,  Command workspace isn't supported yet\n"
            + "Kovrin-W-STXERRRIO,  Syntax error in the file .RIO or .TDC E11 3\n"
            + syntax('W', "S1 info before any service") + syntax('E', "I2 w1 w2")
            + syntax('W', "V4 0 0 1 0_LINE 1 2 0_NAME X 0_INIT 0 0_EV 1") + syntax('W', "U5 env") + syntax('W', "E00")
            + syntax('W', "X") + "Kovrin-I-ENDERRWAR,  End of execution with 1 error(s) and 8 warning(s)\n");
    // One error outranks eight warnings; a run with warnings alone ends with 3.
    EXPECT_EQ(result.status, 5);
}

TEST(HeaderEndToEnd, StubFileOfAnotherTestEndsTheRun)
{
    scratch_dir dir;
    install(dir, { { "other-key.tdc", "run.tdc" }, { "other-key.mdt", "other-key.mdt" }, { "match.rio", "run.rio" } });
    const run_result result = run_queltpostpro(dir, { "run", "out" }, { plain_installation(dir) });
    // The fatal line is the last one: no summary follows it, and the status is 7 whatever was
    // counted before.
    EXPECT_EQ(
        result.standard_error, banner_line + copyright_line + syntax('F', "MDT file doesn't match with tdc file"));
    EXPECT_EQ(result.status, 7);
}

TEST(HeaderEndToEnd, MissingStubFileEndsTheRun)
{
    scratch_dir dir;
    install(dir, { { "other-key.tdc", "run.tdc" }, { "match.rio", "run.rio" } });
    const run_result result = run_queltpostpro(dir, { "run", "out" }, { plain_installation(dir) });
    EXPECT_EQ(result.standard_error,
        banner_line + copyright_line + "Kovrin-F-IMPOUVFIC,  Cannot open the file other-key.mdt\n");
    EXPECT_EQ(result.status, 7);
}

// The two cases differ in the results file alone, so its key decides the outcome. The key from the
// DDT trailer is accepted; the TDC's own key draws an information line, which leaves the status at
// 0.
TEST(HeaderEndToEnd, ResultsKeyComesFromTheTypesFileTrailer)
{
    const struct {
        std::string rio;
        std::string messages;
    } cases[] = {
        { "signed.rio", "" },
        // K7 is the TDC's own key, which the trailer replaced.
        { "signed-tdc-key.rio", rio_mismatch },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rio);
        scratch_dir dir;
        install(dir, { { "signed.tdc", "run.tdc" }, { "signed.ddt", "signed.ddt" }, { c.rio, "run.rio" } });
        const run_result result = run_queltpostpro(dir, { "run", "out" }, { plain_installation(dir) });
        EXPECT_EQ(result.standard_error, banner_line + copyright_line + c.messages + clean_summary);
        EXPECT_EQ(result.status, 0);
    }
}

TEST(HeaderEndToEnd, BundledExampleRunsWithoutWarning)
{
    const std::filesystem::path example = std::filesystem::path(QUELT_FIXTURES) / ".." / ".." / "examples" / "stack";
    scratch_dir dir;
    for (const char *name : { "stack.tdc", "stack.rio", "stack.ddt", "stack.mdt" }) {
        // Checked first because file_contents would turn a missing example file into an empty one
        // and hide the real cause.
        ASSERT_TRUE(std::filesystem::is_regular_file(example / name)) << name;
        dir.write(name, file_contents(example / name));
    }
    const run_result result = run_queltpostpro(dir, { "stack", "stack_report.rod" }, { plain_installation(dir) });
    // The only warning is the one of its incorrect tests.
    EXPECT_EQ(result.standard_error,
        banner_line + copyright_line
            + "Kovrin-W-TEST_ERRO,  Unit Test Report Generator execution completed with incorrect tests \n"
              "Kovrin-I-ENDNOEWAR,  End of execution with 1 warning(s)\n");
    EXPECT_EQ(result.status, 3);
}
