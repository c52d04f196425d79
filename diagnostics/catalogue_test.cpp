/*
 * Checks the records of the three units and the catalogue built from them. The fixture registers
 * everything once, then the tests either walk the raw records through all_units() or ask the
 * catalogue for its answer. registered_record() links the two sides by predicting which record a
 * code should answer with. Some tests pin exact counts, order and wording, so a change to the
 * records usually means a change to the tables here.
 */
#include "diagnostics/catalogue.h"
#include "diagnostics/i18nerrgest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// The span only views the records, which belong to the unit.
struct unit_records {
    const char *unit;
    std::span<const message_record> records;
};

// The order must match that of register_catalogue(), because registered_record() takes the last
// match as the winner.
std::vector<unit_records> all_units()
{
    return { { "modbas", modbas_messages() }, { "bibli", bibli_messages() }, { "postpro", postpro_messages() } };
}

// Gives a null category a printable name, so categories can be compared as strings; building a
// std::string from a null pointer is undefined.
std::string category_name(const char *category) { return category == nullptr ? "(untranslated)" : category; }

// The record the catalogue answers with: the last registration of the code wins.
const message_record *registered_record(std::string_view code)
{
    // The search goes on after a match on purpose. NOMESSDEF is in modbas and in bibli, and the
    // bibli record, met later, is the one returned.
    const message_record *found = nullptr;
    for (const unit_records &unit : all_units())
        for (const message_record &record : unit.records)
            if (code == record.code)
                found = &record;
    return found;
}

// Registration is process-wide and happens once; every test sees the catalogue as a run does.
class Catalogue : public testing::Test
{
protected:
    // Runs once before the first test of the suite. Should the units already be registered in this
    // process, the call changes nothing.
    static void SetUpTestSuite() { register_catalogue(); }
};

TEST_F(Catalogue, HoldsEveryCodeOfTheThreeUnitsOnce)
{
    size_t records = 0;
    for (const unit_records &unit : all_units())
        records += unit.records.size();
    // The units hold 8, 239 and 3 records. One code, NOMESSDEF, occurs twice and takes a single
    // entry in the map, hence 249 codes for 250 records.
    EXPECT_EQ(records, 250u);
    EXPECT_EQ(catalogue_size(), 249);

    register_messages("bibli");
    EXPECT_EQ(catalogue_size(), 249);
}

TEST_F(Catalogue, CodesAreShortUpperCaseWords)
{
    for (const unit_records &unit : all_units()) {
        for (const message_record &record : unit.records) {
            SCOPED_TRACE(record.code);
            const std::string_view code = record.code;
            EXPECT_FALSE(code.empty());
            // NOTSUPPORTED uses the full 12 characters.
            EXPECT_LE(code.size(), 12u);
            for (const char c : code)
                EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') << "character " << c;
        }
    }
}

// The units hold their categories in this order, each as one run of records.
TEST_F(Catalogue, UnitsHoldTheirCategoriesInOrder)
{
    struct category_run {
        const char *category;
        size_t records;
    };
    // The counts add up to the totals tested above, and the null runs, 1 and 4, to the five
    // untranslated records tested below. Adding a record means raising its run here as well.
    const struct {
        const char *unit;
        std::vector<category_run> runs;
    } cases[] = {
        { "modbas", { { "Error-modbas", 7 }, { nullptr, 1 } } },
        { "bibli",
            { { "Internal Errors (bibli)", 16 }, { "Fatal Errors (bibli)", 23 }, { nullptr, 4 },
                { "Warnings (bibli)", 84 }, { "Errors (bibli)", 102 }, { "Informations (bibli)", 10 } } },
        { "postpro", { { "Fatal Error (postpro)", 1 }, { "Error (postpro)", 1 }, { "Information (postpro)", 1 } } },
    };
    const std::vector<unit_records> units = all_units();
    // Must hold before the loop, which indexes cases with the positions of units.
    ASSERT_EQ(std::size(cases), units.size());
    for (size_t u = 0; u < units.size(); ++u) {
        SCOPED_TRACE(cases[u].unit);
        ASSERT_STREQ(units[u].unit, cases[u].unit);
        // Neighbouring records of one category are folded into a pair of name and count: the eight
        // modbas records become "Error-modbas" with 7 and "(untranslated)" with 1. A category that
        // came back later would open a second pair and fail the comparison.
        std::vector<std::pair<std::string, size_t>> runs;
        for (const message_record &record : units[u].records) {
            const std::string name = category_name(record.category);
            // A new run starts at 0 because the increment below counts the record that opened it.
            if (runs.empty() || runs.back().first != name)
                runs.emplace_back(name, 0);
            ++runs.back().second;
        }
        std::vector<std::pair<std::string, size_t>> expected;
        for (const category_run &run : cases[u].runs)
            expected.emplace_back(category_name(run.category), run.records);
        EXPECT_EQ(runs, expected);
    }
}

TEST_F(Catalogue, TranslatorCommentsNameTheCode)
{
    for (const unit_records &unit : all_units()) {
        // Records of bibli and postpro must carry a comment that quotes their own code; in modbas
        // only ENDNOENWR has one.
        const bool named = std::strcmp(unit.unit, "modbas") != 0;
        for (const message_record &record : unit.records) {
            SCOPED_TRACE(record.code);
            if (named) {
                // Stops the test here, since the next line builds a std::string from the comment.
                ASSERT_NE(record.comment, nullptr);
                EXPECT_EQ(std::string(record.comment), "Error code is \"" + std::string(record.code) + "\"");
            } else if (std::strcmp(record.code, "ENDNOENWR") == 0) {
                EXPECT_STREQ(record.comment, "%1 and %2 are empty string, but must take place in the translation");
            } else {
                EXPECT_EQ(record.comment, nullptr);
            }
        }
    }
}

// Every text is one line; all but the summary texts put the location marker first.
TEST_F(Catalogue, TextsFollowTheMarkerConvention)
{
    for (const unit_records &unit : all_units()) {
        const bool modbas = std::strcmp(unit.unit, "modbas") == 0;
        for (const message_record &record : unit.records) {
            SCOPED_TRACE(record.code);
            const std::string_view text = record.source;
            EXPECT_EQ(text.find('\n'), std::string_view::npos);
            // The exception is tied to the modbas unit: a code starting with END in another unit
            // would still have to begin with "%1".
            if (modbas && std::string_view(record.code).starts_with("END"))
                EXPECT_TRUE(text.starts_with("End of execution with ")) << text;
            else
                EXPECT_TRUE(text.starts_with("%1")) << text;
        }
    }
}

TEST_F(Catalogue, NomessdefHoldsTheBibliRegistration)
{
    const message_record *bibli = nullptr;
    const message_record *modbas = nullptr;
    for (const message_record &record : bibli_messages())
        if (std::strcmp(record.code, "NOMESSDEF") == 0)
            bibli = &record;
    for (const message_record &record : modbas_messages())
        if (std::strcmp(record.code, "NOMESSDEF") == 0)
            modbas = &record;
    ASSERT_NE(bibli, nullptr);
    ASSERT_NE(modbas, nullptr);
    // The sources are the same, so the text alone cannot tell which record won. What differs is
    // the category, and with it the translation that applies once one is installed.
    EXPECT_STREQ(modbas->source, bibli->source);
    EXPECT_EQ(catalogue_lookup("NOMESSDEF"), QString::fromUtf8(bibli->source));
    EXPECT_STREQ(bibli->category, "Internal Errors (bibli)");
}

// No translation file is installed in the tests, so every code answers with its English source.
TEST_F(Catalogue, WithoutTranslationsEveryTextIsItsSource)
{
    for (const unit_records &unit : all_units()) {
        for (const message_record &record : unit.records) {
            SCOPED_TRACE(record.code);
            // Compares with the winning record and not with the one at hand, as the modbas record
            // of NOMESSDEF has been replaced. The pointer cannot be null, because the code was
            // taken from the same units.
            EXPECT_EQ(catalogue_lookup(record.code), QString::fromUtf8(registered_record(record.code)->source));
        }
    }
}

// The line each code this tool raises puts on the console, and the category its text is translated in.
// Most codes take the argument "x.tdc" after an empty location; the summaries take their two counts.
TEST_F(Catalogue, CodesThisToolRaisesReachTheConsoleWithTheirTexts)
{
    // Rows with three values use the default arguments. ENDERRWAR passes "1" and "3" and reads "1
    // error(s) and 3 warning(s)"; ENDNOENWR passes two empty strings, which leave no trace in its
    // line. ERRROOOPT and LANDPORT show no "x.tdc" although it is passed.
    const struct {
        const char *code;
        const char *category;
        const char *line;
        const char *first = "";
        const char *second = "x.tdc";
    } cases[] = {
        { "CMDFATALE", "Fatal Errors (bibli)", "Wrong command line x.tdc" },
        { "COPYRIGHT", nullptr, "x.tdc" },
        { "DEBORCASE", "Internal Errors (bibli)", "CASE overflow in the module x.tdc" },
        { "ENDERRNWR", "Error-modbas", "End of execution with 4 error(s)", "4", "" },
        { "ENDERRWAR", "Error-modbas", "End of execution with 1 error(s) and 3 warning(s)", "1", "3" },
        { "ENDNOENWR", "Error-modbas", "End of execution with 0 error and 0 warning", "", "" },
        { "ENDNOEWAR", "Error-modbas", "End of execution with 2 warning(s)", "", "2" },
        { "ERRINTERN", "Internal Errors (bibli)",
            "Program shutdown: internal error, contact your software representative x.tdc" },
        { "ERRINTFCT", "Internal Errors (bibli)", "Internal error in the function x.tdc" },
        { "ERRROOOPT", "Warnings (bibli)",
            "The \"-RO\" option is deprecated, export results in HTML from the \"File/Export\" menu within the "
            "User Interface. " },
        { "ILLCHAR", "Error (postpro)", "Illegal character : x.tdc" },
        { "IMPECRFIC", "Fatal Errors (bibli)", "Full disk space x.tdc" },
        { "IMPFERFIC", "Fatal Errors (bibli)", "Cannot close the file x.tdc" },
        { "IMPOUVFIC", "Fatal Errors (bibli)", "Cannot open the file x.tdc" },
        { "INCLIGTDC", "Warnings (bibli)", "Inconsistent line in the TDC file x.tdc" },
        { "LANDPORT", "Warnings (bibli)", "The PORTRAIT and LANDSCAPE options are incompatible." },
        { "LANGINCON", "Fatal Errors (bibli)", "Unknown language x.tdc" },
        { "LETYINCON", "Fatal Errors (bibli)", "Unknown value x.tdc for LE qualifier" },
        { "NOTSUPPORTED", "Errors (bibli)", "Command x.tdc isn't supported yet" },
        { "OVERFLOW", "Errors (bibli)", "Integer operation overflow x.tdc" },
        { "RATYINCON", "Fatal Errors (bibli)", "Unknown value x.tdc for RA qualifier" },
        { "RIOMATCH", "Information (postpro)", "TDC and RIO file signatures do not match" },
        { "STARTEXEC", nullptr, "x.tdc" },
        { "STXERRRIO", "Fatal Errors (bibli)", "Syntax error in the file .RIO or .TDC x.tdc" },
        { "STXERRTDC", "Fatal Errors (bibli)", "Syntax error in the file .TDC x.tdc" },
        { "TEST_ERRO", "Warnings (bibli)",
            "Unit Test Report Generator execution completed with incorrect tests x.tdc" },
        { "TRFSTRINT", "Internal Errors (bibli)", "Cannot convert string x.tdc into an integer value" },
        { "VATYINCON", "Fatal Errors (bibli)", "Unknown value x.tdc for EV qualifier" },
        { "LEXERRDDT", "Fatal Error (postpro)", "lexical error : x.tdc" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // The letter comes from the caller and not from the category, so codes of the fatal
        // categories also appear with W here. Two blanks follow the comma.
        EXPECT_EQ(build_message_line('W', c.code, QString::fromUtf8(c.first), QString::fromUtf8(c.second)),
            QByteArray("Kovrin-W-") + c.code + ",  " + c.line + "\n");
        const message_record *record = registered_record(c.code);
        // Needed before the category is read through the pointer.
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(category_name(record->category), category_name(c.category));
    }
}

TEST_F(Catalogue, ExactlyFiveRecordsAreUntranslated)
{
    std::vector<std::pair<std::string, std::string>> untranslated;
    for (const unit_records &unit : all_units())
        for (const message_record &record : unit.records)
            if (record.category == nullptr)
                untranslated.emplace_back(record.code, record.source);
    const std::vector<std::pair<std::string, std::string>> expected = {
        { "COPYRIGHT", "%1%2" },
        { "ERRPROCES", "%1%2" },
        { "ERRPROCEW", "%1%2" },
        { "STARTEXEC", "%1%2" },
        { "USAGE_CMD", "%1 %2 " },
    };
    EXPECT_EQ(untranslated, expected);
}

TEST_F(Catalogue, LookupMatchesTheWholeCodeExactly)
{
    // Covers an empty code, lower case, a letter missing, a letter too many and a leading blank.
    // DEBORDCASE is one letter away from the registered DEBORCASE, so a near match must not be
    // accepted either.
    for (const char *code : { "", "impouvfic", "IMPOUVFI", "IMPOUVFICX", " IMPOUVFIC", "INTERNERR", "DEBORDCASE",
             "ASYNTAXER", "LEXERRTDC" }) {
        SCOPED_TRACE(code);
        EXPECT_EQ(catalogue_lookup(code), std::nullopt);
    }
}

} // namespace
