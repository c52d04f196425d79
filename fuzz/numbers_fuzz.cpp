// Decimal texts of the results as multi-precision reals: conversion, normal form and comparison.
// OVERFLOW reports are the normal answer to huge integer parts: run with -close_fd_mask=2.
#include "diagnostics/i18nerrgest.h"
#include "types/mfmath.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const std::string_view all(reinterpret_cast<const char *>(data), size);
    const size_t cut = all.find('|');
    const std::string_view left = all.substr(0, cut);
    const std::string_view right = cut == std::string_view::npos ? std::string_view() : all.substr(cut + 1);
    preal a;
    preal b;
    preal_from_text(a, left);
    preal_from_text(b, right);
    // Results are in normal form, and the comparison is antisymmetric.
    for (const preal *r : { &a, &b }) {
        const bool zero = r->mantissa.bytes[0] == 0;
        if (zero ? !(*r == preal_zero) : r->mantissa.bytes[0] > 9)
            __builtin_trap();
    }
    const int ab = compare_preal(a, b);
    const int ba = compare_preal(b, a);
    if ((ab < 0) != (ba > 0) || (ab == 0) != (ba == 0))
        __builtin_trap();
    preal sum;
    add_preal(sum, a, b);
    preal difference;
    sub_preal(difference, sum, b);
    return 0;
}
