/*
 * Drives the command decoder from outside: a command table is installed, a word list is decoded
 * with standard error captured, and the return value, printed text and stored states are compared
 * with expected ones. Two tables are used, a small one built here to reach edge cases and the
 * report generator's own. Most tests walk an array of cases through the same helpers, so adding a
 * case usually means adding a row. The table in use and its last results are shared state inside
 * the decoder, so a table must be set before decoding, and queries answer for the latest decoding.
 * The fixture at the end adds option files written to a scratch directory.
 */
#include "driver/gcmdec.h"

#include "driver/argument_vector.h"
#include "driver/fancmd.h"

#include <gtest/gtest.h>

#include "support/report_usage.h"
#include "support/scoped_environment.h"
#include "support/scratch_dir.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace
{

// The texts the user sees, written out here so that a wrong entry in the decoder's tables shows.
const std::map<int, std::string> message_texts = {
    { 0, "Arg value too small," },
    { 1, "Arg value too large," },
    { 2, "Arg length too small," },
    { 3, "Arg length too large," },
    { 4, "Too many arguments invalid argument," },
    { 5, "List forbidden invalid argument," },
    { 6, "Unknown option," },
    { 7, "Invalid character following option," },
    { 8, "An option can't be used twice," },
    { 9, "Mandatory argument for this option," },
    { 10, "No argument for this option," },
    { 11, "List forbidden invalid option," },
    { 12, "Argument missing," },
    { 13, "Ambiguous option," },
    { 14, "Unknown value of option," },
    { 15, "Ambiguous value of option," },
    { 17, "File not found" },
    { 20, "Internal error, bad option name" },
};

// Shared by the tests of both tables, so the product name in the small table must stay equal to
// the one the report table carries, or one group of expected texts stops matching.
const std::string message_head = "Varnel(R) Kovrin Suite Command analysis : ";

// The small table's usage holds its hidden line in the middle.
const std::string small_usage_given = "\nUsage small:\n\t<input>\n\t[-XT=<x>[,x]]\n\t[-RO|-NORO]\n";
// The hidden line goes together with its line end: what remains is the `<input>` line followed
// directly by the `[-RO|-NORO]` line, with no gap.
const std::string small_usage_printed = "\nUsage small:\n\t<input>\n\t[-RO|-NORO]\n";

// Builds the expected output for a message with an offending text. The blank is added even when
// that text is empty, as in message 2 for an empty argument. The usage brings its own leading
// newline, which ends the message line. A number without an entry in the map, such as 16, makes
// `at` throw, so a mistyped row fails instead of passing.
std::string printed_message(int index, const std::string &offending, const std::string &usage)
{
    return message_head + message_texts.at(index) + " " + offending + usage + "\n";
}

// For names spelled alike in French and English; the three equal columns must count as one
// candidate, not as a tie.
name_columns same(const char *name) { return { name, name, name }; }

// Leaves `optional` false, so a positional parameter built here must be given unless the caller
// changes the field afterwards.
parameter_descriptor parameter(name_columns names, char type, long long minimum, long long maximum, bool list)
{
    parameter_descriptor p;
    p.names = std::move(names);
    p.type = type;
    p.minimum = minimum;
    p.maximum = maximum;
    p.list_allowed = list;
    return p;
}

// Leaves `argument` empty, which is what makes any "=" after the option an error: both `-RO=1` and
// `-TOP=` end in message 10.
option_descriptor flag(name_columns names, bool negatable, bool present_by_default)
{
    option_descriptor o;
    o.names = std::move(names);
    o.negatable = negatable;
    o.present_by_default = present_by_default;
    return o;
}

// `mandatory` concerns the value, not the option: `-FILE` without a value gives message 9, while
// leaving the option out altogether is accepted.
option_descriptor valued(
    name_columns names, parameter_descriptor argument, bool mandatory, std::vector<permitted_value> permitted = {})
{
    option_descriptor o;
    o.names = std::move(names);
    o.argument = std::move(argument);
    o.argument_mandatory = mandatory;
    o.permitted_values = std::move(permitted);
    return o;
}

// A table unlike the report generator's: French and English names that differ (HAUT/TOP, TOUT/ALL,
// NOMS/NAMES), a list-taking optional positional parameter, long integers.
command_table small_table()
{
    // The options are chosen to collide. RO, ROD and RA all begin with R, so `-R` is ambiguous,
    // yet `-RO` is an exact name and wins over the longer ROD. Other tests reach RA by its
    // position in the table, index 2, so new options belong after it.
    command_table t;
    t.product_name = "Varnel(R) Kovrin Suite";
    t.usage = small_usage_given;
    t.parameters.push_back(parameter({ "entree", "entree", "input" }, 'C', 1, 10, false));
    t.parameters.push_back(parameter(same("extra"), 'C', 1, 40, true));
    t.parameters.back().optional = true;
    t.options.push_back(flag(same("RO"), true, false));
    t.options.push_back(flag(same("ROD"), true, true));
    // The upper length bound equals the length of COLLAPSE, 8 bytes. COLLAPSEX has 9 and is
    // refused for its length before any value is compared, whereas TESTX has 5, passes the length
    // check and is accepted as TEST.
    t.options.push_back(valued(same("RA"), parameter(same("ra_type"), 'C', 1, 8, false), false,
        { { same("COLLAPSE") }, { { "ERREUR", "ERREUR", "ERROR" } }, { same("TEST") } }));
    // Applies to the option pushed last, so it has to stay directly behind the push of RA.
    t.options.back().present_by_default = true;
    // FR and FA share their first letter, so `-LE=F` is ambiguous while `-LE=g` can only be GB.
    t.options.push_back(valued(same("LE"), parameter(same("le_type"), 'C', 1, 2, false), false,
        { { same("FR") }, { same("FA") }, { same("GB") } }));
    t.options.push_back(flag({ "HAUT", "HAUT", "TOP" }, false, false));
    t.options.push_back(flag({ "TOUT", "TOUT", "ALL" }, false, false));
    t.options.push_back(valued({ "NOMS", "NOMS", "NAMES" }, parameter(same("name"), 'C', 2, 4, true), false));
    t.options.push_back(valued({ "FICHIER", "FICHIER", "FILE" }, parameter(same("file"), 'C', 1, 20, false), true));
    t.options.push_back(valued(same("XT"), parameter(same("level"), 'I', 0, 255, true), true));
    // The upper bound lies above 2147483647, so the value 5000000000 is accepted only if it is
    // converted and compared in 64 bits. The negative lower bound checks that a minus sign in a
    // value is read as a sign.
    t.options.push_back(valued(same("COUNT"), parameter(same("count"), 'L', -5, 5000000000LL, false), false));
    return t;
}

struct decoding {
    int result;
    std::string error_output;
};

// Runs one decoding between the start and end of a stderr capture. GoogleTest allows one such
// capture at a time, so this must not be called while a test holds its own. States and values stay
// in the decoder afterwards for the query functions; only the result and the printed text are
// returned.
decoding decode(std::vector<std::string> arguments)
{
    argument_vector argv(std::move(arguments));
    testing::internal::CaptureStderr();
    const int result = decode_command_line(argv.argc(), argv.argv());
    return { result, testing::internal::GetCapturedStderr() };
}

std::vector<std::string> with_prefix(std::vector<std::string> head, const std::vector<std::string> &tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Asks for value 1, 2, 3 and so on until the decoder answers none, which also makes an option
// without values yield an empty list. The name must be the English one in capitals; another name
// prints a message and likewise yields an empty list.
std::vector<std::string> all_values(const char *option)
{
    std::vector<std::string> values;
    for (int n = 1; const std::optional<std::string> value = option_value(option, n); ++n)
        values.push_back(*value);
    return values;
}

// The same walk for a positional parameter, counted from 1. A parameter that received nothing
// gives an empty list.
std::vector<std::string> parameter_values(int parameter)
{
    std::vector<std::string> values;
    for (int n = 1; const std::optional<std::string> value = parameter_value(parameter, n); ++n)
        values.push_back(*value);
    return values;
}

// One successful decoding: the words to add after the positional arguments, the English name to
// query, and the state and values it must then have. The queried name may differ from the word
// typed, as with `-HAU` and TOP.
struct option_case {
    std::vector<std::string> words;
    const char *option;
    int state;
    std::vector<std::string> values;
};

TEST(CommandDecoder, SmallTableSelectsOptionsAndValues)
{
    const option_case cases[] = {
        { { "-RO" }, "RO", +1, {} },
        { { "-ROD" }, "ROD", +1, {} },
        { { "-rod" }, "ROD", +1, {} },
        { { "/Rod" }, "ROD", +1, {} },
        { { "-NOROD" }, "ROD", -1, {} },
        { { "-noro" }, "RO", -1, {} },
        { { "-RA=col" }, "RA", +1, { "COLLAPSE" } },
        { { "-RA=ERREUR" }, "RA", +1, { "ERROR" } },
        { { "-RA=erreur" }, "RA", +1, { "ERROR" } },
        // "ERREUR" and "ERROR" are one entry: the same abbreviation in two columns is no tie.
        { { "-RA=E" }, "RA", +1, { "ERROR" } },
        { { "-RA=TESTX" }, "RA", +1, { "TEST" } },
        { { "-RA=" }, "RA", +1, {} },
        { { "-RA" }, "RA", +1, {} },
        { { "-LE=g" }, "LE", +1, { "GB" } },
        // Abbreviations count in every column; the best one carries over from column to column.
        { { "-HAU" }, "TOP", +1, {} },
        { { "-TOP" }, "TOP", +1, {} },
        { { "-TOU" }, "ALL", +1, {} },
        { { "-AL" }, "ALL", +1, {} },
        { { "-NOM=ab" }, "NAMES", +1, { "ab" } },
        { { "-F=x.txt" }, "FILE", +1, { "x.txt" } },
        { { "-XT=3,7" }, "XT", +1, { "3", "7" } },
        { { "-XT=1", "-XT=2" }, "XT", +1, { "1", "2" } },
        { { "-XT=abc" }, "XT", +1, { "0" } },
        { { "-XT=12x" }, "XT", +1, { "12" } },
        { { "-XT=255" }, "XT", +1, { "255" } },
        { { "-X=4" }, "XT", +1, { "4" } },
        { { "-XT=0" }, "XT", +1, { "0" } },
        // An escaped comma is no separator and loses its backslash; a leading comma separates nothing.
        { { "-NAMES=a\\,b,cd" }, "NAMES", +1, { "a,b", "cd" } },
        { { "-NAMES=,x" }, "NAMES", +1, { ",x" } },
        { { "-COUNT=5000000000" }, "COUNT", +1, { "5000000000" } },
        { { "-COUNT=-5" }, "COUNT", +1, { "-5" } },
        // Defaults: present by default, negatable off, otherwise not given.
        { {}, "RA", +1, {} },
        { {}, "ROD", +1, {} },
        { {}, "RO", -1, {} },
        { {}, "TOP", 0, {} },
    };
    // Set once for all rows, which relies on each decoding starting clean: otherwise the values of
    // one `-XT` row would show up in the next, and a repeated `-RA` would be refused as used
    // twice.
    set_command_table(small_table());
    for (const option_case &c : cases) {
        // The test for an empty list comes first because `front` on an empty vector is undefined
        // behaviour.
        SCOPED_TRACE(c.words.empty() ? std::string("(none)") : c.words.front());
        // "in" fills the mandatory first parameter; without it every row would end in message 12.
        const decoding d = decode(with_prefix({ "prog", "in" }, c.words));
        // A failed assertion leaves the whole test, not just the row, since the queries below mean
        // something only after a successful decoding.
        ASSERT_EQ(d.result, 0) << d.error_output;
        EXPECT_EQ(d.error_output, "");
        EXPECT_EQ(option_state(c.option), c.state);
        EXPECT_EQ(all_values(c.option), c.values);
    }
}

TEST(CommandDecoder, MatchedPermittedValueIsMarkedUsed)
{
    set_command_table(small_table());
    ASSERT_EQ(decode({ "prog", "in", "-RA=err" }).result, 0);
    // Index 2 is RA, the third option pushed. In its value list entry 0 is COLLAPSE and entry 1 is
    // ERROR, which "err" abbreviates.
    const std::vector<permitted_value> &values = command_table_in_use().options[2].permitted_values;
    EXPECT_FALSE(values[0].used);
    EXPECT_TRUE(values[1].used);
    // A later decoding starts clean.
    ASSERT_EQ(decode({ "prog", "in" }).result, 0);
    // The table is fetched again here, so the check does not depend on the earlier reference
    // surviving a second decoding.
    EXPECT_FALSE(command_table_in_use().options[2].permitted_values[1].used);
    // RA is present by default, so clearing it does not bring it to 0: it is on, but without the
    // value of the previous decoding.
    EXPECT_EQ(option_state("RA"), +1);
    EXPECT_EQ(option_value("RA", 1), std::nullopt);
}

TEST(CommandDecoder, PositionalArgumentsFillParametersInOrder)
{
    set_command_table(small_table());
    // The first parameter takes no list, so "in" fills it and the next word moves on. The second
    // takes a list: "e1,e2" is split at the comma and "e3" is appended to the same parameter,
    // giving three values.
    decoding d = decode({ "prog", "in", "e1,e2", "e3" });
    ASSERT_EQ(d.result, 0) << d.error_output;
    EXPECT_EQ(parameter_values(1), std::vector<std::string> { "in" });
    EXPECT_EQ(parameter_values(2), (std::vector<std::string> { "e1", "e2", "e3" }));
    // Positions outside the range, including 0 in a count that starts at 1, answer none rather
    // than failing.
    EXPECT_EQ(parameter_value(3, 1), std::nullopt);
    EXPECT_EQ(parameter_value(0, 1), std::nullopt);
    EXPECT_EQ(parameter_value(1, 0), std::nullopt);

    // Options and positional arguments mix freely.
    d = decode({ "prog", "-RO", "in", "-TOP", "e1" });
    ASSERT_EQ(d.result, 0) << d.error_output;
    EXPECT_EQ(parameter_values(1), std::vector<std::string> { "in" });
    EXPECT_EQ(parameter_values(2), std::vector<std::string> { "e1" });
}

// One refused command line. `offending` is the text the message must quote: the whole word without
// its leading "-" when the option is at fault, the single list element when a value is, and the
// parameter's English name when an argument is missing. It must not be null, as it is turned into
// a string.
struct failure_case {
    std::vector<std::string> words;
    int message;
    const char *offending;
};

// Every failure prints exactly one line of the form head, message, offending text, usage, newline.
TEST(CommandDecoder, SmallTableRefusals)
{
    // Several rows fix the order of the checks. `-RA=TEST,ERROR` carries 10 bytes, over the limit
    // of 8, yet is refused as a list, so the list check precedes the length check. `-R=x` is
    // ambiguous before its value matters. In `-NAMES=ab,,cd` the middle element has length 0,
    // below the minimum of 2. The 23-digit number fits no 64-bit integer and must still be
    // reported as too large, not wrap around.
    const failure_case cases[] = {
        { { "in", "-XT=-1" }, 0, "-1" },
        { { "in", "-XT=4,-99999999999" }, 0, "-99999999999" },
        { { "in", "-XT=256" }, 1, "256" },
        { { "in", "-XT=3,2147483648" }, 1, "2147483648" },
        { { "in", "-XT=99999999999999999999999" }, 1, "99999999999999999999999" },
        { { "in", "-COUNT=-6" }, 0, "-6" },
        { { "in", "-COUNT=5000000001" }, 1, "5000000001" },
        { { "in", "-NAMES=x" }, 2, "x" },
        { { "in", "-NAMES=ab,,cd" }, 2, "" },
        { { "" }, 2, "" },
        // The length counts the backslash of an escaped comma.
        { { "in", "-NAMES=ab\\,c" }, 3, "ab\\,c" },
        { { "in", "-NAMES=abcde" }, 3, "abcde" },
        { { "in", "-RA=COLLAPSEX" }, 3, "COLLAPSEX" },
        { { "12345678901" }, 3, "12345678901" },
        { { "a,b" }, 5, "a,b" },
        { { "in", "-ROX" }, 6, "ROX" },
        { { "in", "-" }, 6, "" },
        { { "in", "-Q=1" }, 6, "Q=1" },
        { { "in", "-RO", "-RO" }, 8, "RO" },
        { { "in", "-RO", "-NORO" }, 8, "NORO" },
        { { "in", "-RA=TEST", "-RA" }, 8, "RA" },
        { { "in", "-FILE" }, 9, "FILE" },
        { { "in", "-FILE=" }, 9, "FILE=" },
        { { "in", "-XT" }, 9, "XT" },
        { { "in", "-RO=1" }, 10, "RO=1" },
        { { "in", "-TOP=" }, 10, "TOP=" },
        { { "in", "-RA=TEST,ERROR" }, 11, "RA=TEST,ERROR" },
        { {}, 12, "input" },
        { { "-RO" }, 12, "input" },
        { { "in", "-R" }, 13, "R" },
        { { "in", "-NO" }, 13, "NO" },
        { { "in", "-NOR" }, 13, "NOR" },
        { { "in", "-R=x" }, 13, "R=x" },
        // "T" abbreviates TOUT (column 1) and TOP (column 3); "TO" as well.
        { { "in", "-T" }, 13, "T" },
        { { "in", "-TO" }, 13, "TO" },
        { { "in", "-RA=x" }, 14, "x" },
        { { "in", "-RA=a\\,b" }, 14, "a\\,b" },
        { { "in", "-LE=F" }, 15, "F" },
    };
    set_command_table(small_table());
    for (const failure_case &c : cases) {
        // The last word labels the row, since in these lists the mistake usually sits there.
        SCOPED_TRACE(c.words.empty() ? std::string("(none)") : c.words.back());
        // No "in" is supplied here, unlike in the accepting test: rows must be able to leave the
        // mandatory parameter out to reach message 12.
        const decoding d = decode(with_prefix({ "prog" }, c.words));
        EXPECT_EQ(d.result, -1);
        EXPECT_EQ(d.error_output, printed_message(c.message, c.offending, small_usage_printed));
    }
}

TEST(CommandDecoder, FirstFailureStopsTheDecoding)
{
    set_command_table(small_table());
    // Each word after `-ROX` would leave a trace if it were looked at: `-R` would print message
    // 13, and "e1" would become a value of the second parameter.
    const decoding d = decode({ "prog", "in", "-ROX", "-R", "e1" });
    EXPECT_EQ(d.error_output, printed_message(6, "ROX", small_usage_printed));
    EXPECT_EQ(parameter_value(2, 1), std::nullopt);
}

TEST(CommandDecoder, ReportTableDecodesItsOptions)
{
    const option_case cases[] = {
        { { "-RA=col" }, "RA", +1, { "COLLAPSE" } },
        { { "-RA=ERREUR" }, "RA", +1, { "ERROR" } },
        { { "-VA=COMBINE" }, "VA", +1, { "COMBINED" } },
        { { "-VA=E" }, "VA", +1, { "EVAL" } },
        { { "-COMP=s" }, "COMPARE", +1, { "STRICT" } },
        { { "-NOPORT" }, "PORTRAIT", -1, {} },
        { { "-LAND" }, "LANDSCAPE", +1, {} },
        { { "-ST=log.txt" }, "STUDIO_LOG", +1, { "log.txt" } },
        { { "-CIO=a.cov" }, "CIO", +1, { "a.cov" } },
        { { "-XT=1", "-XT=9" }, "XT", +1, { "1", "9" } },
        { {}, "VA", +1, {} },
        { {}, "LE", +1, {} },
        { {}, "COMPARE", 0, {} },
        { {}, "PORTRAIT", -1, {} },
        { {}, "ROD", +1, {} },
    };
    // The expectations below pin entries of the report generator's real table, so renaming an
    // option, adding one that shares a prefix or changing a default there can fail these rows.
    set_command_table(report_command_table());
    for (const option_case &c : cases) {
        SCOPED_TRACE(c.words.empty() ? std::string("(none)") : c.words.front());
        // This table has two mandatory parameters, which "root" and "report" fill.
        const decoding d = decode(with_prefix({ "prog", "root", "report" }, c.words));
        ASSERT_EQ(d.result, 0) << d.error_output;
        EXPECT_EQ(option_state(c.option), c.state);
        EXPECT_EQ(all_values(c.option), c.values);
    }
}

TEST(CommandDecoder, ReportTableRefusals)
{
    // A third word has no parameter left to take it and gives message 4. `-OPTIONS=x` shows that
    // the option-file form needs exactly the word OPTION: one letter more and it is matched like
    // any other option, then refused as unknown. `-S` is accepted as an abbreviation first and
    // refused only for its absent value.
    const failure_case cases[] = {
        { { "root", "report", "extra" }, 4, "extra" },
        { { "root" }, 12, "RO_file" },
        { {}, 12, "RIO_file_root" },
        { { "root", "report", "-ROX" }, 6, "ROX" },
        { { "root", "report", "-OPTIONS=x" }, 6, "OPTIONS=x" },
        { { "root", "report", "-COMPARE", "-COMPARE" }, 8, "COMPARE" },
        { { "root", "report", "-CIO" }, 9, "CIO" },
        { { "root", "report", "-CIO=" }, 9, "CIO=" },
        { { "root", "report", "-S" }, 9, "S" },
        { { "root", "report", "-XT" }, 9, "XT" },
        { { "root", "report", "-RO=1" }, 10, "RO=1" },
        { { "root", "report", "-R" }, 13, "R" },
        { { "root", "report", "-C" }, 13, "C" },
        { { "root", "report", "-NO" }, 13, "NO" },
        { { "root", "report", "-LE=F" }, 15, "F" },
        { { "root", "report", "-COMPARE=lax" }, 14, "lax" },
    };
    set_command_table(report_command_table());
    for (const failure_case &c : cases) {
        SCOPED_TRACE(c.words.empty() ? std::string("(none)") : c.words.back());
        const decoding d = decode(with_prefix({ "prog" }, c.words));
        EXPECT_EQ(d.result, -1);
        EXPECT_EQ(d.error_output, printed_message(c.message, c.offending, report_usage));
    }
}

// The matcher never stops inside a word, so no command line reaches message 7; its line is still
// printed in the common form.
TEST(CommandDecoder, PrintsMessagesWithoutDecoding)
{
    set_command_table(report_command_table());
    testing::internal::CaptureStderr();
    print_command_message(MSG_INVALID_CHARACTER, std::string_view("ROX"));
    print_command_message(MSG_ARGUMENT_MISSING, std::nullopt);
    // The second message has no offending text, so no blank follows "Argument missing,". That is
    // why it is spelled out instead of going through `printed_message`, which would add one.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        printed_message(7, "ROX", report_usage) + message_head + "Argument missing," + report_usage + "\n");
}

TEST(CommandDecoder, UnknownQueryNamePrintsMessage20WithoutUsage)
{
    set_command_table(report_command_table());
    // This helper captures stderr itself and must have finished before the capture below begins.
    ASSERT_EQ(decode({ "prog", "root", "report", "-RO" }).result, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(option_state("BOGUS"), 0);
    // Queries are stricter than the command line: `-ro` is accepted when typed, but asking for
    // "ro" fails because only the exact English name counts.
    EXPECT_EQ(option_value("ro", 1), std::nullopt);
    const std::string line = message_head + "Internal error, bad option name ";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line + "BOGUS\n" + line + "ro\n");
}

TEST(CommandDecoder, GivenVectorIsLeftUnchanged)
{
    scoped_environment home("HOME", "h");
    set_command_table(small_table());
    // Held by the test itself instead of going through `decode`, whose vector is gone by the time
    // it returns and could not be inspected.
    argument_vector arguments({ "prog", "$HOME" });
    testing::internal::CaptureStderr();
    ASSERT_EQ(decode_command_line(arguments.argc(), arguments.argv()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The expansion must happen on a copy: the caller still sees the reference, while the stored
    // value below is "h".
    EXPECT_STREQ(arguments.argv()[1], "$HOME");
    EXPECT_EQ(parameter_value(1, 1), "h");
}

TEST(CommandDecoder, EnvironmentReferences)
{
    scoped_environment home("HOME", "h");
    scoped_environment unset("QUELT_TEST_UNSET", nullptr);
    scoped_environment tricky("QUELT_TEST_TRICKY", "$HOME%HOME%");
    scoped_environment empty("QUELT_TEST_EMPTY", "");
    // The name after "$" runs as far as it can: "$HOME.b" stops at the dot, but "$HOMEx" asks for
    // HOMEx and stays as written. A "%" without a partner, an empty name in "%%" and a "$" before
    // another "$" are kept as plain text, and scanning goes on behind them, so "50%x$HOME" still
    // becomes "50%xh". A variable that is set but empty is replaced by nothing, unlike an unset
    // one.
    struct {
        const char *given;
        const char *expanded;
    } const cases[] = {
        { "$HOME/x", "h/x" },
        { "%HOME%/x", "h/x" },
        { "a$HOME.b", "ah.b" },
        { "$HOMEx", "$HOMEx" },
        { "%QUELT_TEST_UNSET%", "%QUELT_TEST_UNSET%" },
        { "$QUELT_TEST_UNSET", "$QUELT_TEST_UNSET" },
        { "50%", "50%" },
        { "50%x$HOME", "50%xh" },
        { "%%$HOME", "%%h" },
        { "$", "$" },
        { "x$$HOME", "x$h" },
        // The inserted value is not scanned again.
        { "$QUELT_TEST_TRICKY", "$HOME%HOME%" },
        { "%QUELT_TEST_TRICKY%", "$HOME%HOME%" },
        { "a$QUELT_TEST_EMPTY", "a" },
    };
    set_command_table(small_table());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        // The text goes to the second parameter because it allows 40 bytes; the first allows 10,
        // too few for "%QUELT_TEST_UNSET%" with its 18. In the row with the empty variable, the
        // leading "a" keeps the result at the minimum length of 1.
        const decoding d = decode({ "prog", "in", c.given });
        ASSERT_EQ(d.result, 0) << d.error_output;
        EXPECT_EQ(parameter_value(2, 1), c.expanded);
    }
}

// GoogleTest builds a new fixture object for each test, so every test gets its own `directory_`.
class CommandDecoderFiles : public testing::Test
{
protected:
    // Returns the full path as text, ready to be joined to "@" or "-option=".
    std::string write_file(const char *name, const std::string &contents)
    {
        directory_.write(name, contents);
        return (directory_.work() / name).string();
    }

    scratch_dir directory_;
};

TEST_F(CommandDecoderFiles, OptionFileWithCommentLine)
{
    // The comment line names `-RO` on purpose: if it were read as options, RO would be +1 instead
    // of its default -1. The second line holds two options, which must come out as separate words.
    const std::string path = write_file("opts", "# -RO is commented out\n-RA=TEST -COMPARE\n");
    set_command_table(report_command_table());
    for (const std::string &argument : { "@" + path, "-option=" + path, "/OPTION=" + path, "-Option=" + path }) {
        SCOPED_TRACE(argument);
        const decoding d = decode({ "prog", "root", "report", argument });
        ASSERT_EQ(d.result, 0) << d.error_output;
        EXPECT_EQ(option_value("RA", 1), "TEST");
        EXPECT_EQ(option_state("COMPARE"), +1);
        EXPECT_EQ(option_state("RO"), -1);
    }
}

TEST_F(CommandDecoderFiles, OptionFileTokens)
{
    scoped_environment home("HOME", "h");
    // Contents of an option file beside the words expected from it. Quotes join with the text
    // around them, so `c"d e"f` is the one word "cd ef", and "#" opens a comment only as the first
    // non-blank character of a line outside quotes. A backslash at a line end joins the two lines,
    // with or without a carriage return.
    struct {
        const char *contents;
        std::vector<std::string> positional;
    } const cases[] = {
        { "in a b", { "in", "a", "b" } },
        { "  in\t\ta\r\nb\n", { "in", "a", "b" } },
        { "in\n   # comment a\n\t#x\nb", { "in", "b" } },
        { "in a#b", { "in", "a#b" } },
        { "in \"a b\" c\"d e\"f", { "in", "a b", "cd ef" } },
        { "in \"x\n#y\"", { "in", "x\n#y" } },
        { "in \"\" b", { "in", "", "b" } },
        { "in ab\\\ncd", { "in", "abcd" } },
        { "in ab\\\r\ncd", { "in", "abcd" } },
        { "in ab\\", { "in", "ab" } },
        // A backslash before anything else stays with it, for the value conversion to see.
        { "in a\\ b", { "in", "a\\ b" } },
        { "in a\\\"b", { "in", "a\\\"b" } },
        { "in $HOME/x %HOME%", { "in", "h/x", "h" } },
        // Tokens read from a file are not option files themselves.
        { "in @other", { "in", "@other" } },
        { "", {} },
    };
    set_command_table(small_table());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.contents);
        const std::string path = write_file("tokens", c.contents);
        // "last" stands behind the file, so finding it at the end proves that the file's words are
        // inserted where the file was named. For the empty file it becomes the only positional
        // argument and satisfies the mandatory parameter.
        const decoding d = decode({ "prog", "@" + path, "last" });
        std::vector<std::string> expected = c.positional;
        expected.push_back("last");
        // The first word lands in parameter 1 and the rest in parameter 2, so joining both lists
        // restores the order in which the words were decoded.
        std::vector<std::string> got = parameter_values(1);
        const std::vector<std::string> extra = parameter_values(2);
        got.insert(got.end(), extra.begin(), extra.end());
        // Such a row cannot succeed, and its decoding stops before "last", so only the printed
        // message is compared.
        if (std::find(expected.begin(), expected.end(), "") != expected.end()) {
            // An empty argument is refused for its length: the quoted empty text did reach the decoder.
            EXPECT_EQ(d.error_output, printed_message(2, "", small_usage_printed));
            continue;
        }
        ASSERT_EQ(d.result, 0) << d.error_output;
        EXPECT_EQ(got, expected);
    }
}

TEST_F(CommandDecoderFiles, EscapedCommaFromFileReachesTheValue)
{
    // The file contains a single backslash before the comma. File reading must keep it, or the
    // value would split into three elements, "a", "b" and "cd", and fail on the length of "a".
    // With the backslash the first element is 4 bytes, exactly the maximum.
    const std::string path = write_file("names", "-NAMES=a\\,b,cd");
    set_command_table(small_table());
    const decoding d = decode({ "prog", "in", "@" + path });
    ASSERT_EQ(d.result, 0) << d.error_output;
    EXPECT_EQ(all_values("NAMES"), (std::vector<std::string> { "a,b", "cd" }));
}

TEST_F(CommandDecoderFiles, MissingOptionFile)
{
    const std::string missing = (directory_.work() / "missing").string();
    // A directory exists and on Linux can even be opened for reading, with the error coming only
    // at the first read. It must be reported like a file that is not there.
    const std::string unreadable = directory_.work().string();
    set_command_table(report_command_table());
    // Each argument is paired with the name the message must quote, without "@" or "-OPTION=". A
    // bare "@" gives an empty name, so the message ends in a blank before the usage.
    for (const auto &[argument, name] : std::vector<std::pair<std::string, std::string>> { { "@" + missing, missing },
             { "-OPTION=" + missing, missing }, { "@", "" }, { "@" + unreadable, unreadable } }) {
        SCOPED_TRACE(argument);
        const decoding d = decode({ "prog", "root", "report", argument });
        EXPECT_EQ(d.result, -1);
        EXPECT_EQ(d.error_output, printed_message(17, name, report_usage));
    }
}

} // namespace
