/*
 * Runs the report's option decoding end to end: a case builds a command line, decodes it into the
 * global `settings`, then checks the fields, the text on standard error and the growth of the
 * warning count. `settings` and `language_index` outlive each test, so the language is put back to
 * 2 and a decoding is expected to overwrite whatever the previous one left. Refused command lines
 * end the process and are therefore run as death tests. The last test checks the names in the
 * option table itself.
 */
#include "driver/fancmd.h"

#include "diagnostics/i18nerrgest.h"
#include "driver/argument_vector.h"

#include <gtest/gtest.h>

#include "support/scoped_environment.h"

#include <cstdlib>
#include <optional>
#include <utility>

namespace
{

class ReportOptions : public testing::Test
{
protected:
    void SetUp() override { language_index = 2; }
    void TearDown() override { language_index = 2; }

    // Decodes "prog root out.rod" followed by `options`; returns what went to standard error.
    std::string decode(const std::vector<std::string> &options)
    {
        // The counter is only read, never reset, so a baseline taken before each decoding makes
        // new_warnings() cover the latest one alone.
        warnings_before_ = warning_count();
        testing::internal::CaptureStderr();
        decode_uncaptured(options);
        return testing::internal::GetCapturedStderr();
    }

    // For death tests, which capture standard error themselves.
    static void decode_uncaptured(const std::vector<std::string> &options)
    {
        std::vector<std::string> arguments = { "prog", "root", "out.rod" };
        arguments.insert(arguments.end(), options.begin(), options.end());
        argument_vector argv(std::move(arguments));
        decode_report_options(argv.argc(), argv.argv());
    }

    int new_warnings() const { return warning_count() - warnings_before_; }

    // Unset for the whole of each test: a value inherited from the caller's environment would
    // switch ro_output on even without "-RO".
    scoped_environment no_option_ro_ { "QUELT_OPTION_RO", nullptr };

private:
    int warnings_before_ = 0;
};

TEST_F(ReportOptions, DefaultsWithoutOptions)
{
    // Values no default has, standing for an earlier run: they must not survive the decoding
    // below.
    settings.results_mode = 4;
    settings.coverage_file = "left over";
    EXPECT_EQ(decode({}), "");
    EXPECT_EQ(settings.results_root, "root");
    EXPECT_EQ(settings.report_name, "out.rod");
    EXPECT_EQ(settings.results_mode, 1);
    EXPECT_FALSE(settings.two_executions);
    EXPECT_FALSE(settings.strict_compare);
    EXPECT_EQ(settings.coverage_file, "");
    EXPECT_EQ(settings.studio_log, "");
    EXPECT_EQ(settings.eval_mode, 1);
    EXPECT_EQ(settings.report_language, 2);
    EXPECT_TRUE(settings.rod_output);
    EXPECT_FALSE(settings.ro_output);
    EXPECT_TRUE(settings.portrait);
    EXPECT_EQ(new_warnings(), 0);
}

TEST_F(ReportOptions, ValueMappings)
{
    // Without a value for "-LE" the report language follows `language`: "-RA=ERROR" under 0
    // expects 0, while "-LE=fa" under 0 expects 1. Values may be abbreviated ("T" is TEST, mode 2)
    // and are matched in every name column, so "erreur" gives mode 4 under language 2 as well.
    struct {
        std::vector<std::string> options;
        int language;
        int results_mode;
        int eval_mode;
        int report_language;
    } const cases[] = {
        { { "-RA=T" }, 2, 2, 1, 2 },
        { { "-RA=erreur" }, 2, 4, 1, 2 },
        { { "-RA=ERROR" }, 0, 4, 1, 0 },
        { { "-RA=COL" }, 1, 3, 1, 1 },
        { { "-RA" }, 2, 1, 1, 2 },
        { { "-RA=" }, 2, 1, 1, 2 },
        { { "-VA=NOEVAL" }, 2, 1, 0, 2 },
        { { "-VA=eval" }, 2, 1, 1, 2 },
        { { "-VA=COMBINED" }, 2, 1, 2, 2 },
        // The decoder delivers "COMBINED" whatever was written; it is accepted in every language.
        { { "-VA=COMBINE" }, 0, 1, 2, 0 },
        { { "-VA=COMBINED" }, 1, 1, 2, 1 },
        { { "-LE=FR" }, 2, 1, 1, 0 },
        { { "-LE=fa" }, 0, 1, 1, 1 },
        { { "-LE=G" }, 0, 1, 1, 2 },
        { { "-LE" }, 1, 1, 1, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options.front() + " language " + std::to_string(c.language));
        // Must come before the decoding, which takes its default report language from here.
        language_index = c.language;
        EXPECT_EQ(decode(c.options), "");
        EXPECT_EQ(settings.results_mode, c.results_mode);
        EXPECT_EQ(settings.eval_mode, c.eval_mode);
        EXPECT_EQ(settings.report_language, c.report_language);
    }
}

TEST_F(ReportOptions, CompareAndStrict)
{
    decode({ "-COMPARE" });
    EXPECT_TRUE(settings.two_executions);
    EXPECT_FALSE(settings.strict_compare);
    decode({ "-COMPARE=strict" });
    EXPECT_TRUE(settings.two_executions);
    EXPECT_TRUE(settings.strict_compare);
    // Neither flag may linger from the strict comparison just decoded.
    decode({ "-RA" });
    EXPECT_FALSE(settings.two_executions);
    EXPECT_FALSE(settings.strict_compare);
}

TEST_F(ReportOptions, FilesAndAcceptedOptions)
{
    // "3,7" holds a list separator, so this passes only while the argument of XT accepts lists.
    EXPECT_EQ(decode({ "-CIO=cover.cio", "-STUDIO_LOG=list.txt", "-XT=3,7", "-NOROD" }), "");
    EXPECT_EQ(settings.coverage_file, "cover.cio");
    EXPECT_EQ(settings.studio_log, "list.txt");
    EXPECT_FALSE(settings.rod_output);
    EXPECT_EQ(new_warnings(), 0);
}

TEST_F(ReportOptions, RoNeedsItsEnvironmentVariable)
{
    const std::string output = decode({ "-RO" });
    EXPECT_NE(output.find("Kovrin-W-ERRROOOPT,"), std::string::npos) << output;
    EXPECT_EQ(new_warnings(), 1);
    EXPECT_FALSE(settings.ro_output);

    // Any value, the empty one included, allows RO and even switches it on.
    scoped_environment allowed("QUELT_OPTION_RO", "");
    EXPECT_EQ(decode({ "-RO" }), "");
    EXPECT_EQ(new_warnings(), 0);
    EXPECT_TRUE(settings.ro_output);
    // No "-RO" this time: the variable, still set in this scope, is enough.
    EXPECT_EQ(decode({}), "");
    EXPECT_TRUE(settings.ro_output);
}

TEST_F(ReportOptions, Orientation)
{
    // When both orientations are asked for, portrait wins with a warning; when both are negated,
    // the result is portrait without one.
    struct {
        std::vector<std::string> options;
        bool portrait;
        int warnings;
    } const cases[] = {
        { { "-PORTRAIT", "-LANDSCAPE" }, true, 1 },
        { { "-NOPORTRAIT", "-LANDSCAPE" }, false, 0 },
        { { "-LANDSCAPE" }, false, 0 },
        { { "-PORTRAIT" }, true, 0 },
        { { "-NOPORTRAIT", "-NOLANDSCAPE" }, true, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options.front() + " " + c.options.back());
        const std::string output = decode(c.options);
        EXPECT_EQ(settings.portrait, c.portrait);
        EXPECT_EQ(new_warnings(), c.warnings);
        // Compares two truth values, so the LANDPORT line must be absent from the rows that expect
        // no warning.
        EXPECT_EQ(output.find("Kovrin-W-LANDPORT,") != std::string::npos, c.warnings == 1) << output;
    }
}

TEST_F(ReportOptions, RefusedCommandLineIsFatal)
{
    // The refused word appears without its dash, which is stripped before matching. The usage is
    // matched as a run of lines starting with a tab, so new options do not break the pattern.
    const std::string xt_refusal = "Varnel\\(R\\) Kovrin Suite Command analysis : Mandatory argument for this "
                                   "option, XT\nUsage queltpostpro:\n(\t[^\n]*\n)*\nKovrin-F-CMDFATALE,";
    EXPECT_EXIT(decode_uncaptured({ "-XT" }), testing::ExitedWithCode(7), xt_refusal);
    // "ROX" begins with the whole of "RO", but a name must be followed by "=" or the end of the
    // word, so it counts as unknown.
    EXPECT_EXIT(
        decode_uncaptured({ "-ROX" }), testing::ExitedWithCode(7), "Unknown option, ROX\n(.|\n)*Kovrin-F-CMDFATALE,");
}

TEST(ReportOptionsLanguage, ReadFromQueltlan)
{
    // The whole value is compared after upper-casing: "fr" gives 0, but "FRA" and " FR" fall back
    // to 2, with no abbreviation or trimming.
    struct {
        const char *value;
        int index;
    } const cases[] = {
        { nullptr, 2 },
        { "FR", 0 },
        { "fr", 0 },
        { "Fa", 1 },
        { "GB", 2 },
        { "gb", 2 },
        { "DE", 2 },
        { "", 2 },
        { "FRA", 2 },
        { " FR", 2 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
        scoped_environment language("QUELTLAN", c.value);
        // Outside the valid range 0 to 2, so a call that leaves the index untouched fails even
        // where 2 is expected.
        language_index = -1;
        read_language_setting();
        EXPECT_EQ(language_index, c.index);
    }
    language_index = 2;
}

TEST(ReportOptionsLanguage, SetsTheDefaultReportLanguage)
{
    scoped_environment language("QUELTLAN", "fr");
    read_language_setting();
    argument_vector arguments({ "prog", "root", "out" });
    decode_report_options(arguments.argc(), arguments.argv());
    EXPECT_EQ(settings.report_language, 0);
    language_index = 2;
}

TEST(ReportOptionsTable, NamesFitTheDecoderBound)
{
    const command_table table = report_command_table();
    const auto check = [](const name_columns &names) {
        for (const std::string &name : names) {
            // The matcher skips empty names, so an option would silently become unreachable
            // through that column.
            EXPECT_FALSE(name.empty());
            EXPECT_LE(name.size(), name_max) << name;
        }
    };
    for (const parameter_descriptor &parameter : table.parameters)
        check(parameter.names);
    for (const option_descriptor &option : table.options) {
        check(option.names);
        if (option.argument)
            check(option.argument->names);
        for (const permitted_value &value : option.permitted_values)
            check(value.names);
    }
}

} // namespace
