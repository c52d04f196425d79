// Exact arithmetic: the 168-bit two's complement integer `pint` and the decimal floating number `preal`.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

/// A 168-bit two's complement integer, range -2^167 ... 2^167 - 1. Byte 0 is the most significant byte
/// (read as signed: its top bit is the sign of the whole number); bytes 1 to 20 hold bits 0-7 up to
/// bits 152-159 in rising order. Value = (byte 0 as signed) * 2^160 + sum of byte k * 2^(8 * (k - 1)).
struct pint {
    std::uint8_t bytes[21];
    friend bool operator==(const pint &, const pint &) = default;
};

/// A decimal floating number: value = (-1)^sign * (mantissa / 2^160) * 10^(exponent - 1). The mantissa is
/// kept non-negative: byte 0 is the integer part, bytes 1 to 20 a binary fraction of 160 bits. In normal
/// form byte 0 lies in 1 ... 9, or the whole record is the zero (sign 0, mantissa 0, exponent 0). Within
/// the arithmetic a normal-form operand is zero exactly when its mantissa byte 0 is 0. Exponent sums stop
/// at the limits of 32 bits instead of wrapping.
struct preal {
    std::int32_t sign; ///< 0 not negative, 1 negative
    pint mantissa;
    std::int32_t exponent;
    friend bool operator==(const preal &, const preal &) = default;
};

static_assert(sizeof(pint) == 21);
static_assert(sizeof(preal) == 32, "a preal fills eight 32-bit slots of a type node");

namespace mfmath_detail
{
constexpr std::array<pint, 10> make_pint_digits()
{
    std::array<pint, 10> digits {};
    for (std::uint8_t d = 0; d < 10; ++d)
        digits[d].bytes[1] = d;
    return digits;
}
} // namespace mfmath_detail

/// The integers 0 to 9; `pint_digits[1]` is also the unit in the last place when rounding.
inline constexpr std::array<pint, 10> pint_digits = mfmath_detail::make_pint_digits();

/// The decimal zero, for sums that start from nothing.
inline constexpr preal preal_zero {};

// Every operation writes its result into the caller's record `r`, which may be one of the operands.
// Nothing allocates. An integer overflow is reported as the error OVERFLOW (counted; the run goes on)
// and the wrapped result is kept; the conditions differ per operation and are exact, see each contract.

/// While an object of this type lives, OVERFLOW is reported at most once: the first overflow of the
/// computation is reported, later ones (the wrapped value overflowing again in further steps) are not.
/// A conversion of many steps thus reports one overflow. Objects may nest; the outermost one counts.
class single_overflow_report
{
public:
    single_overflow_report();
    ~single_overflow_report();
    single_overflow_report(const single_overflow_report &) = delete;
    single_overflow_report &operator=(const single_overflow_report &) = delete;
};

/// r = n, sign-extended.
void pint_from_int(pint &r, std::int32_t n);

/// r = a + b modulo 2^168. OVERFLOW when the top bytes of a and b are both non-zero with the same sign
/// and the top byte of r is non-zero with the other sign.
void add_pint(pint &r, const pint &a, const pint &b);

/// r = a + n modulo 2^168. OVERFLOW when a0 * n > 0 and a0 * r0 < 0 (a0, r0 the top bytes, signed).
void add_small_pint(pint &r, const pint &a, std::int32_t n);

/// r = a - b modulo 2^168. OVERFLOW when the top bytes of a and b are non-zero with opposite signs and
/// the top byte of r is non-zero with the sign opposite to a's. 0 - x never reports.
void sub_pint(pint &r, const pint &a, const pint &b);

/// r = a * b on the magnitudes, negated when exactly one operand is negative. At most one OVERFLOW:
/// when the magnitude of the product is 2^167 or more (so -2^167 as a product is reported too).
void mul_pint(pint &r, const pint &a, const pint &b);

/// r = a * n, byte by byte with carries; meant for a non-negative a (n = -1 negates). OVERFLOW when the
/// total of the top byte's column is 256 or more, or when sign(r0) * sign(a0) * sign(n) < 0.
void mul_small_pint(pint &r, const pint &a, std::int32_t n);

/// quotient = a / divisor with a read as an unsigned 168-bit number, remainder = what is left
/// (0 ... divisor - 1). A divisor outside 1 ... 255 is the system error ERRINTFCT "gfmath
/// div_euclid_pint": the run ends.
void div_euclid_pint(pint &quotient, const pint &a, std::int32_t divisor, std::int32_t &remainder);

/// 1 if a > b, -1 if a < b, 0 if equal, as signed numbers.
[[nodiscard]] int compare_pint(const pint &a, const pint &b);

/// r = base^n by n successive `mul_pint` steps from 1 (each may report OVERFLOW); n <= 0 gives 1. The
/// steps stop early once nothing can change any more (r became 0, or base is 1 or -1).
void power_pint(pint &r, const pint &base, std::int32_t n);

/// Puts r in normal form: a zero mantissa gives the zero; a negative mantissa is negated and the sign
/// flipped; then the mantissa is divided or multiplied by 10 until its byte 0 lies in 1 ... 9.
void normalize_preal(preal &r);

/// r = the decimal value of x; the digits enter at the top with round half up in the last binary place.
void preal_from_pint(preal &r, const pint &x);

/// Brings a and b (in place) to the larger exponent of the two: the other mantissa is divided by 10
/// (truncating) per unit of difference.
void align_preal(preal &a, preal &b);

/// r = a + b, in normal form.
void add_preal(preal &r, const preal &a, const preal &b);

/// r = a - b, in normal form (r = a when b is zero).
void sub_preal(preal &r, const preal &a, const preal &b);

/// r = r * 10^k by adding k to the exponent; a zero keeps the exponent 0.
void scale_preal(preal &r, std::int32_t k);

/// Negative, zero or positive as a < b, a = b, a > b (on normalised copies); only the sign has meaning.
[[nodiscard]] int compare_preal(const preal &a, const preal &b);

/// r = the value of a decimal text: digits, optionally "." and digits, optionally "e" or "E", an
/// optional "+" or "-" and digits; the first character that does not fit ends the number and the rest
/// is ignored. No sign and no blank is accepted in front, so "-1.5", "" and "abc" give zero. An integer
/// part above 2^167 - 1 reports OVERFLOW while it is read, once per text. An exponent beyond 2^31 - 1 (ten digits or
/// more) counts as 2^31 - 1, so a huge exponent gives a huge (or tiny) value, never a wrapped one.
void preal_from_text(preal &r, std::string_view text);

/// The signed decimal text of x ("-15"), for messages and tests.
[[nodiscard]] std::string pint_to_text(const pint &x);

/// The value of r in scientific notation ("1.23e2" for 123, "-5e-1", "0" for a zero mantissa), the
/// fraction of the mantissa rounded to `fraction_digits` decimals with trailing zeros dropped. For
/// messages and tests; a record not in normal form is shown as it stands.
std::string preal_to_text(const preal &r, int fraction_digits = 40);
