#include "types/mfmath.h"

#include "diagnostics/ferror.h"

#include <algorithm>
#include <limits>

// Every operation builds its result in a local record and stores it last, so that the output record may
// be one of the operands.

namespace
{

constexpr int top = 0; // index of the most significant byte
constexpr int low = 1; // index of bits 0-7
constexpr int high = 20; // index of bits 152-159

// Nesting depth of single_overflow_report objects, and whether the outermost one has reported.
int single_report_depth = 0;
bool single_report_done = false;

void report_overflow()
{
    if (single_report_depth > 0) {
        if (single_report_done)
            return;
        single_report_done = true;
    }
    msg_error("OVERFLOW", "");
}

int signed_byte(std::uint8_t b) { return b >= 0x80 ? int(b) - 256 : int(b); }

int byte_sign(std::uint8_t b) { return b == 0 ? 0 : (b >= 0x80 ? -1 : 1); }

bool pint_is_zero(const pint &x)
{
    return std::all_of(std::begin(x.bytes), std::end(x.bytes), [](std::uint8_t b) { return b == 0; });
}

bool pint_is_negative(const pint &x) { return x.bytes[top] >= 0x80; }

// 0 - x; never reports, since the top byte of 0 is 0.
pint negated(const pint &x)
{
    pint r;
    sub_pint(r, pint_digits[0], x);
    return r;
}

// The exponent is a 32-bit field; sums beyond its range stop at the limits instead of wrapping, so that
// a very large value never turns into a very small one.
std::int32_t offset_exponent(std::int32_t exponent, std::int64_t k)
{
    const std::int64_t sum = std::int64_t(exponent) + k;
    return std::int32_t(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void divide_by_ten(pint &x)
{
    std::int32_t dropped;
    div_euclid_pint(x, x, 10, dropped);
}

bool preal_is_zero(const preal &x) { return x.mantissa.bytes[top] == 0; }

} // namespace

void pint_from_int(pint &r, std::int32_t n)
{
    const auto bits = std::uint32_t(n);
    const std::uint8_t extension = n < 0 ? 0xFF : 0x00;
    pint out;
    std::fill(std::begin(out.bytes), std::end(out.bytes), extension);
    for (int k = 0; k < 4; ++k)
        out.bytes[low + k] = std::uint8_t(bits >> (8 * k));
    r = out;
}

void add_pint(pint &r, const pint &a, const pint &b)
{
    pint out;
    unsigned carry = 0;
    for (int k = low; k <= high; ++k) {
        const unsigned sum = unsigned(a.bytes[k]) + b.bytes[k] + carry;
        out.bytes[k] = std::uint8_t(sum);
        carry = sum >> 8;
    }
    out.bytes[top] = std::uint8_t(unsigned(a.bytes[top]) + b.bytes[top] + carry);
    const int sa = byte_sign(a.bytes[top]);
    const int sb = byte_sign(b.bytes[top]);
    const int sr = byte_sign(out.bytes[top]);
    r = out;
    if (sa != 0 && sa == sb && sr == -sa)
        report_overflow();
}

void add_small_pint(pint &r, const pint &a, std::int32_t n)
{
    pint out;
    // 64 bits: byte + n and the carries that follow stay exact for every 32-bit n.
    std::int64_t carry = n;
    for (int k = low; k <= high; ++k) {
        const std::int64_t sum = std::int64_t(a.bytes[k]) + carry;
        out.bytes[k] = std::uint8_t(sum & 0xFF);
        carry = sum >> 8;
    }
    out.bytes[top] = std::uint8_t((std::int64_t(a.bytes[top]) + carry) & 0xFF);
    const int a0 = signed_byte(a.bytes[top]);
    const int r0 = signed_byte(out.bytes[top]);
    const int sn = n > 0 ? 1 : (n < 0 ? -1 : 0);
    const bool overflow = byte_sign(a.bytes[top]) * sn > 0 && a0 * r0 < 0;
    r = out;
    if (overflow)
        report_overflow();
}

void sub_pint(pint &r, const pint &a, const pint &b)
{
    pint out;
    int borrow = 0;
    for (int k = low; k <= high; ++k) {
        int difference = int(a.bytes[k]) - int(b.bytes[k]) - borrow;
        borrow = difference < 0 ? 1 : 0;
        out.bytes[k] = std::uint8_t(difference + 256 * borrow);
    }
    out.bytes[top] = std::uint8_t((int(a.bytes[top]) - int(b.bytes[top]) - borrow) & 0xFF);
    const int sa = byte_sign(a.bytes[top]);
    const int sb = byte_sign(b.bytes[top]);
    const int sr = byte_sign(out.bytes[top]);
    r = out;
    if (sa != 0 && sb == -sa && sr == -sa)
        report_overflow();
}

void mul_pint(pint &r, const pint &a, const pint &b)
{
    const bool a_negative = pint_is_negative(a);
    const bool b_negative = pint_is_negative(b);
    const pint ma = a_negative ? negated(a) : a;
    const pint mb = b_negative ? negated(b) : b;

    // Base-256 digits, least significant first; the top byte is digit 20, taken unsigned, so that the
    // magnitude of -2^167 (which negates to itself) still reads as 2^167.
    std::uint32_t da[21], db[21];
    for (int k = low; k <= high; ++k) {
        da[k - 1] = ma.bytes[k];
        db[k - 1] = mb.bytes[k];
    }
    da[20] = ma.bytes[top];
    db[20] = mb.bytes[top];

    // At most 21 products of 255 * 255 meet in one column: far below 2^32, so carries wait until the end.
    std::uint32_t column[41] = {};
    for (int i = 0; i < 21; ++i)
        for (int j = 0; j < 21; ++j)
            column[i + j] += da[i] * db[j];

    pint out;
    std::uint32_t carry = 0;
    for (int c = 0; c < 20; ++c) {
        const std::uint32_t total = column[c] + carry;
        out.bytes[c + 1] = std::uint8_t(total);
        carry = total >> 8;
    }
    column[20] += carry;
    out.bytes[top] = std::uint8_t(column[20]);
    carry = column[20] >> 8;
    // Columns 21 to 40 keep their whole totals (carry-in included): a column whose total is a multiple of
    // 256 would read 0 in its low byte, and the last one has no next column to pass its carry to.
    bool high_columns = false;
    for (int c = 21; c <= 40; ++c) {
        column[c] += carry;
        carry = column[c] >> 8;
        high_columns = high_columns || column[c] != 0;
    }
    if (out.bytes[top] >= 0x80 || high_columns)
        report_overflow();

    r = a_negative != b_negative ? negated(out) : out;
}

void mul_small_pint(pint &r, const pint &a, std::int32_t n)
{
    // 64-bit columns: byte * n stays exact for every 32-bit n, where a 32-bit column would overflow once
    // |n| passes 2^23.
    pint out;
    std::int64_t carry = 0;
    for (int k = low; k <= high; ++k) {
        const std::int64_t total = std::int64_t(a.bytes[k]) * n + carry;
        out.bytes[k] = std::uint8_t(total & 0xFF);
        carry = total >> 8;
    }
    const std::int64_t top_total = std::int64_t(a.bytes[top]) * n + carry;
    out.bytes[top] = std::uint8_t(top_total & 0xFF);
    const int sn = n > 0 ? 1 : (n < 0 ? -1 : 0);
    const bool overflow = top_total >= 256 || byte_sign(out.bytes[top]) * byte_sign(a.bytes[top]) * sn < 0;
    r = out;
    if (overflow)
        report_overflow();
}

void div_euclid_pint(pint &quotient, const pint &a, std::int32_t divisor, std::int32_t &remainder)
{
    remainder = 0;
    if (divisor <= 0 || divisor > 255)
        msg_system("ERRINTFCT", "gfmath div_euclid_pint");
    const auto d = std::uint32_t(divisor);
    pint out;
    std::uint32_t rest = a.bytes[top] % d;
    out.bytes[top] = std::uint8_t((a.bytes[top] - rest) / d);
    for (int k = high; k >= low; --k) {
        const std::uint32_t x = rest * 256 + a.bytes[k];
        out.bytes[k] = std::uint8_t(x / d);
        rest = x % d;
    }
    quotient = out;
    remainder = std::int32_t(rest);
}

int compare_pint(const pint &a, const pint &b)
{
    const int a0 = signed_byte(a.bytes[top]);
    const int b0 = signed_byte(b.bytes[top]);
    if (a0 != b0)
        return a0 > b0 ? 1 : -1;
    for (int k = high; k >= low; --k)
        if (a.bytes[k] != b.bytes[k])
            return a.bytes[k] > b.bytes[k] ? 1 : -1;
    return 0;
}

single_overflow_report::single_overflow_report()
{
    if (single_report_depth++ == 0)
        single_report_done = false;
}

single_overflow_report::~single_overflow_report() { --single_report_depth; }

void power_pint(pint &r, const pint &base, std::int32_t n)
{
    pint out = pint_digits[1];
    pint minus_one;
    pint_from_int(minus_one, -1);
    if (n > 0 && base == pint_digits[1]) {
        // 1^n: every step would leave 1 without a report.
    } else if (n > 0 && base == minus_one) {
        if (n % 2 != 0)
            out = minus_one;
    } else {
        // Once the product is 0 every further step gives 0 again and cannot overflow.
        for (std::int32_t step = 0; step < n && !pint_is_zero(out); ++step)
            mul_pint(out, out, base);
    }
    r = out;
}

void normalize_preal(preal &r)
{
    if (pint_is_zero(r.mantissa)) {
        r = preal_zero;
        return;
    }
    if (pint_is_negative(r.mantissa)) {
        r.sign = r.sign == 0 ? 1 : 0;
        r.mantissa = negated(r.mantissa);
    }
    // Byte 0 is read unsigned: the only mantissa still negative after the negation is -2^167, whose
    // magnitude is exactly 2^167 read that way.
    if (r.mantissa.bytes[top] >= 10) {
        while (r.mantissa.bytes[top] >= 10) {
            divide_by_ten(r.mantissa);
            r.exponent = offset_exponent(r.exponent, 1);
        }
    } else {
        while (r.mantissa.bytes[top] == 0) {
            mul_small_pint(r.mantissa, r.mantissa, 10);
            r.exponent = offset_exponent(r.exponent, -1);
        }
    }
}

void preal_from_pint(preal &r, const pint &x)
{
    preal out = preal_zero;
    pint rest = x;
    if (pint_is_negative(x)) {
        out.sign = 1;
        rest = negated(x);
    }
    // The working integer is divided as an unsigned number, so -2^167 (its own negation) still gives the
    // digits of 2^167.
    while (!pint_is_zero(rest)) {
        std::int32_t dropped;
        div_euclid_pint(out.mantissa, out.mantissa, 10, dropped);
        if (dropped >= 5)
            add_pint(out.mantissa, out.mantissa, pint_digits[1]);
        std::int32_t digit;
        div_euclid_pint(rest, rest, 10, digit);
        out.mantissa.bytes[top] = std::uint8_t(digit);
        out.exponent = offset_exponent(out.exponent, 1);
    }
    normalize_preal(out);
    r = out;
}

void align_preal(preal &a, preal &b)
{
    const std::int32_t target = std::max(a.exponent, b.exponent);
    preal &smaller = a.exponent < b.exponent ? a : b;
    std::int64_t steps = std::int64_t(target) - smaller.exponent;
    // A mantissa that has reached 0 stays 0: the remaining steps would only raise the exponent.
    while (steps > 0 && !pint_is_zero(smaller.mantissa)) {
        divide_by_ten(smaller.mantissa);
        --steps;
    }
    smaller.exponent = target;
}

void add_preal(preal &r, const preal &a, const preal &b)
{
    if (preal_is_zero(a)) {
        r = b;
        return;
    }
    if (preal_is_zero(b)) {
        r = a;
        return;
    }
    preal x = a;
    preal y = b;
    align_preal(x, y);
    preal out;
    out.exponent = x.exponent;
    if (x.sign == y.sign) {
        add_pint(out.mantissa, x.mantissa, y.mantissa);
        out.sign = x.sign;
    } else if (x.sign != 0) {
        sub_pint(out.mantissa, y.mantissa, x.mantissa);
        out.sign = y.sign;
    } else {
        sub_pint(out.mantissa, x.mantissa, y.mantissa);
        out.sign = x.sign;
    }
    normalize_preal(out);
    r = out;
}

void sub_preal(preal &r, const preal &a, const preal &b)
{
    if (preal_is_zero(b)) {
        r = a;
        return;
    }
    preal flipped = b;
    flipped.sign = b.sign == 0 ? 1 : 0;
    add_preal(r, a, flipped);
}

void scale_preal(preal &r, std::int32_t k)
{
    if (preal_is_zero(r))
        r.exponent = 0;
    else
        r.exponent = offset_exponent(r.exponent, k);
}

int compare_preal(const preal &a, const preal &b)
{
    preal x = a;
    preal y = b;
    normalize_preal(x);
    normalize_preal(y);
    const bool x_negative = x.sign != 0;
    const bool y_negative = y.sign != 0;
    if (preal_is_zero(x)) {
        if (preal_is_zero(y))
            return 0;
        return y_negative ? 1 : -1;
    }
    if (preal_is_zero(y))
        return x_negative ? -1 : 1;
    if (x_negative != y_negative)
        return x_negative ? -1 : 1;
    // Only the sign of the answer is returned: a difference of two 32-bit exponents may not fit in one.
    int magnitude = 0;
    if (x.exponent != y.exponent)
        magnitude = x.exponent > y.exponent ? 1 : -1;
    else
        magnitude = compare_pint(x.mantissa, y.mantissa);
    return x_negative ? -magnitude : magnitude;
}

void preal_from_text(preal &r, std::string_view text)
{
    // A too long integer part overflows at every further digit; the text is reported once.
    const single_overflow_report once;
    size_t i = 0;
    auto digit_here = [&] { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };

    pint integer = pint_digits[0];
    for (; digit_here(); ++i) {
        mul_small_pint(integer, integer, 10);
        add_small_pint(integer, integer, text[i] - '0');
    }
    preal out;
    preal_from_pint(out, integer);

    if (i < text.size() && text[i] == '.') {
        ++i;
        // The fraction digits are added one by one at falling powers of ten; k stops at the exponent's
        // lower limit, where further digits no longer count.
        std::int32_t k = 0;
        for (; digit_here(); ++i) {
            if (k < std::numeric_limits<std::int32_t>::max())
                ++k;
            preal term;
            preal_from_pint(term, pint_digits[size_t(text[i] - '0')]);
            scale_preal(term, -k);
            add_preal(out, out, term);
        }
    }

    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        std::int32_t exponent_sign = 1;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
            exponent_sign = text[i] == '-' ? -1 : 1;
            ++i;
        }
        // An exponent of ten or more digits would overflow 32 bits: it stops at 2^31 - 1 instead.
        constexpr std::int32_t limit = std::numeric_limits<std::int32_t>::max();
        std::int32_t e = 0;
        for (; digit_here(); ++i) {
            const int digit = text[i] - '0';
            e = e > (limit - digit) / 10 ? limit : e * 10 + digit;
        }
        scale_preal(out, exponent_sign * e);
    }
    r = out;
}

std::string pint_to_text(const pint &x)
{
    const bool negative = pint_is_negative(x);
    pint rest = negative ? negated(x) : x;
    std::string text;
    do {
        std::int32_t digit;
        div_euclid_pint(rest, rest, 10, digit);
        text.push_back(char('0' + digit));
    } while (!pint_is_zero(rest));
    if (negative)
        text.push_back('-');
    std::reverse(text.begin(), text.end());
    return text;
}

std::string preal_to_text(const preal &r, int fraction_digits)
{
    if (pint_is_zero(r.mantissa))
        return "0";
    fraction_digits = std::max(fraction_digits, 0);
    std::int64_t integer_part = r.mantissa.bytes[top];
    std::string digits;
    pint fraction = r.mantissa;
    // One digit more than shown, for the rounding.
    for (int d = 0; d <= fraction_digits; ++d) {
        fraction.bytes[top] = 0;
        mul_small_pint(fraction, fraction, 10);
        digits.push_back(char('0' + fraction.bytes[top]));
    }
    const bool round_up = digits.back() >= '5';
    digits.pop_back();
    if (round_up) {
        size_t k = digits.size();
        while (k > 0 && digits[k - 1] == '9')
            digits[--k] = '0';
        if (k > 0)
            ++digits[k - 1];
        else
            ++integer_part;
    }
    std::int64_t shown_exponent = std::int64_t(r.exponent) - 1;
    if (integer_part == 10 && r.mantissa.bytes[top] == 9) {
        // 9.99... rounded up: shown as 1e(exponent + 1), keeping one digit before the point.
        integer_part = 1;
        ++shown_exponent;
    }
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    std::string text = r.sign != 0 ? "-" : "";
    text += std::to_string(integer_part);
    if (!digits.empty())
        text += "." + digits;
    text += "e" + std::to_string(shown_exponent);
    return text;
}
