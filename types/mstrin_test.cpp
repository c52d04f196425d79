/*
 * Checks the text helpers and number conversions, mostly by tables: a loop runs each row under a
 * SCOPED_TRACE, so a failure names the input that caused it. Where a helper may read from the
 * string it writes, separate tests pass one string as both source and target. Misuse and
 * unreadable numbers end the process, so those calls run inside EXPECT_EXIT, which executes them
 * in a child process and matches its exit status and error output. The tests share no state and
 * can run in any order.
 */
#include "types/mstrin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

namespace
{

TEST(TextHelpers, TrimRemovesOnlySpacesAndTabsAtBothEnds)
{
    const struct {
        std::string_view source;
        std::string_view expected;
    } cases[] = {
        { "  AB\t", "AB" }, { " \t \t", "" }, { "", "" }, { "A B", "A B" }, { "\t a \t b \t", "a \t b" },
        { "\nA\r", "\nA\r" }, // only space and tab are blanks
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.source));
        EXPECT_EQ(trim(c.source), c.expected);
    }
}

TEST(TextHelpers, TrimViewIsTheTrimmedPartOfItsSource)
{
    const struct {
        std::string_view source;
        // Distance from the start of the source to the start of the result. For blanks only it is
        // the full length: " \t \t" has four bytes, so the empty view stands at offset 4, behind
        // the last blank.
        size_t offset;
        std::string_view expected;
    } cases[] = {
        { "  AB\t", 2, "AB" },
        { " \t \t", 4, "" },
        { "A B", 0, "A B" },
        { "\t a \t b \t", 2, "a \t b" },
        { "\nA\r", 0, "\nA\r" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.source));
        const std::string_view got = trim_view(c.source);
        EXPECT_EQ(got, c.expected);
        // Equal contents would also be met by a view into some other buffer; comparing the
        // addresses proves that the result points into the source itself.
        EXPECT_EQ(got.data(), c.source.data() + c.offset);
    }
    // A default view has a null data pointer and length 0, so only the contents are compared here.
    EXPECT_EQ(trim_view(std::string_view()), std::string_view());
}

TEST(TextHelpers, TrimIntoItsOwnSource)
{
    std::string text = "  AB\t";
    // The argument views the string being assigned to. This works because trim returns a string of
    // its own, finished before the assignment replaces the old contents.
    text = trim(text);
    EXPECT_EQ(text, "AB");
}

TEST(TextHelpers, SubstringCutsAtLengthAndAtTheEndOfTheSource)
{
    // Twelve characters, so start 12 is the last one that yields text and 13 is already behind the
    // end. With start -5 and length 7 the piece covers positions -5 to 1, of which only position 1
    // holds a character: "E". Start 2 with the largest int as length checks that the end is not
    // found by an int sum that overflows.
    const std::string line = "E99 name.ddt";
    const struct {
        int start;
        int length;
        std::string_view expected;
    } cases[] = {
        { 5, int(line.size()) - 4, "name.ddt" },
        { 1, 3, "E99" },
        { 5, 100, "name.ddt" },
        { 12, 5, "t" },
        { 13, 5, "" },
        { 100, 5, "" },
        { 3, 0, "" },
        { 3, -2, "" },
        { 0, 3, "E9" }, // position 0 holds nothing
        { -5, 7, "E" },
        { 2, 2147483647, "99 name.ddt" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " length " << c.length);
        EXPECT_EQ(substring(line, c.start, c.length), c.expected);
    }
}

// The empty pattern has two rows because the answer depends on the text: 0 in "x", but -1 in an
// empty text.
TEST(TextHelpers, FindTextGivesTheFirstFullMatch)
{
    const struct {
        std::string_view text;
        std::string_view pattern;
        int expected;
    } cases[] = {
        { "cabab", "ab", 1 },
        { "cabab", "c", 0 },
        { "cabab", "b", 2 },
        { "cabab", "abc", -1 },
        { "aab", "ab", 1 }, // a partial match at 0 does not hide the match at 1
        { "ab", "abc", -1 },
        { "x", "", 0 },
        { "", "", -1 },
        { "", "a", -1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::string(c.pattern));
        EXPECT_EQ(find_text(c.text, c.pattern), c.expected);
    }
}

TEST(TextHelpers, SplitAtTheFirstSeparator)
{
    const struct {
        std::string_view source;
        std::string_view separator;
        int found;
        std::string_view before;
        std::string_view after;
    } cases[] = {
        { "A=1,B=2", ",", 1, "A=1", "B=2" },
        { "A=1,B=2,C=3", ",", 1, "A=1", "B=2,C=3" },
        { "A=1 RA=T", " RA=", 1, "A=1", "T" },
        { "A=1,", ",", 1, "A=1", "" },
        { ",x", ",", 1, "", "x" },
        { "A=1,B=2", ";", 0, "", "A=1,B=2" },
        { "", ",", 0, "", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.source) + " at " + std::string(c.separator));
        // Both results start with old contents, so a piece that should come back empty fails the
        // test if the helper merely leaves it alone.
        std::string before = "old";
        std::string after = "old";
        EXPECT_EQ(split_at(c.source, c.separator, before, after), c.found);
        EXPECT_EQ(before, c.before);
        EXPECT_EQ(after, c.after);
    }
}

TEST(TextHelpers, SplitAtMayOverwriteItsOwnSource)
{
    std::string head;
    std::string rest = "A=1,B=2,C=3";
    // The source views `rest`, which is also the second result. Storing "B=2,C=3" there overwrites
    // the bytes that "A=1" is read from, so the order of the writes matters.
    EXPECT_EQ(split_at(rest, ",", head, rest), 1);
    EXPECT_EQ(head, "A=1");
    EXPECT_EQ(rest, "B=2,C=3");

    std::string text = "x,y";
    std::string other;
    // The mirrored case: `text` is source and first result, so shortening it to "x" must not lose
    // the "y" still needed for the other piece.
    EXPECT_EQ(split_at(text, ",", text, other), 1);
    EXPECT_EQ(text, "x");
    EXPECT_EQ(other, "y");

    std::string alone = "no separator";
    // Without a separator the first result is emptied although it holds the source; the whole text
    // has to reach `other` all the same.
    EXPECT_EQ(split_at(alone, ",", alone, other), 0);
    EXPECT_EQ(alone, "");
    EXPECT_EQ(other, "no separator");
}

TEST(TextHelpers, ToUpperChangesOnlyAsciiLetters)
{
    // The backquote and the opening brace are the ASCII neighbours of a and z, so a range check
    // that is off by one at either end would change them. \xE9 is a byte above the ASCII range.
    std::string text = "a1z_\xE9 Mq{`";
    to_upper(text);
    EXPECT_EQ(text, "A1Z_\xE9 MQ{`");
}

// Hexadecimal rows follow the last character of the word: "12H" is 1 * 16 + 2 = 18, while "9G"
// stays decimal and stops at the G. Wrapping keeps the low 32 bits: 4294967298 is 2^32 + 2 and
// gives 2, and of the eleven digits in "123456789ABh" the last eight remain, 0x456789AB.
TEST(TextHelpers, TextToIntReadsTheFirstWord)
{
    const struct {
        std::string_view text;
        int expected;
    } cases[] = {
        { " 42 ", 42 },
        { "\t42\t", 42 },
        { "42abc", 42 },
        { "12 34", 12 },
        { "12\t34", 12 },
        { "0", 0 },
        { "007", 7 },
        { "12H", 18 },
        { "0FFh", 255 },
        { "0ffh", 255 },
        { "1H", 1 },
        { "0FxFH", 15 }, // the first non-digit ends a hexadecimal number too
        { "12H 34", 18 }, // the H must end the first word, not the text
        { "12 34H", 12 },
        { "9G", 9 },
        { "2147483647", 2147483647 },
        { "2147483648", -2147483647 - 1 },
        { "4294967295", -1 },
        { "4294967296", 0 },
        { "4294967298", 2 },
        { "99999999999999999999", 1661992959 }, // 10^20 - 1 modulo 2^32, taken as signed
        { "0FFFFFFFFh", -1 },
        { "123456789ABh", 0x456789AB },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(text_to_int(c.text), c.expected);
    }
}

TEST(TextHelpers, TextToIntReadsNothingBehindItsView)
{
    const std::string line = "12345H";
    // The views end inside a longer string with no NUL behind them. Reading on would add digits
    // and reach the H, which would also switch the number to hexadecimal.
    EXPECT_EQ(text_to_int(std::string_view(line).substr(0, 2)), 12);
    EXPECT_EQ(text_to_int(std::string_view(line).substr(1, 3)), 234);
}

TEST(TextHelpers, ConversionsReadOnlyTheFirst24576Bytes)
{
    // The bytes behind the limit would change the result if they were read.
    EXPECT_EQ(text_to_int(std::string(text_work_max, '0') + "12"), 0);
    // The last byte inside the limit is the 1. With the "0H" behind it the word would be
    // hexadecimal 10, which is 16.
    EXPECT_EQ(text_to_int(std::string(text_work_max - 1, '0') + "10H"), 1);
    EXPECT_EQ(text_to_int(std::string(text_work_max - 1, '0') + "1"), 1);

    int count = -1;
    // "1." takes two bytes and the zeros fill the rest of the limit, so the 5 is the first byte
    // outside. The count is therefore 24576 - 2 = 24574.
    EXPECT_EQ(text_to_real("1." + std::string(text_work_max - 2, '0') + "5", count), 1.0);
    EXPECT_EQ(count, int(text_work_max) - 2);
}

TEST(TextHelpers, TextToRealCountsTheDigitsAfterTheSeparator)
{
    const struct {
        std::string_view text;
        double expected;
        int count;
    } cases[] = {
        { "0.25", 0.25, 2 },
        { "3", 3, 0 },
        { "12.50", 12.5, 2 },
        { "1,5", 1.5, 1 },
        { "12", 12, 0 },
        { "12.", 12, 0 },
        { "1.2.3", 12.3, 2 },
        { "1..5", 1.5, 1 },
        { " 7.125 x", 7.125, 3 },
        { "2.5e3", 2.5, 1 }, // no exponent: the letter ends the number
        { "0.000", 0, 3 },
        { "12H", 18, 0 },
        { "0FFh", 255, 0 },
        { "0FFFFFFFFFh", 68719476735.0, 0 }, // no 32-bit wrapping in double precision
        { "1.5H", 1, 0 }, // a hexadecimal word ends at the full stop
        { "99999999999999999999", 1e20, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text));
        // No conversion gives a count of -1, so a count that was not written shows up, even where
        // 0 is expected.
        int count = -1;
        EXPECT_DOUBLE_EQ(text_to_real(c.text, count), c.expected);
        EXPECT_EQ(count, c.count);
    }
}

// A fraction of 400 digits implies a power of ten far above the largest double, about 1.8e308.
// Carrying digits and divisor along without bound would end in infinity divided by infinity. The
// count still covers every digit: "1,2." with 400 zeros gives 1 + 400 = 401.
TEST(TextHelpers, TextToRealKeepsAFiniteValueBehindAVeryLongFraction)
{
    const struct {
        std::string text;
        double expected;
        int count;
    } cases[] = {
        { "12.5" + std::string(400, '0'), 12.5, 401 },
        { "1." + std::string(400, '9'), 2, 400 },
        { "0." + std::string(300, '0') + "5", 5e-301, 301 },
        { "0." + std::string(400, '0'), 0, 400 },
        { "1,2." + std::string(400, '0'), 12, 401 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.substr(0, 8));
        int count = -1;
        // Value and divisor grow by repeated multiplication, which rounds above 10^22: close, not exact.
        const double value = text_to_real(c.text, count);
        EXPECT_TRUE(std::isfinite(value));
        // The tolerance is relative to the expected value, so it also suits 5e-301. For an
        // expected 0 it shrinks to 0, and the result must then be exactly zero.
        EXPECT_LE(std::abs(value - c.expected), 1e-12 * std::abs(c.expected)) << value;
        EXPECT_EQ(count, c.count);
    }
}

TEST(TextHelpers, NumberConversionsStopTheRunOnAWordWithoutLeadingDigit)
{
    const struct {
        std::string_view text;
        // A regular expression searched for in the child's error output, which is why the plus
        // sign and the full stop are escaped.
        const char *message;
    } cases[] = {
        { "-1", "TRFSTRINT.*-1" }, { "+1", "TRFSTRINT.*\\+1" }, { "abc", "TRFSTRINT.*abc" },
        { "FFH", "TRFSTRINT.*FFH" }, { ".5", "TRFSTRINT.*\\.5" }, { "", "TRFSTRINT" }, { " \t ", "TRFSTRINT" },
        { "  x7 y", "TRFSTRINT.*  x7 y" }, // the argument is the text as given, not its first word
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EXIT((void)text_to_int(c.text), testing::ExitedWithCode(9), c.message);
        int count = 0;
        EXPECT_EXIT((void)text_to_real(c.text, count), testing::ExitedWithCode(9), c.message);
    }
}

TEST(TextHelpers, TextBeyondTheConversionLimitDoesNotCount)
{
    // The blanks use up the whole limit, so no word is left and the call ends in the error instead
    // of returning 5.
    EXPECT_EXIT((void)text_to_int(std::string(text_work_max, ' ') + "5"), testing::ExitedWithCode(9), "TRFSTRINT");
}

TEST(TextHelpers, XstrcpyAndXstrcatJoinTheirTexts)
{
    std::string destination = "ab";
    EXPECT_EQ(xstrcat(&destination, { "cd", "ef" }), &destination);
    EXPECT_EQ(destination, "abcdef");

    EXPECT_EQ(xstrcpy(&destination, { "x", "", "yz" }), &destination);
    EXPECT_EQ(destination, "xyz");

    // An empty list is still a copy: the old contents go and the destination ends up empty.
    EXPECT_EQ(xstrcpy(&destination, {}), &destination);
    EXPECT_EQ(destination, "");

    xstrcat(&destination, { "a", nullptr, "never" });
    EXPECT_EQ(destination, "a");

    // Another string's buffer is a legitimate source.
    const std::string other = "other";
    // The second pointer starts at the fourth character of "other", so "er" follows the full word:
    // "a" + "other" + "er".
    xstrcat(&destination, { other.c_str(), other.c_str() + 3 });
    EXPECT_EQ(destination, "aotherer");
}

TEST(TextHelpers, XstrcpyAndXstrcatCutAt24576Characters)
{
    const std::string first(20000, 'a');
    const std::string second(10000, 'b');
    std::string destination;
    // 20000 characters leave room for 4576 of the 10000 b's; nothing remains for the "c".
    xstrcpy(&destination, { first.c_str(), second.c_str(), "c" });
    EXPECT_EQ(destination, first + std::string(text_work_max - first.size(), 'b'));

    destination = std::string(text_work_max - 2, 'x');
    // Two characters are free: "yz" fills them exactly and "w" is dropped.
    xstrcat(&destination, { "yz", "w" });
    EXPECT_EQ(destination.size(), text_work_max);
    EXPECT_EQ(destination.substr(text_work_max - 3), "xyz");

    // A destination that is already longer keeps its contents and gains nothing.
    const std::string long_text(text_work_max + 10, 'q');
    destination = long_text;
    xstrcat(&destination, { "more" });
    EXPECT_EQ(destination, long_text);

    xstrcpy(&destination, { "short" });
    EXPECT_EQ(destination, "short");
}

TEST(TextHelpers, XstrcpyAndXstrcatStopTheRunOnMisuse)
{
    EXPECT_EXIT(xstrcpy(nullptr, { "a" }), testing::ExitedWithCode(9), "ERRINTFCT.*xstrcpy \\(2\\)");
    EXPECT_EXIT(xstrcat(nullptr, { "a" }), testing::ExitedWithCode(9), "ERRINTFCT.*xstrcat \\(2\\)");

    std::string destination = "abcdef";
    // Reserving first gives the buffer spare room, so that offset 40 lies inside it but behind the
    // text. It must come before the table, since reserve may move the buffer and invalidate
    // pointers already taken.
    destination.reserve(64);
    const struct {
        const char *source;
        const char *what;
    } sources[] = {
        { destination.c_str(), "the destination itself" },
        { destination.c_str() + 3, "a pointer into its text" },
        { destination.c_str() + destination.size(), "its terminating NUL" },
        { destination.data() + 40, "its spare capacity" },
    };
    for (const auto &s : sources) {
        SCOPED_TRACE(s.what);
        // The newline ends the pattern right after the name, so the null-destination report
        // "xstrcpy (2)" would not match. The bad pointer stands second here and first in the
        // xstrcat call, so its place in the list makes no difference.
        EXPECT_EXIT(xstrcpy(&destination, { "x", s.source }), testing::ExitedWithCode(9), "ERRINTFCT.*xstrcpy\n");
        EXPECT_EXIT(xstrcat(&destination, { s.source, "x" }), testing::ExitedWithCode(9), "ERRINTFCT.*xstrcat\n");
    }
}

TEST(TextHelpers, CopyText)
{
    std::string destination = "old contents";
    EXPECT_EQ(&copy_text(destination, "new"), &destination);
    EXPECT_EQ(destination, "new");
    // Source and destination overlap by all but one character, so the copy has to move the text
    // within its own buffer.
    copy_text(destination, std::string_view(destination).substr(1));
    EXPECT_EQ(destination, "ew");
    copy_text(destination, "");
    EXPECT_EQ(destination, "");
}

} // namespace

// Out-of-range numbers behave differently from text_to_int: "2147483648" stays at 2147483647 here
// but wraps to the smallest int there. A sign counts only directly before a digit, so "- 7" gives
// 0, and leading zeros do not mean octal: "0012|3" gives 12.
TEST(TextHelpers, LeadingIntegerReadsLikeAtoiAndStopsAtTheLimits)
{
    const struct {
        const char *text;
        int expected;
    } cases[] = {
        { "12_5", 12 },
        { "3.7", 3 },
        { "x", 0 },
        { "", 0 },
        { "  \t-42 rest", -42 },
        { "+7", 7 },
        { "- 7", 0 },
        { "0012|3", 12 },
        { "123456789 V", 123456789 },
        { "999999999", 999999999 },
        { "1234567890|1", 1234567890 },
        { "2147483647", 2147483647 },
        { "2147483648", 2147483647 },
        { "99999999999999999999999", 2147483647 },
        { "-2147483648", -2147483647 - 1 },
        { "-99999999999999999999999", -2147483647 - 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(leading_integer(c.text), c.expected);
    }
}
