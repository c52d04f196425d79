#include "diagnostics/i18nerrgest.h"

#include "diagnostics/catalogue.h"
#include "diagnostics/ferror.h"

#include <gtest/gtest.h>

namespace
{

class MessageLine : public testing::Test
{
protected:
    static void SetUpTestSuite() { register_catalogue(); }
};

QString text(const char *latin1) { return QString::fromLatin1(latin1); }

} // namespace

TEST_F(MessageLine, IsBuiltFromPrefixCatalogueTextAndArgument)
{
    const struct {
        char tag;
        const char *code;
        const char *argument;
        const char *line;
    } cases[] = {
        { 'F', "IMPOUVFIC", "run.tdc", "Kovrin-F-IMPOUVFIC,  Cannot open the file run.tdc\n" },
        { 'E', "IMPOUVFIC", "run.rio", "Kovrin-E-IMPOUVFIC,  Cannot open the file run.rio\n" },
        // A text that ends with its argument marker ends right after its fixed words.
        { 'F', "CMDFATALE", "", "Kovrin-F-CMDFATALE,  Wrong command line \n" },
        // Markers and percent signs in the argument are written as they are.
        { 'W', "IMPOUVFIC", "a%2b%1%%", "Kovrin-W-IMPOUVFIC,  Cannot open the file a%2b%1%%\n" },
        { 'I', "STARTEXEC", "Banner 1.0", "Kovrin-I-STARTEXEC,  Banner 1.0\n" },
        { 'W', "LETYINCON", "XY", "Kovrin-W-LETYINCON,  Unknown value XY for LE qualifier\n" },
        { 'E', "ILLCHAR", "#", "Kovrin-E-ILLCHAR,  Illegal character : #\n" },
        // A text without a marker for the argument drops it.
        { 'W', "LANDPORT", "ignored", "Kovrin-W-LANDPORT,  The PORTRAIT and LANDSCAPE options are incompatible.\n" },
        // Codes without an entry: the prefix, a blank and the argument.
        { 'S', "INTERNERR", "Module SFC", "Kovrin-S-INTERNERR,   Module SFC\n" },
        { 'W', "DEBORDCASE", "", "Kovrin-W-DEBORDCASE,   \n" },
        // Lookup is exact and case-sensitive.
        { 'I', "impouvfic", "x", "Kovrin-I-impouvfic,   x\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(build_message_line(c.tag, c.code, QString(), text(c.argument)), QByteArray(c.line));
    }
}

TEST_F(MessageLine, SummaryTextsPlaceTheTwoCounts)
{
    const struct {
        const char *code;
        const char *errors;
        const char *warnings;
        const char *line;
    } cases[] = {
        { "ENDERRWAR", "1", "3", "Kovrin-I-ENDERRWAR,  End of execution with 1 error(s) and 3 warning(s)\n" },
        { "ENDERRNWR", "4", "", "Kovrin-I-ENDERRNWR,  End of execution with 4 error(s)\n" },
        { "ENDNOEWAR", "", "2", "Kovrin-I-ENDNOEWAR,  End of execution with 2 warning(s)\n" },
        { "ENDNOENWR", "", "", "Kovrin-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(build_message_line('I', c.code, text(c.errors), text(c.warnings)), QByteArray(c.line));
    }
}

TEST_F(MessageLine, ByteArgumentsComeOutAsGiven)
{
    // A file name in the user's encoding reaches the console unchanged.
    const std::string name = "caf\xC3\xA9.tdc";
    EXPECT_EQ(build_message_line('F', "IMPOUVFIC", QString(), message_argument(name)),
        QByteArray("Kovrin-F-IMPOUVFIC,  Cannot open the file caf\xC3\xA9.tdc\n"));
}

TEST_F(MessageLine, WarningsAndErrorsAreCountedInformationIsNot)
{
    testing::internal::CaptureStderr();
    const int errors = error_count();
    const int warnings = warning_count();
    msg_info("STARTEXEC", "x");
    msg_warning("IMPOUVFIC", "w");
    msg_error("IMPOUVFIC", "e");
    msg_error("IMPOUVFIC", "e");
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(error_count() - errors, 2);
    EXPECT_EQ(warning_count() - warnings, 1);
    EXPECT_EQ(written,
        "Kovrin-I-STARTEXEC,  x\nKovrin-W-IMPOUVFIC,  Cannot open the file w\n"
        "Kovrin-E-IMPOUVFIC,  Cannot open the file e\nKovrin-E-IMPOUVFIC,  Cannot open the file e\n");
}

using MessageLineDeathTest = MessageLine;

TEST_F(MessageLineDeathTest, SummaryExitStatusFollowsTheCounts)
{
    // Each death test starts from the counts the parent process has at that point; the statements
    // below only add to them, so the parent's counts must be zero for the expected texts.
    ASSERT_EQ(error_count(), 0);
    ASSERT_EQ(warning_count(), 0);
    EXPECT_EXIT(msg_summary(), testing::ExitedWithCode(0),
        "^Kovrin-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n$");
    EXPECT_EXIT(
        {
            msg_warning("IMPOUVFIC", "a");
            msg_warning("IMPOUVFIC", "b");
            msg_summary();
        },
        testing::ExitedWithCode(3), "Kovrin-I-ENDNOEWAR,  End of execution with 2 warning\\(s\\)\n$");
    EXPECT_EXIT(
        {
            msg_error("IMPOUVFIC", "a");
            for (int i = 0; i < 3; ++i)
                msg_warning("IMPOUVFIC", "b");
            msg_summary();
        },
        testing::ExitedWithCode(5),
        "Kovrin-I-ENDERRWAR,  End of execution with 1 error\\(s\\) and 3 warning\\(s\\)\n$");
}

TEST_F(MessageLineDeathTest, FatalAndSystemLevelsEndTheRunWithoutSummary)
{
    EXPECT_EXIT(
        {
            msg_warning("IMPOUVFIC", "a");
            msg_error("IMPOUVFIC", "b");
            msg_fatal("IMPOUVFIC", "run.tdc");
        },
        testing::ExitedWithCode(7), "Kovrin-F-IMPOUVFIC,  Cannot open the file run.tdc\n$");
    EXPECT_EXIT(msg_system("INTERNERR", "x"), testing::ExitedWithCode(9), "^Kovrin-S-INTERNERR,   x\n$");
}
