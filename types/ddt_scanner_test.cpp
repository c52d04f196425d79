// The DDT scanner: longest match with rule priority, line-start comments, literals, line counting and
// the illegal-character reports.
#include "types/ddt_scanner.h"

#include "diagnostics/catalogue.h"
#include "types/ddt_test_support.h"

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

using token_list = std::vector<std::pair<std::string, std::string>>;

// Flattens a scan into pairs of kind name and text, so that one EXPECT_EQ checks the number,
// order, kinds and spelling of the tokens together. The line of each token is dropped here;
// CountsLines reads it from the scan result itself.
token_list kinds_and_texts(std::string_view text)
{
    token_list tokens;
    for (const ddt_scanned_token &token : scan_ddt_text(text))
        tokens.emplace_back(token.kind, token.text);
    return tokens;
}

class DdtScanner : public testing::Test
{
protected:
    // Runs once before the first test of the suite, not before each one. The tests of fatal exits
    // further down compare complete message texts.
    static void SetUpTestSuite() { register_catalogue(); }
};

// Each row pins one choice between rules. In "0_TYPE12" the keyword matches six characters and a
// number just the "0", so the keyword wins and "12" is left over. In "0_type" no keyword matches,
// so "0" is a number and "_type" an identifier. Two stars alone on a line are a token, but "**x"
// is a comment because that match is longer.
TEST_F(DdtScanner, LongestMatchAndRulePriority)
{
    const struct {
        const char *what;
        // A std::string rather than a C string, because the comment row holds a NUL byte. Its
        // explicit length, 11, is the six bytes up to the newline plus the five of "0_END".
        std::string input;
        // Empty when the input yields no token, as for a lone comment line or empty input.
        token_list expected;
    } cases[] = {
        { "keyword at file start, next line", "0_BEGIN\nX", { { "0_BEGIN", "0_BEGIN" }, { "IDENT", "X" } } },
        { "keyword needs no separator", "0_TYPE12", { { "0_TYPE", "0_TYPE" }, { "NUMBER", "12" } } },
        { "keywords back to back", "0_BEGIN0_END", { { "0_BEGIN", "0_BEGIN" }, { "0_END", "0_END" } } },
        { "keyword then identifier", "0_TYPEX", { { "0_TYPE", "0_TYPE" }, { "IDENT", "X" } } },
        { "keywords are upper case only", "0_type", { { "NUMBER", "0" }, { "IDENT", "_type" } } },
        { "digit separator", "0_1", { { "NUMBER", "0_1" } } },
        { "minus joined to a digit", "-5", { { "NUMBER", "-5" } } },
        { "minus apart", "- 5", { { "-", "-" }, { "NUMBER", "5" } } },
        { "minus before a letter", "-x", { { "-", "-" }, { "IDENT", "x" } } },
        { "range", "1..5", { { "NUMBER", "1" }, { "DOTDOT", ".." }, { "NUMBER", "5" } } },
        { "full stop without digits", "1.", { { "NUMBER", "1" }, { ".", "." } } },
        { "exponent without digits", "1E", { { "NUMBER", "1" }, { "IDENT", "E" } } },
        { "full number", "-1_000.2_5E-1_0", { { "NUMBER", "-1_000.2_5E-1_0" } } },
        { "lower-case exponent, plus sign", "2e3 1.5E+3", { { "NUMBER", "2e3" }, { "NUMBER", "1.5E+3" } } },
        { "two full stops", "1.5.2", { { "NUMBER", "1.5" }, { ".", "." }, { "NUMBER", "2" } } },
        { "trailing separator of a number", "12_", { { "NUMBER", "12" }, { "IDENT", "_" } } },
        { "star alone on a line", "*\n", { { "*", "*" } } },
        { "star alone at the end", "*", { { "*", "*" } } },
        { "two stars alone on a line", "**\n", { { "**", "**" } } },
        { "comment line at column 1", "* word\nX", { { "IDENT", "X" } } },
        { "star in column 2 is a token", " * word\n", { { "*", "*" }, { "IDENT", "word" } } },
        { "two stars and a letter are a comment", "**x\n", {} },
        { "star and blank are a comment", "* \n", {} },
        { "comment after a newline only", "X * word\n* skipped\n",
            { { "IDENT", "X" }, { "*", "*" }, { "IDENT", "word" } } },
        { "comment keeps any byte", std::string("*\xE9\x01\0$\n0_END", 11), { { "0_END", "0_END" } } },
        { "identifier with full stop, apostrophe, quote", "Pkg.T'First A\"B",
            { { "IDENT", "Pkg.T'First" }, { "IDENT", "A\"B" } } },
        { "double underscore ends an identifier", "A__B", { { "IDENT", "A" }, { "IDENT", "__B" } } },
        { "trailing underscore", "AB_ C_d", { { "IDENT", "AB" }, { "IDENT", "_" }, { "IDENT", "C_d" } } },
        { "character literal", "'A'", { { "CHAR_LIT", "'A'" } } },
        { "character literal of an apostrophe", "'''", { { "CHAR_LIT", "'''" } } },
        { "attribute tag in any case", "'tag/'TAG 'TaG",
            { { "IDENT", "'tag" }, { "/", "/" }, { "IDENT", "'TAG" }, { "IDENT", "'TaG" } } },
        { "tag inside an identifier", "A'TAG", { { "IDENT", "A'TAG" } } },
        { "doubled quotes in a string", "\"a\"\"b\"\"c\"", { { "STRING_LIT", "\"a\"\"b\"\"c\"" } } },
        { "doubled percent signs in a string", "%a%%b%%c%", { { "STRING_LIT", "%a%%b%%c%" } } },
        { "empty strings", "\"\" %%", { { "STRING_LIT", "\"\"" }, { "STRING_LIT", "%%" } } },
        { "string keeps blanks and high bytes", "\"a b\xE9\"", { { "STRING_LIT", "\"a b\xE9\"" } } },
        { "unclosed percent sign", "%abc\n%", { { "%", "%" }, { "IDENT", "abc" }, { "%", "%" } } },
        { "exclamation mark is the bar", "! |", { { "|", "!" }, { "|", "|" } } },
        { "blanks", " \t\v\f\r\nX\r\n", { { "IDENT", "X" } } },
        { "punctuation", ". < ( + & ) ; / , [ ] > : # =",
            { { ".", "." }, { "<", "<" }, { "(", "(" }, { "+", "+" }, { "&", "&" }, { ")", ")" }, { ";", ";" },
                { "/", "/" }, { ",", "," }, { "[", "[" }, { "]", "]" }, { ">", ">" }, { ":", ":" }, { "#", "#" },
                { "=", "=" } } },
        { "empty input", "", {} },
    };
    for (const auto &c : cases) {
        // Adds the row's label to a failure message. As EXPECT_EQ does not stop the test, the
        // remaining rows still run after a mismatch.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kinds_and_texts(c.input), c.expected);
    }
}

// A keyword's kind name equals its spelling, so one string serves as both halves of the expected
// pair. A new keyword has to be added to this list to be covered.
TEST_F(DdtScanner, EveryKeyword)
{
    const char *keywords[] = { "0_ACCESS", "0_ARRAY", "0_BEGIN", "0_BOOLEAN", "0_CHAR", "0_END", "0_ENUM", "0_FLOAT",
        "0_INTEGER", "0_MAX_TYPE_NUMBER", "0_MAX_VARIANT_NUMBER", "0_RANGE_STUB", "0_OPT", "0_RECORD", "0_TAGGED",
        "0_STRING", "0_VARIANT", "0_DERIVED", "0_TERMINAL", "0_MODULAR", "0_TYPE", "0_ENCRYPTION_KEY", "0_PRIVATE" };
    std::string text;
    token_list expected;
    for (const char *keyword : keywords) {
        text += keyword;
        // The last blank ends the input without adding a token, so the expected list needs no
        // entry for it.
        text += ' ';
        expected.emplace_back(keyword, keyword);
    }
    EXPECT_EQ(kinds_and_texts(text), expected);
}

TEST_F(DdtScanner, CountsLines)
{
    const std::vector<ddt_scanned_token> tokens = scan_ddt_text("0_BEGIN\n* comment\n  X\n\n\"s\" %t%\r\n\n9");
    std::vector<int> lines;
    for (const ddt_scanned_token &token : tokens)
        lines.push_back(token.line);
    EXPECT_EQ(lines, (std::vector<int> { 1, 3, 5, 5, 7 }));
    // The counter can still be read after the end of the input, and reaching the end does not
    // advance it.
    EXPECT_EQ(ddt_line_number(), 7);
}

TEST_F(DdtScanner, RemembersTheMostRecentTokenPerStart)
{
    scan_ddt_text("A B\n");
    EXPECT_STREQ(symbol_text(ddt_most_recent_token()), "B");
    scan_ddt_text("");
    EXPECT_EQ(ddt_most_recent_token(), nullptr);
    EXPECT_EQ(ddt_line_number(), 1);
}

// Tokens straddle the 8,192-byte blocks and outgrow the 16,384-byte buffer; none may be cut or lost.
TEST_F(DdtScanner, TokensOfAnyLengthAcrossBlocks)
{
    // 1,048,577 characters, 64 times the initial buffer, so the token survives only if growing the
    // buffer keeps what was already read.
    const std::string identifier = std::string(1, 'A').append(1 << 20, 'b');
    const std::string number = std::string(50000, '7');
    // One token of 130,004 characters. The doubled quote after the x's must not end it, wherever
    // the block boundaries fall.
    const std::string literal = std::string(1, '"').append(100000, 'x').append("\"\"").append(30000, ' ').append("\"");
    std::string text;
    token_list expected;
    for (int i = 0; i < 3000; ++i) {
        // The blank keeps a name from merging with what follows: without it, "Name_999" and the
        // long identifier would be one token. The names grow from 6 to 9 characters, which varies
        // where they meet the block boundaries.
        text += "Name_" + std::to_string(i) + " ";
        expected.emplace_back("IDENT", "Name_" + std::to_string(i));
        // True for i = 999, 1999 and 2999, so the long tokens come three times, with short ones
        // scanned in between after the buffer has grown. The newline before the star matters: a
        // star past column 1 would be a token, not a comment.
        if (i % 1000 == 999) {
            text += identifier + "\n* a comment line\n" + number + " " + literal + "\n";
            expected.emplace_back("IDENT", identifier);
            expected.emplace_back("NUMBER", number);
            expected.emplace_back("STRING_LIT", literal);
        }
    }
    EXPECT_EQ(kinds_and_texts(text), expected);
}

TEST_F(DdtScanner, IllegalCharacterEndsTheRun)
{
    const struct {
        const char *what;
        std::string input;
        const char *parameter; // a regular expression
    } cases[] = {
        { "dollar after FOO on line 7", "0_BEGIN\n\n\n\n\nX\nFOO$", "24 \\(FOO:7\\)" },
        { "before any token", "$", "24 \\(:1\\)" },
        { "byte above 0x7F, sign-extended", "X \xE9", "ffffffe9 \\(X:1\\)" },
        { "NUL byte", std::string("A\n\0", 3), "00 \\(A:2\\)" },
        { "NUL inside a string leaves its quote unclosed", std::string("\"a\0b\"", 5), "22 \\(:1\\)" },
        { "NUL as a character literal", std::string("Q '\0'", 6), "27 \\(Q:1\\)" },
        { "double quote without its closing quote on the line", "A \"abc\n\"", "22 \\(A:1\\)" },
        { "apostrophe that starts nothing", "B 'ab'", "27 \\(B:1\\)" },
        { "control character", "C\x01", "01 \\(C:1\\)" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ddt_scratch_file file(c.input);
        // The scan runs in a child process, since the report ends the process. The anchors at both
        // ends make the message the whole error output, so an extra line would fail the test too.
        EXPECT_EXIT(scan_ddt_file(file.path()), testing::ExitedWithCode(7),
            std::string("^Kovrin-F-ILLCHAR,  Illegal character : ") + c.parameter + "\n$");
    }
}

TEST_F(DdtScanner, ReadFailureEndsTheRunAsAFileThatCannotBeOpened)
{
    // A directory opens for reading but every read of it fails: the file cannot be loaded.
    const scratch_dir scratch;
    // Used both to open the input and as the name given to the scanner, which is the name the
    // message must end with.
    const std::string directory = scratch.work().string();
    EXPECT_EXIT(
        {
            text_file *input = open_read_checked(directory);
            ddt_scanner_start(input, directory);
            symbol value;
            ddt_next_token(&value);
        },
        testing::ExitedWithCode(7), "^Kovrin-F-IMPOUVFIC,  Cannot open the file " + directory + "\n$");
}

#if !defined(__SANITIZE_ADDRESS__)
// The buffer grows for a long token; when the memory for that is refused the scanner says so and
// ends with status 2. (The sanitizers reserve far more address space than the limit allows.)
TEST_F(DdtScanner, ExhaustedMemoryEndsWithStatus2)
{
    // A single identifier of 25,165,824 characters, which has to fit in the buffer whole. The file
    // is written before the limit is set, so creating it is not affected.
    const ddt_scratch_file file(std::string(24 << 20, 'x'));
    // Address space for what the process uses now and 8 MB more: the buffer cannot reach 24 MB.
    const auto limit_memory = [] {
        long pages = 0;
        // The first field of statm is the total size of the process's address space, in pages.
        std::ifstream("/proc/self/statm") >> pages;
        rlimit limit {};
        // Pages are turned into bytes before the 8 MB are added: 5,000 pages of 4,096 bytes give
        // 20,480,000 + 8,388,608 = 28,868,608.
        limit.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (8 << 20);
        limit.rlim_max = RLIM_INFINITY;
        setrlimit(RLIMIT_AS, &limit);
    };
    // The comma operator sets the limit before the scan starts. Both happen in the child process,
    // so the test program and later tests keep their memory. Status 2 tells this exit from the
    // catalogue's fatal messages, which end with 7 in the tests above.
    EXPECT_EXIT((limit_memory(), scan_ddt_file(file.path())), testing::ExitedWithCode(2),
        "^fatal error - scanner input buffer overflow\n$");
}
#endif

} // namespace
