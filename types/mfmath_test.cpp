/*
 * Checks the exact arithmetic mostly through tables of cases: each row gives operands and an
 * expected result, and the loop behind the table runs the operation and compares. Integer operands
 * are built from small numbers, single bits or the range limits, decimal ones mainly from text,
 * and most results are compared as decimal text so that a failure can be read. Overflows are
 * measured as the growth of the error count shared by the whole process, so a test does not depend
 * on what earlier tests reported. Where a result may overwrite an operand, the same row is run
 * again in place and must give the same value and the same number of reports.
 */
#include "types/mfmath.h"

#include "diagnostics/i18nerrgest.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

constexpr std::int32_t int32_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int32_min = std::numeric_limits<std::int32_t>::min();

// The two limits have 51 digits. They are kept as text because no built-in integer type holds
// them; max_text also serves as input for the text reader.
const char *const max_text = "187072209578355573530071658587684226515959365500927"; // 2^167 - 1
const char *const min_text = "-187072209578355573530071658587684226515959365500928"; // -2^167

// Most operands come through pint_from_int, so a fault there would show up in many tables.
// PintFromIntSignExtends checks it byte by byte, without relying on another operation for the
// comparison.
pint from_int(std::int32_t n)
{
    pint r;
    pint_from_int(r, n);
    return r;
}

// 2^k for 0 <= k <= 167, set bit by bit so that it does not depend on the arithmetic under test.
pint power_of_two(int k)
{
    // The braces clear all 21 bytes; only one byte is set afterwards, so the rest must already be
    // zero.
    pint r {};
    // Bits 160 to 167 live in byte 0, the lower ones in bytes 1 to 20 in rising order. For k = 167
    // byte 0 becomes 0x80; for k = 84 it is byte 1 + 10 = 11 that gets bit 4, the value 0x10.
    if (k >= 160)
        r.bytes[0] = std::uint8_t(1u << (k - 160));
    else
        r.bytes[1 + k / 8] = std::uint8_t(1u << (k % 8));
    return r;
}

pint maximum() // 2^167 - 1
{
    pint r;
    std::fill(std::begin(r.bytes), std::end(r.bytes), 0xFF);
    // Clearing only the sign bit of an all-ones number leaves the largest positive value, so byte
    // 0 must be overwritten after the fill.
    r.bytes[0] = 0x7F;
    return r;
}

pint minimum() { return power_of_two(167); } // the top bit alone: -2^167

// Computed as 0 - x, a form that never reports an overflow, so it can be used inside a table
// without disturbing the counts. The minimum would come back unchanged, since 2^167 is not
// representable.
pint negative(const pint &x)
{
    pint r;
    sub_pint(r, pint_digits[0], x);
    return r;
}

template <class Operation> int reports_of(Operation &&operation)
{
    // The operation runs exactly once between the two readings. Lambdas passed in capture by
    // reference, so the result they write is still there for the checks that follow.
    const int before = error_count();
    operation();
    return error_count() - before;
}

// The value of a text; a leading "-" (which the reader itself does not take) negates.
preal value(std::string_view text)
{
    // The length is tested first because an empty view has no character 0 to look at.
    const bool minus = !text.empty() && text[0] == '-';
    preal r;
    preal_from_text(r, minus ? text.substr(1) : text);
    // Here r is both the second operand and the result, which sub_preal permits. A text such as
    // "-0" still ends as the plain zero, not as a zero with sign 1.
    if (minus)
        sub_preal(r, preal_zero, r);
    return r;
}

} // namespace

TEST(MultiPrecision, PintFromIntSignExtends)
{
    // The low bytes are listed least significant first, as they are stored: 0x12345678 gives 0x78,
    // 0x56, 0x34, 0x12 in bytes 1 to 4. The int32_min row has three zero bytes and then 0x80, so
    // only its highest bit can tell the conversion to fill the rest with 0xFF.
    struct {
        std::int32_t n;
        std::uint8_t top_bytes; // bytes 0 and 5 to 20
        std::uint8_t low_bytes[4];
    } const cases[] = {
        { 0, 0x00, { 0, 0, 0, 0 } },
        { 1, 0x00, { 1, 0, 0, 0 } },
        { -1, 0xFF, { 0xFF, 0xFF, 0xFF, 0xFF } },
        { 0x12345678, 0x00, { 0x78, 0x56, 0x34, 0x12 } },
        { int32_min, 0xFF, { 0x00, 0x00, 0x00, 0x80 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n);
        const pint r = from_int(c.n);
        EXPECT_EQ(r.bytes[0], c.top_bytes);
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(r.bytes[k], c.low_bytes[k - 1]) << "byte " << k;
        for (int k = 5; k <= 20; ++k)
            EXPECT_EQ(r.bytes[k], c.top_bytes) << "byte " << k;
        // The text must agree too, which ties the byte layout to the decimal output the other
        // tests compare with.
        EXPECT_EQ(pint_to_text(r), std::to_string(c.n));
    }
}

TEST(MultiPrecision, ConstantsAndLimitsReadAsDecimal)
{
    for (std::uint8_t d = 0; d < 10; ++d)
        EXPECT_EQ(pint_to_text(pint_digits[d]), std::to_string(d));
    EXPECT_EQ(pint_to_text(maximum()), max_text);
    EXPECT_EQ(pint_to_text(minimum()), min_text);
    // A single bit in the middle of the number, so the conversion to text has to carry across many
    // bytes in both directions of significance.
    EXPECT_EQ(pint_to_text(power_of_two(84)), "19342813113834066795298816");
    EXPECT_EQ(preal_zero, (preal { 0, pint_digits[0], 0 }));
}

TEST(MultiPrecision, ComparePintAsSigned)
{
    // The minimum against the maximum shows why byte 0 is compared as signed: as unsigned bytes
    // 0x80 would beat 0x7F. For -2 against -1 the top bytes are equal and byte 1 decides, 0xFE
    // against 0xFF, so the lower bytes must be compared as unsigned.
    struct {
        pint a, b;
        int expected;
    } const cases[] = {
        { from_int(-1), pint_digits[0], -1 },
        { pint_digits[0], from_int(-1), 1 },
        { from_int(5), from_int(5), 0 },
        { power_of_two(166), power_of_two(160), 1 },
        { minimum(), maximum(), -1 },
        { from_int(256), from_int(255), 1 }, // byte 2 decides before byte 1
        { from_int(-2), from_int(-1), -1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(pint_to_text(c.a) + " <=> " + pint_to_text(c.b));
        EXPECT_EQ(compare_pint(c.a, c.b), c.expected);
    }
}

// Each case of the integer tables also runs with the result written over an operand: same value, same
// reports.
struct pint_case {
    pint a;
    pint b;
    const char *expected;
    // The number of reports one call must add. The loops check it for each call separately, so an
    // in-place call may not report more or less than one with a separate result.
    int reports;
};

TEST(MultiPrecision, AddPint)
{
    // In the first row the top bytes 0x40 + 0x40 give 0x80: two positive numbers with a negative
    // result, hence one report. For the minimum plus -1 the top bytes 0x80 and 0xFF are both
    // negative and the result's is 0x7F, which is reported as well.
    const pint_case cases[] = {
        { power_of_two(166), power_of_two(166), min_text, 1 },
        { from_int(255), from_int(1), "256", 0 },
        { power_of_two(160), power_of_two(160), "2923003274661805836407369665432566039311865085952", 0 },
        { from_int(-1), from_int(1), "0", 0 },
        { power_of_two(166), negative(power_of_two(166)), "0", 0 },
        { minimum(), from_int(-1), max_text, 1 },
        // The rule looks at the top bytes only: with b's top byte 0 the wrap is not reported.
        { maximum(), from_int(1), min_text, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(pint_to_text(c.a) + " + " + pint_to_text(c.b));
        pint r;
        EXPECT_EQ(reports_of([&] { add_pint(r, c.a, c.b); }), c.reports);
        EXPECT_EQ(pint_to_text(r), c.expected);
        // The operand is copied because the call overwrites it while the row is const and needed
        // again. Writing over the first and over the second operand are tried separately, since an
        // early write could spoil either one.
        pint first = c.a;
        EXPECT_EQ(reports_of([&] { add_pint(first, first, c.b); }), c.reports);
        EXPECT_EQ(first, r);
        pint second = c.b;
        EXPECT_EQ(reports_of([&] { add_pint(second, c.a, second); }), c.reports);
        EXPECT_EQ(second, r);
    }
}

TEST(MultiPrecision, SubPint)
{
    // Subtracting 1 from 2^160 borrows through all twenty lower bytes. The minimum less 2^160
    // takes the top byte from 0x80 to 0x7F, a change of sign between operands of opposite sign, so
    // it reports and leaves 127 * 2^160.
    const pint_case cases[] = {
        { from_int(5), from_int(7), "-2", 0 },
        { power_of_two(160), negative(power_of_two(160)), "2923003274661805836407369665432566039311865085952", 0 },
        { power_of_two(160), from_int(1), "1461501637330902918203684832716283019655932542975", 0 },
        { minimum(), power_of_two(160), "185610707941024670611867973754967943496303432957952", 1 },
        { power_of_two(166), negative(power_of_two(166)), min_text, 1 },
        { pint_digits[0], minimum(), min_text, 0 }, // -2^167 negates to itself without a report
        { from_int(-1), from_int(-1), "0", 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(pint_to_text(c.a) + " - " + pint_to_text(c.b));
        pint r;
        EXPECT_EQ(reports_of([&] { sub_pint(r, c.a, c.b); }), c.reports);
        EXPECT_EQ(pint_to_text(r), c.expected);
        pint first = c.a;
        EXPECT_EQ(reports_of([&] { sub_pint(first, first, c.b); }), c.reports);
        EXPECT_EQ(first, r);
        pint second = c.b;
        EXPECT_EQ(reports_of([&] { sub_pint(second, c.a, second); }), c.reports);
        EXPECT_EQ(second, r);
    }
}

TEST(MultiPrecision, MulPint)
{
    // 2^84 squared is 2^168, which is 0 modulo 2^168, so the report is the only trace of the lost
    // value. The maximum squared is 2^334 - 2^168 + 1, of which 1 remains. The minimum times 1
    // reports although its result is exact, because the rule looks at the magnitude 2^167.
    const pint_case cases[] = {
        { power_of_two(84), power_of_two(84), "0", 1 },
        { from_int(-3), from_int(5), "-15", 0 },
        { from_int(-3), from_int(-5), "15", 0 },
        { from_int(12345), pint_digits[0], "0", 0 },
        { power_of_two(83), power_of_two(83), "93536104789177786765035829293842113257979682750464", 0 },
        { power_of_two(83), power_of_two(84), min_text, 1 },
        // 2^328: the only non-zero column is the last one, whose total is 256 with a low byte of 0.
        { power_of_two(164), power_of_two(164), "0", 1 },
        // Many columns beyond the top are non-zero; still a single report.
        { maximum(), maximum(), "1", 1 },
        { minimum(), from_int(1), min_text, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(pint_to_text(c.a) + " * " + pint_to_text(c.b));
        pint r;
        EXPECT_EQ(reports_of([&] { mul_pint(r, c.a, c.b); }), c.reports);
        EXPECT_EQ(pint_to_text(r), c.expected);
        pint first = c.a;
        EXPECT_EQ(reports_of([&] { mul_pint(first, first, c.b); }), c.reports);
        EXPECT_EQ(first, r);
        pint second = c.b;
        EXPECT_EQ(reports_of([&] { mul_pint(second, c.a, second); }), c.reports);
        EXPECT_EQ(second, r);
    }
}

// Rows for operations whose second operand is a plain 32-bit integer: the addend, the factor or,
// in PowerPint, the exponent.
struct small_case {
    pint a;
    std::int32_t n;
    const char *expected;
    int reports;
};

TEST(MultiPrecision, AddSmallPint)
{
    // The maximum plus 1 is reported here but not by add_pint, because this rule uses n itself
    // instead of a top byte: 127 * 1 > 0 and 127 * -128 < 0. The row with int32_max twice goes
    // past 32 bits and must still be exact.
    const small_case cases[] = {
        { from_int(255), 1, "256", 0 },
        { pint_digits[0], -1, "-1", 0 },
        { power_of_two(160), -1, "1461501637330902918203684832716283019655932542975", 0 },
        { from_int(1), int32_min, "-2147483647", 0 },
        { from_int(int32_max), int32_max, "4294967294", 0 },
        { maximum(), 1, min_text, 1 },
        { minimum(), -1, max_text, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(pint_to_text(c.a) + " + " + std::to_string(c.n));
        pint r;
        EXPECT_EQ(reports_of([&] { add_small_pint(r, c.a, c.n); }), c.reports);
        EXPECT_EQ(pint_to_text(r), c.expected);
        pint in_place = c.a;
        EXPECT_EQ(reports_of([&] { add_small_pint(in_place, in_place, c.n); }), c.reports);
        EXPECT_EQ(in_place, r);
    }
}

TEST(MultiPrecision, MulSmallPint)
{
    // The last three rows separate the two overflow conditions. 2^166 * 2 makes the top column 64
    // * 2 = 128, below 256, so only the change of sign reveals it; 2^164 * 16 makes it 16 * 16 =
    // 256, which leaves a top byte of 0 and no sign to test. The factor int32_max makes carries
    // much larger than one byte.
    const small_case cases[] = {
        { from_int(12345), 10, "123450", 0 },
        { from_int(7), -1, "-7", 0 },
        { power_of_two(160), -1, "-1461501637330902918203684832716283019655932542976", 0 },
        { from_int(255), int32_max, "547608329985", 0 },
        { from_int(99), 0, "0", 0 },
        { power_of_two(166), 2, min_text, 1 }, // top byte turns negative
        { power_of_two(164), 16, "0", 1 }, // top column reaches 256
        { maximum(), 10, "-10", 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(pint_to_text(c.a) + " * " + std::to_string(c.n));
        pint r;
        EXPECT_EQ(reports_of([&] { mul_small_pint(r, c.a, c.n); }), c.reports);
        EXPECT_EQ(pint_to_text(r), c.expected);
        pint in_place = c.a;
        EXPECT_EQ(reports_of([&] { mul_small_pint(in_place, in_place, c.n); }), c.reports);
        EXPECT_EQ(in_place, r);
    }
}

TEST(MultiPrecision, DivEuclidReadsUnsigned)
{
    // With byte 0 at 200 the number would be negative if read as signed. Read unsigned it is 200 *
    // 2^160 + 12345; 2^160 leaves 1 when divided by 3, 200 leaves 2 and 12345 leaves 0, which
    // gives the remainder 2 in the table.
    pint byte0_200 = from_int(12345);
    byte0_200.bytes[0] = 200;
    struct {
        pint a;
        std::int32_t divisor;
        const char *quotient;
        std::int32_t remainder;
    } const cases[] = {
        { from_int(123), 10, "12", 3 },
        { pint_digits[0], 7, "0", 0 },
        { maximum(), 255, "733616508150414013843418268971310692219448492160", 127 },
        { from_int(-1), 10, "37414441915671114706014331717536845303191873100185", 5 }, // 2^168 - 1
        { byte0_200, 3, "97433442488726861213578988847752201310395502869181", 2 },
        { from_int(77), 1, "77", 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(pint_to_text(c.a) + " / " + std::to_string(c.divisor));
        pint q;
        // Starts at a value no remainder can have, so a call that fails to write it is noticed.
        std::int32_t rest = -1;
        div_euclid_pint(q, c.a, c.divisor, rest);
        EXPECT_EQ(pint_to_text(q), c.quotient);
        EXPECT_EQ(rest, c.remainder);
    }
}

TEST(MultiPrecisionDeathTest, DivEuclidRefusesDivisorOutsideByteRange)
{
    // 0 and 256 are the nearest values outside the accepted range 1 to 255; -1 covers the negative
    // side.
    for (const std::int32_t divisor : { 0, 256, -1 }) {
        SCOPED_TRACE(divisor);
        pint q;
        std::int32_t rest;
        // The call runs in a child process because it ends the run. The child must leave with exit
        // code 9 and its error output must match the pattern; q and rest are not written in the
        // parent and must not be read afterwards.
        EXPECT_EXIT(div_euclid_pint(q, pint_digits[9], divisor, rest), testing::ExitedWithCode(9),
            "ERRINTFCT.*gfmath div_euclid_pint");
    }
}

TEST(MultiPrecision, PowerPint)
{
    // 10^50 still fits below 2^167, about 1.87 * 10^50, so step 51 is the first and only one to
    // overflow. The rows with int32_max rely on the early stop: without it they would take over
    // two billion multiplications. For base -1 that stop must still respect whether n is odd,
    // hence -1 for int32_max and 1 for 4.
    const small_case cases[] = {
        { from_int(10), 3, "1000", 0 },
        { from_int(10), 0, "1", 0 },
        { from_int(10), -5, "1", 0 },
        { from_int(-2), 3, "-8", 0 },
        { pint_digits[0], 0, "1", 0 },
        { pint_digits[0], 5, "0", 0 },
        { from_int(10), 51, "-122433257470133441180429951526105359095756193005568", 1 },
        { from_int(2), 167, min_text, 1 },
        // Step 168 overflows again and leaves 0, after which nothing changes.
        { from_int(2), 168, "0", 2 },
        { from_int(2), int32_max, "0", 2 },
        { from_int(1), int32_max, "1", 0 },
        { from_int(-1), int32_max, "-1", 0 },
        { from_int(-1), 4, "1", 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(pint_to_text(c.a) + " ^ " + std::to_string(c.n));
        pint r;
        EXPECT_EQ(reports_of([&] { power_pint(r, c.a, c.n); }), c.reports);
        EXPECT_EQ(pint_to_text(r), c.expected);
    }
}

TEST(MultiPrecision, PintResultMayBeAnOperand)
{
    // One variable runs through a chain of calls, each starting from the previous result, so an
    // error shows in the later steps too. The first addition and the squaring use x as both
    // operands and as the result at once, which the tables do not cover.
    pint x = from_int(-12);
    add_pint(x, x, x);
    EXPECT_EQ(pint_to_text(x), "-24");
    sub_pint(x, from_int(1), x);
    EXPECT_EQ(pint_to_text(x), "25");
    mul_pint(x, x, x);
    EXPECT_EQ(pint_to_text(x), "625");
    mul_small_pint(x, x, -2);
    EXPECT_EQ(pint_to_text(x), "-1250");
    add_small_pint(x, x, 1000);
    EXPECT_EQ(pint_to_text(x), "-250");
    // The power starts from 1, so the -250 left in x must have no influence on the result.
    power_pint(x, from_int(3), 4);
    EXPECT_EQ(pint_to_text(x), "81");
    std::int32_t rest;
    div_euclid_pint(x, x, 8, rest);
    EXPECT_EQ(pint_to_text(x), "10");
    EXPECT_EQ(rest, 1);
}

TEST(MultiPrecision, OverflowIsAnErrorLine)
{
    // The capture has to start before the overflow, and GetCapturedStderr ends it. The other tests
    // only count errors; this one checks that a line with the right code is really written.
    testing::internal::CaptureStderr();
    pint r;
    add_pint(r, power_of_two(166), power_of_two(166));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("-E-OVERFLOW"), std::string::npos);
}

TEST(MultiPrecision, PrealFromText)
{
    // The stored exponent is one higher than the printed one, since the value is the mantissa
    // times 10^(exponent - 1). For "12.5e-3" the value 0.0125 has the mantissa 1.25 and the
    // exponent -1, shown as "1.25e-2". For "1e-99999999999" the reader stops at -int32_max and the
    // single integer digit adds 1, giving 1 - int32_max.
    struct {
        const char *text;
        const char *value;
        std::int32_t exponent;
    } const cases[] = {
        { "123", "1.23e2", 3 },
        { "0.3", "3e-1", 0 },
        { ".5", "5e-1", 0 },
        { "1e2", "1e2", 3 },
        { "1E+2", "1e2", 3 },
        { "1E-2", "1e-2", -1 },
        { "1.5x", "1.5e0", 1 },
        { "12.5e-3", "1.25e-2", -1 },
        { "2.5E3xyz", "2.5e3", 4 },
        { "1e", "1e0", 1 }, // no exponent digits: e = 0
        { "1e-", "1e0", 1 },
        { "0.0625", "6.25e-2", -1 },
        { "007", "7e0", 1 },
        { "", "0", 0 },
        { "abc", "0", 0 },
        { "-1.5", "0", 0 }, // a leading sign ends the integer part at once
        { " 1", "0", 0 },
        { "0.0", "0", 0 },
        { max_text, "1.8707220957835557353007165858768422651596e50", 51 },
        // Exponents past 32 bits stop at the limit instead of wrapping.
        { "1e99999999999", "1e2147483646", int32_max },
        { "1e2147483647", "1e2147483646", int32_max },
        { "1e-99999999999", "1e-2147483647", 1 - int32_max },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        preal r;
        // An exponent that stops at its limit is not counted as an overflow, so these rows expect
        // no report either.
        EXPECT_EQ(reports_of([&] { preal_from_text(r, c.text); }), 0);
        EXPECT_EQ(preal_to_text(r), c.value);
        EXPECT_EQ(r.exponent, c.exponent);
        EXPECT_EQ(r.sign, 0);
    }
}

TEST(MultiPrecision, PrealFromTextKeepsExactDigitsAndZero)
{
    preal r;
    preal_from_text(r, "0.3");
    pint three {};
    three.bytes[0] = 3;
    // 0.3 has no finite binary fraction, but the record holds it exactly as mantissa 3 with
    // exponent 0. Comparing the mantissa itself would reveal an error in the last bits, which the
    // rounded text could hide.
    EXPECT_EQ(r.mantissa, three);

    for (const char *text : { "", "abc", "-1.5", "000" }) {
        SCOPED_TRACE(text);
        preal_from_text(r, text);
        // The whole record is compared because the text is "0" for a zero mantissa whatever the
        // sign and exponent are.
        EXPECT_EQ(r, preal_zero);
    }
}

TEST(MultiPrecision, IntegerPartBeyondRangeOverflowsWhileRead)
{
    preal r;
    EXPECT_EQ(reports_of([&] { preal_from_text(r, max_text); }), 0);
    // This text is 2^167, the smallest integer part that no longer fits; the line before it reads
    // 2^167 - 1 without a report. Together they fix the limit exactly.
    EXPECT_EQ(reports_of([&] { preal_from_text(r, "187072209578355573530071658587684226515959365500928"); }), 1);
    EXPECT_GE(
        reports_of([&] { preal_from_text(r, "1000000000000000000000000000000000000000000000000000000000000"); }), 1);
}

TEST(MultiPrecision, PrealFromPint)
{
    // The minimum is the hard row: its magnitude 2^167 has no positive pint, yet the decimal value
    // must come out right with sign 1. Its text looks like that of 2^167 - 1 because the two
    // differ only in the 51st digit, beyond the 40 decimals shown.
    struct {
        pint x;
        const char *value;
        std::int32_t exponent;
        std::int32_t sign;
    } const cases[] = {
        { from_int(123), "1.23e2", 3, 0 },
        { from_int(-15), "-1.5e1", 2, 1 },
        { pint_digits[0], "0", 0, 0 },
        { from_int(100), "1e2", 3, 0 },
        { minimum(), "-1.8707220957835557353007165858768422651596e50", 51, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(pint_to_text(c.x));
        preal r;
        preal_from_pint(r, c.x);
        EXPECT_EQ(preal_to_text(r), c.value);
        EXPECT_EQ(r.exponent, c.exponent);
        EXPECT_EQ(r.sign, c.sign);
    }
}

TEST(MultiPrecision, NormalizePreal)
{
    pint raw_123 {};
    // Byte 0 is the integer part, so this mantissa is 123.0. Two divisions by 10 bring it to 1.23
    // and raise the exponent from 0 to 2, which reads as 1.23 * 10^1.
    raw_123.bytes[0] = 123;
    pint half {};
    // The top bit of the binary fraction is 0.5. One multiplication by 10 gives 5 and lowers the
    // exponent from 0 to -1, so the value is 5e-2.
    half.bytes[20] = 0x80;
    pint three {};
    three.bytes[0] = 3;
    struct {
        preal raw;
        const char *value;
        std::int32_t exponent;
        std::int32_t sign;
    } const cases[] = {
        { { 1, pint_digits[0], 7 }, "0", 0, 0 },
        { { 0, negative(three), 1 }, "-3e0", 1, 1 },
        { { 1, negative(three), 1 }, "3e0", 1, 0 },
        { { 0, raw_123, 0 }, "1.23e1", 2, 0 },
        { { 0, half, 0 }, "5e-2", -1, 0 },
        { { 0, minimum(), 0 }, "-1.28e1", 2, 1 }, // the magnitude 2^167 read unsigned: 128
        { { 0, three, int32_min }, "3e-2147483649", int32_min, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        preal r = c.raw;
        normalize_preal(r);
        EXPECT_EQ(preal_to_text(r), c.value);
        EXPECT_EQ(r.exponent, c.exponent);
        EXPECT_EQ(r.sign, c.sign);
    }
    // Below the lowest exponent the value stays at the limit instead of wrapping.
    preal tiny { 0, half, int32_min };
    normalize_preal(tiny);
    EXPECT_EQ(tiny.exponent, int32_min);
}

TEST(MultiPrecision, AddAndSubPreal)
{
    // Operands are texts so that a row reads like the sum it tests. In 9.5 + 9.5 the mantissa
    // reaches 19 and has to be divided back to 1.9. In 1 + 1e-60 the smaller mantissa is divided
    // by 10 sixty times, more than its 160 bits can hold, and vanishes. In 100 - 0.01 the
    // difference falls to 0.9999 and has to be multiplied by 10 again.
    struct {
        const char *a;
        char op;
        const char *b;
        const char *value;
    } const cases[] = {
        { "9.5", '+', "9.5", "1.9e1" },
        { "1", '+', "2", "3e0" },
        { "5", '+', "-3", "2e0" },
        { "-5", '+', "3", "-2e0" },
        { "3", '+', "-5", "-2e0" },
        { "-1.25", '+', "-0.5", "-1.75e0" },
        { "1.5", '+', "-1.5", "0" },
        { "0", '+', "-7", "-7e0" },
        { "1", '+', "1e-60", "1e0" },
        { "1e99999999999", '+', "1", "1e2147483646" },
        { "3", '-', "1", "2e0" },
        { "1", '-', "3", "-2e0" },
        { "0", '-', "3", "-3e0" },
        { "2.5", '-', "2.5", "0" },
        { "-1", '-', "-1", "0" },
        { "100", '-', "0.01", "9.999e1" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.a) + c.op + c.b);
        preal r;
        if (c.op == '+')
            add_preal(r, value(c.a), value(c.b));
        else
            sub_preal(r, value(c.a), value(c.b));
        EXPECT_EQ(preal_to_text(r), c.value);
        // A result of zero must also have sign 0 and exponent 0, since the arithmetic and the
        // equality of records depend on that single form.
        if (std::string_view(c.value) == "0") {
            EXPECT_EQ(r, preal_zero);
        }
    }

    preal nine_and_half = value("9.5");
    add_preal(nine_and_half, nine_and_half, nine_and_half);
    EXPECT_EQ(nine_and_half.mantissa.bytes[0], 1);
    EXPECT_EQ(nine_and_half.exponent, 2);

    // Adding or subtracting zero must return the other operand bit for bit. Aligning it to some
    // other exponent would divide its mantissa and could lose its last bits, so the records are
    // compared instead of their texts.
    const preal x = value("-4.5e3");
    preal r;
    add_preal(r, x, preal_zero);
    EXPECT_EQ(r, x);
    add_preal(r, preal_zero, x);
    EXPECT_EQ(r, x);
    sub_preal(r, x, preal_zero);
    EXPECT_EQ(r, x);
}

TEST(MultiPrecision, AlignPrealRaisesTheSmallerExponent)
{
    preal a = value("1.5"); // exponent 1
    preal b = value("250"); // exponent 3
    align_preal(a, b);
    EXPECT_EQ(a.exponent, 3);
    EXPECT_EQ(b.exponent, 3);
    // The exponents differ by 2, so 1.5 is divided by 10 twice. The mantissa is then below 1 and
    // the record out of normal form, which is what an addition needs before it can add the
    // mantissas.
    EXPECT_EQ(preal_to_text(a, 10), "0.015e2"); // shown as it stands: mantissa 0.015
    EXPECT_EQ(preal_to_text(b), "2.5e2");

    // The exponents differ by 2147483647, while 49 divisions by 10 already turn a mantissa of 1
    // into 0. The smaller number ends with mantissa 0 but takes the exponent 1 of the other, so it
    // is not the normal zero.
    preal far = value("1e-2147483647");
    preal near = value("1");
    align_preal(near, far);
    EXPECT_EQ(far.exponent, 1);
    EXPECT_EQ(far.mantissa, pint_digits[0]);
}

TEST(MultiPrecision, ScalePreal)
{
    // If the 5 were added to the exponent, the record would no longer equal preal_zero although
    // its value is still zero.
    preal zero = preal_zero;
    scale_preal(zero, 5);
    EXPECT_EQ(zero, preal_zero);

    preal r = value("1.5");
    scale_preal(r, 3);
    EXPECT_EQ(preal_to_text(r), "1.5e3");
    scale_preal(r, -5);
    EXPECT_EQ(preal_to_text(r), "1.5e-2");
    // The exponent is -1 here, so the first step gives 2147483646 and still fits. The second one
    // would pass the limit and must stop at int32_max.
    scale_preal(r, int32_max);
    scale_preal(r, int32_max);
    EXPECT_EQ(r.exponent, int32_max);
}

TEST(MultiPrecision, ComparePreal)
{
    // For 2 against 10 the mantissas alone would mislead, 2 against 1, so the exponent has to
    // decide first. With two negative numbers the order turns round, as in -2 against -10. Zero
    // has exponent 0 and needs its own treatment, or 0.3, whose exponent is 0 as well, and smaller
    // numbers would be ranked wrongly against it.
    struct {
        const char *a;
        const char *b;
        int expected_sign;
    } const cases[] = {
        { "1.5", "1.50", 0 },
        { "2", "10", -1 },
        { "0", "-3", 1 },
        { "-3", "0", -1 },
        { "0", "3", -1 },
        { "3", "0", 1 },
        { "0", "", 0 },
        { "-2", "-10", 1 },
        { "-2", "-3", 1 },
        { "-2", "3", -1 },
        { "2", "-3", 1 },
        { "2.5", "2.25", 1 },
        { "1e99999999999", "1e-99999999999", 1 }, // the exponent difference does not fit 32 bits
        { "-1e99999999999", "-1e-99999999999", -1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " <=> " + c.b);
        const int result = compare_preal(value(c.a), value(c.b));
        // Only the sign of the result is promised, so it is reduced to -1, 0 or 1 before the
        // comparison.
        EXPECT_EQ((result > 0) - (result < 0), c.expected_sign);
    }

    // Operands out of normal form are compared by value.
    pint fifteen {};
    fifteen.bytes[0] = 15;
    // A mantissa of 15 with exponent 1 and one of 1.5 with exponent 2 are both the value 15;
    // comparing the fields as they stand would call them different.
    EXPECT_EQ(compare_preal(preal { 0, fifteen, 1 }, value("15")), 0);
    pint three {};
    three.bytes[0] = 3;
    EXPECT_EQ(compare_preal(preal { 0, negative(three), 1 }, value("-3")), 0);
}

TEST(MultiPrecision, OneConversionReportsOneOverflow)
{
    // Every digit after the integer part has left the range overflows again; the text reports once,
    // and each text on its own.
    preal r;
    // With 81 digits the number leaves the range at its 52nd digit, 10^51, and a good many digits
    // follow to overflow again.
    const std::string long_text = "1" + std::string(80, '0');
    EXPECT_EQ(reports_of([&] { preal_from_text(r, long_text); }), 1);
    // Two texts in one measured operation must give two reports: the suppression ends with each
    // conversion and does not carry over to the next.
    EXPECT_EQ(reports_of([&] {
        preal_from_text(r, long_text);
        preal_from_text(r, long_text);
    }),
        2);
    // Inside a computation that reports once, nested ones and the power's steps add nothing.
    pint x;
    EXPECT_EQ(reports_of([&] {
        // The object needs a name to live until the end of the lambda; an unnamed temporary would
        // be destroyed at the end of its own statement and suppress nothing. The conversion nested
        // in its lifetime must not start a new count when it finishes.
        const single_overflow_report once;
        power_pint(x, from_int(2), 168);
        preal_from_text(r, long_text);
    }),
        1);
    // Outside one, each operation reports as before.
    EXPECT_EQ(reports_of([&] { power_pint(x, from_int(2), 168); }), 2);
}
