#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

// Decimal digits written without printf, shared by the engines' result lines: the
// tables, the digits of an unsigned integer right-aligned before a given end, and
// |value| 10^decimals rounded exactly as printf's "%.*f" rounds. Callers fall back on
// printf or std::to_chars where these decline (scaledMagnitude returns false).
namespace tarvex::engine::decimal {

inline constexpr int kMaxFastDecimals = 9;
inline constexpr std::uint64_t kPowersOfTen[] = {1,
                                                 10,
                                                 100,
                                                 1000,
                                                 10000,
                                                 100000,
                                                 1000000,
                                                 10000000,
                                                 100000000,
                                                 1000000000,
                                                 10000000000ULL,
                                                 100000000000ULL,
                                                 1000000000000ULL,
                                                 10000000000000ULL,
                                                 100000000000000ULL,
                                                 1000000000000000ULL,
                                                 10000000000000000ULL,
                                                 100000000000000000ULL,
                                                 1000000000000000000ULL,
                                                 10000000000000000000ULL};

inline constexpr char kPairs[] = "00010203040506070809"
                                 "10111213141516171819"
                                 "20212223242526272829"
                                 "30313233343536373839"
                                 "40414243444546474849"
                                 "50515253545556575859"
                                 "60616263646566676869"
                                 "70717273747576777879"
                                 "80818283848586878889"
                                 "90919293949596979899";

inline constexpr double kPowersOfTenReal[kMaxFastDecimals + 1] = {1e0, 1e1, 1e2, 1e3, 1e4,
                                                                  1e5, 1e6, 1e7, 1e8, 1e9};

// The two digits of n (below 100) at `at`, copied as one two-byte store.
inline void putPair(char* at, unsigned n) {
    std::memcpy(at, kPairs + 2 * n, 2);
}

// Decimal digits of v (at least 1).
inline int digitCount(std::uint64_t v) {
    int n = 1;
    while (n < 20 && v >= kPowersOfTen[n]) ++n;
    return n;
}

// The count digits of v ending just before end, leading zeros included.
inline void putDigits(char* end, std::uint64_t v, int count) {
    while (count >= 2) {
        const auto pair = static_cast<unsigned>(v % 100);
        v /= 100;
        end -= 2;
        putPair(end, pair);
        count -= 2;
    }
    if (count == 1) end[-1] = static_cast<char>('0' + v % 10);
}

// The last kDecimals digits of v and the decimal point before them, ending just before
// end; v keeps the digits before the point. Returns the new end.
template <int kDecimals> inline char* putDecimals(char* end, std::uint64_t& v) {
    auto fraction = static_cast<std::uint32_t>(v % kPowersOfTen[kDecimals]);
    v /= kPowersOfTen[kDecimals];
    for (int k = 0; k + 1 < kDecimals; k += 2) {
        const auto pair = fraction % 100;
        fraction /= 100;
        end -= 2;
        putPair(end, pair);
    }
    if (kDecimals % 2 == 1) *--end = static_cast<char>('0' + fraction);
    *--end = '.';
    return end;
}

// |value| 10^decimals rounded as printf's "%.*f" rounds, the quick way, for the values
// that allow it: x = |value| 10^d in double precision differs from the exact product P by
// at most x 2^-53 < 2^-22 when x < 2^31 (10^d is exact), so both round to the same
// integer unless x lies within 2^-21 of a half (ties included). False for those, for
// larger products and for decimals beyond kMaxFastDecimals (scaledMagnitude decides).
inline bool quickScaledMagnitude(double value, int decimals, std::uint64_t& scaledValue) {
    if (decimals < 0 || decimals > kMaxFastDecimals) return false;
    const double x = std::fabs(value) * kPowersOfTenReal[decimals];
    if (!(x < 2147483648.0)) return false;
    const auto whole = static_cast<std::uint64_t>(x);
    const double fraction = x - static_cast<double>(whole);
    if (!(std::fabs(fraction - 0.5) > 0x1p-21)) return false;
    scaledValue = whole + (fraction > 0.5 ? 1 : 0);
    return true;
}

// |value| 10^decimals rounded to an integer exactly as printf's "%.*f" rounds, for a
// finite value with at most kMaxFastDecimals decimals and a magnitude below 1e15; false
// when the value is outside these (the caller falls back on std::to_chars). The value is
// m 2^e with an integer m, so value 10^d = m 10^d 2^e is split into an integer q and a
// remainder without any rounding, and q is rounded half to even on that exact remainder.
inline bool scaledMagnitude(double value, int decimals, std::uint64_t& scaledValue) {
    if (decimals < 0 || decimals > kMaxFastDecimals || !(std::fabs(value) < 1.0e15)) return false;
    // Most values take the quick way; those near a half the exact way below.
    if (quickScaledMagnitude(value, decimals, scaledValue)) return true;
    // |value| = mantissa 2^exponent, from the bits of the double.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = -1074; // subnormal
    if (biased != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    using Wide = unsigned __int128;
    const Wide scaled = static_cast<Wide>(mantissa) * kPowersOfTen[decimals];
    // |value| < 1e15 < 2^50, so exponent < 0: value 10^d = scaled / 2^shift.
    const int shift = -exponent;
    Wide q = 0;
    if (shift < 127) {
        q = scaled >> shift;
        const Wide remainder = scaled - (q << shift);
        const Wide half = static_cast<Wide>(1) << (shift - 1);
        if (remainder > half || (remainder == half && (q & 1) != 0)) ++q;
    } // else value 10^d < 2^83 / 2^127: it rounds to zero
    if (q > static_cast<Wide>(UINT64_MAX)) return false;
    scaledValue = static_cast<std::uint64_t>(q);
    return true;
}

} // namespace tarvex::engine::decimal
