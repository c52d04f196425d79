/*
 * Checks that a fault keeps the report lines written before it. A child process writes lines
 * without closing the file and raises SIGSEGV; the parent then checks status, message and file.
 */
#include "driver/fault_handler.h"

#include "diagnostics/catalogue.h"
#include "files/giofic.h"

#include <gtest/gtest.h>

#include "support/file_contents.h"
#include "support/scratch_dir.h"

#include <csignal>
#include <string>
#include <unistd.h>

namespace
{

// Writes report lines that are still pending in the handle's buffer, then faults.
[[noreturn]] void write_then_fault(const std::string &path, int lines)
{
    // Comes first because installing the handler already builds the message line.
    register_catalogue();
    install_memory_fault_handler();
    text_file *report = open_write(path);
    for (int i = 0; i < lines; ++i)
        write_file_line(path, report, "NT line " + std::to_string(i));
    std::raise(SIGSEGV);
    // Reached only if the signal did not end the process; status 0 then fails the test.
    _exit(0);
}

} // namespace

TEST(MemoryFaultDeathTest, ReportsInternalErrorAndKeepsTheReportWrittenSoFar)
{
    const struct {
        // Nothing, a few lines, and 268890 bytes.
        int lines;
    } cases[] = { { 0 }, { 3 }, { 20000 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        const scratch_dir scratch;
        const std::string path = (scratch.work() / "fault.rod").string();
        EXPECT_EXIT(
            write_then_fault(path, c.lines), testing::ExitedWithCode(9), "(^|\n)Kovrin-S-INTERNERR,   Module SFC\n$");
        std::string expected;
        for (int i = 0; i < c.lines; ++i)
            expected += "NT line " + std::to_string(i) + '\n';
        EXPECT_EQ(file_contents(path), expected);
    }
}
