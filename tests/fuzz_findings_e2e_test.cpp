// Whole runs on inputs found by fuzzing (truncated, binary or oversized files, as a crashed program
// under test leaves them): console lines byte for byte and exit status. The inputs are written inline.
#include "support/run_binary.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using namespace std::string_literals;

const std::string clean_summary = "Kovrin-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n";

// A TDC that names its DDT or MDT file (`code` E99 or E98) and nothing more, with a results file of
// one header line.
void write_run(const scratch_dir &dir, const std::string &code, const std::string &name)
{
    dir.write("run.tdc", "E97 K\n" + code + " " + name + "\n");
    dir.write("run.rio", "H0 x\n");
}

run_result run(const scratch_dir &dir, std::vector<std::string> extra = {})
{
    std::vector<std::string> arguments = { "run", "out" };
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return run_queltpostpro(dir, arguments, { plain_installation(dir) });
}

#if !defined(__SANITIZE_ADDRESS__)
// The largest resident size, in kilobytes, of any child process this test process has waited for.
long largest_child_kilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}
#endif

} // namespace

// A DDT header of a few dozen bytes may claim 200 million types, variants or enumeration positions:
// the tables hold only what the file declares, so the run stays small and clean. The claimed maximum
// still bounds the numbers (type 199999999 is declared in the second file).
TEST(FuzzFindingsEndToEnd, DdtHeaderMaximaDoNotSizeTheMemory)
{
    const struct {
        const char *what;
        std::string ddt;
    } cases[] = {
        { "type table", "0_BEGIN 0_ENCRYPTION_KEY K 0_MAX_TYPE_NUMBER 200000000 0_MAX_VARIANT_NUMBER 0 0_END\n" },
        { "type table at its largest number",
            "0_BEGIN 0_ENCRYPTION_KEY K 0_MAX_TYPE_NUMBER 2147483647 0_MAX_VARIANT_NUMBER 0\n"
            "0_TYPE 199999999 Far 0_TERMINAL 0_END 0_END\n" },
        { "variant table",
            "0_BEGIN 0_ENCRYPTION_KEY K 0_MAX_TYPE_NUMBER 1 0_MAX_VARIANT_NUMBER 200000000\n"
            "0_TYPE 1 R 0_RECORD 0_VARIANT -199999999 1 , 0_END 0_END\n" },
        { "enumeration literals",
            "0_BEGIN 0_ENCRYPTION_KEY K 0_MAX_TYPE_NUMBER 1 0_MAX_VARIANT_NUMBER 0 0_TYPE 1 E 0_TERMINAL 0_ENUM 0 "
            "200000000 0_END 0_END\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir dir;
        write_run(dir, "E99", "types.ddt");
        dir.write("types.ddt", c.ddt);
        const run_result result = run(dir);
        EXPECT_EQ(result.standard_error, banner_line + copyright_line + clean_summary);
        EXPECT_EQ(result.status, 0);
    }
    // Before, each of these took about 1.5 GB (16 GB for the largest number). The sanitizers' own
    // bookkeeping takes hundreds of megabytes, so the figure means something only without them.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(largest_child_kilobytes(), 512L * 1024);
#endif
}

TEST(FuzzFindingsEndToEnd, DdtNumberAboveTheHeaderMaximumStillEndsTheRun)
{
    scratch_dir dir;
    write_run(dir, "E99", "types.ddt");
    dir.write("types.ddt",
        "0_BEGIN 0_ENCRYPTION_KEY K 0_MAX_TYPE_NUMBER 200000000 0_MAX_VARIANT_NUMBER 0\n"
        "0_TYPE 200000001 Beyond 0_TERMINAL 0_END 0_END\n");
    const run_result result = run(dir);
    EXPECT_EQ(result.standard_error,
        banner_line + copyright_line
            + "Kovrin-S-ERRINTERN,  Program shutdown: internal error, contact your software representative type table "
              "size\n");
    EXPECT_EQ(result.status, 9);
}

// A directory opens but cannot be read. That is not an empty file: the TDC, DDT and MDT files end the
// run, the results files are an error (counted) and read as ended, like a file that cannot be opened.
TEST(FuzzFindingsEndToEnd, ReadErrorIsNotTheEndOfTheFile)
{
    const std::string cannot_read = "Cannot open the file ";
    const struct {
        const char *what;
        const char *directory; // the input that is a directory
        std::vector<std::string> extra; // further arguments
        std::string messages;
        int status;
    } cases[] = {
        { "TDC", "run.tdc", {}, "Kovrin-F-IMPOUVFIC,  " + cannot_read + "run.tdc\n", 7 },
        { "DDT", "types", {}, "Kovrin-F-IMPOUVFIC,  " + cannot_read + "types\n", 7 },
        { "MDT", "stubs", {}, "Kovrin-F-IMPOUVFIC,  " + cannot_read + "stubs\n", 7 },
        { "RIO", "run.rio", {},
            "Kovrin-E-IMPOUVFIC,  " + cannot_read + "run.rio\nKovrin-I-ENDERRNWR,  End of execution with 1 error(s)\n",
            5 },
        { "RIO2", "run.ri2", { "-COMPARE" },
            "Kovrin-E-IMPOUVFIC,  " + cannot_read + "run.ri2\nKovrin-I-ENDERRNWR,  End of execution with 1 error(s)\n",
            5 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir dir;
        dir.write("run.tdc", "E97 K\nE99 types\nE98 stubs\n");
        dir.write("types", "0_BEGIN 0_ENCRYPTION_KEY K 0_MAX_TYPE_NUMBER 0 0_MAX_VARIANT_NUMBER 0 0_END\n");
        dir.write("stubs", "E97 K\n");
        dir.write("run.rio", "H0 x\n");
        dir.write("run.ri2", "H0 x\n");
        const std::filesystem::path input = dir.work() / c.directory;
        std::filesystem::remove(input);
        std::filesystem::create_directory(input);
        const run_result result = run(dir, c.extra);
        EXPECT_EQ(result.standard_error, banner_line + copyright_line + c.messages);
        EXPECT_EQ(result.status, c.status);
    }
}

// Texts of input files reach the console as one line per message: a NUL ends the text, other control
// characters are shown as \xHH, and a byte that is not UTF-8 is taken as Latin-1 (é, not U+FFFD).
TEST(FuzzFindingsEndToEnd, MdtLinesInMessagesKeepEveryByteOnOneLine)
{
    scratch_dir dir;
    write_run(dir, "E98", "bytes.mdt");
    dir.write("bytes.mdt", "X\0abc\n\0\0\nZ\xE9t\nA\tB\x1b[2J\x7f\n"s);
    const run_result result = run(dir);
    const std::string inconsistent = "Kovrin-W-INCLIGTDC,  Inconsistent line in the TDC file ";
    EXPECT_EQ(result.standard_error,
        banner_line + copyright_line + "Kovrin-W-STXERRTDC,  Syntax error in the file .TDC X\n" + inconsistent + "\n"
            + inconsistent + "Z\xC3\xA9t\n"
            + "Kovrin-W-STXERRTDC,  Syntax error in the file .TDC A\\x09B\\x1b[2J\\x7f\n"
            + "Kovrin-I-ENDNOEWAR,  End of execution with 4 warning(s)\n");
    EXPECT_EQ(result.status, 3);
}

TEST(FuzzFindingsEndToEnd, OptionFileTokenWithALineEndStaysOnTheMessageLine)
{
    scratch_dir dir;
    write_run(dir, "E98", "none.mdt");
    dir.write("opts", "\"-RA=T\nEST\"\n");
    const run_result result = run(dir, { "@opts" });
    const std::string head = "Varnel(R) Kovrin Suite Command analysis : Unknown value of option, ";
    const std::string start = banner_line + copyright_line;
    ASSERT_EQ(result.standard_error.compare(0, start.size(), start), 0);
    const std::string after_banner = result.standard_error.substr(start.size());
    EXPECT_EQ(after_banner.substr(0, after_banner.find("Usage")), head + "T\\x0aEST\n");
    EXPECT_EQ(result.status, 7);
}

// One bound beyond the range of the integers reports one overflow, not one per step of its power.
TEST(FuzzFindingsEndToEnd, OneOverflowPerDdtBound)
{
    scratch_dir dir;
    write_run(dir, "E99", "types.ddt");
    dir.write("types.ddt",
        "0_BEGIN 0_ENCRYPTION_KEY K 0_MAX_TYPE_NUMBER 2 0_MAX_VARIANT_NUMBER 0\n"
        "0_TYPE 1 Big 0_TERMINAL 0_INTEGER 0 .. 1E2147483647 0_END\n"
        "0_TYPE 2 Long 0_TERMINAL 0_INTEGER 1000000000000000000000000000000000000000000000000000000000000"
        " .. 5E60 0_END 0_END\n");
    const run_result result = run(dir);
    const std::string overflow = "Kovrin-E-OVERFLOW,  Integer operation overflow \n";
    EXPECT_EQ(result.standard_error,
        banner_line + copyright_line + overflow + overflow + overflow
            + "Kovrin-I-ENDERRNWR,  End of execution with 3 error(s)\n");
    EXPECT_EQ(result.status, 5);
}

// NUL bytes in DDT comment lines cost time linear in their number: 600 KB of them, as a crashed writer
// may leave, took four minutes before (each NUL scanned the comment again); the comments still count as
// lines and still take any byte, "**" followed by a NUL included.
TEST(FuzzFindingsEndToEnd, NulBytesInDdtCommentsCostLinearTime)
{
    const std::string nuls(300000, '\0');
    const std::string header = "0_BEGIN 0_ENCRYPTION_KEY K 0_MAX_TYPE_NUMBER 0 0_MAX_VARIANT_NUMBER 0 0_END";
    const struct {
        const char *what;
        std::string ddt;
        std::string messages;
        int status;
    } cases[] = {
        { "valid file", "* " + nuls + "\n**" + nuls + "\n" + header + "\n", clean_summary, 0 },
        { "error after the comments", "* x" + nuls + "\n**" + nuls + "\n" + header + " 0_END\n",
            "Kovrin-F-LEXERRTDC,   0_END : 3\n", 7 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir dir;
        write_run(dir, "E99", "types.ddt");
        dir.write("types.ddt", c.ddt);
        const auto started = std::chrono::steady_clock::now();
        const run_result result = run(dir);
        // A fraction of a second in the sanitizer build; minutes when the time grows with the square.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
        EXPECT_EQ(result.standard_error, banner_line + copyright_line + c.messages);
        EXPECT_EQ(result.status, c.status);
    }
}
