// Numbers as the CSV shows them, written straight into a caller's buffer: reals
// with the table's fixed decimals (the very digits printf's "%.*f" prints,
// halves rounded as printf rounds them) or as the shortest text that reads back
// as the same double, and counts.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace query {

// Room WriteFixed needs at most: the 309 digits of the largest double, the sign,
// the point and the decimals.
constexpr std::size_t FixedTextBound(int decimals) { return 312 + static_cast<std::size_t>(decimals); }
// Room WriteShortest needs at most ("-2.2250738585072014e-308").
inline constexpr std::size_t kShortestTextBound = 32;

char* WriteFixed(char* out, double value, int decimals);
// WriteFixed at decimals known when the program is built (0 to 10): the same
// digits, at the cost of a few multiplications for the usual values. Defined
// below, so that a writer of many rows has it inline.
template <int Decimals>
char* WriteFixedAt(char* out, double value);
char* WriteShortest(char* out, double value);

// Room WriteCount needs at most ("-2147483648").
inline constexpr std::size_t kCountTextBound = 11;
// A count (of atoms, of matched peaks) in decimal, as printf's "%d" prints it;
// the small counts a formula holds take a short path.
char* WriteCount(char* out, int value);

namespace real_text {

// "00" to "99": two digits at a time.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// 10^0 to 10^19, every power of ten a 64-bit integer holds.
inline constexpr std::uint64_t kPowersOfTen[] = {1u,
                                                 10u,
                                                 100u,
                                                 1000u,
                                                 10000u,
                                                 100000u,
                                                 1000000u,
                                                 10000000u,
                                                 100000000u,
                                                 1000000000u,
                                                 10000000000u,
                                                 100000000000u,
                                                 1000000000000u,
                                                 10000000000000u,
                                                 100000000000000u,
                                                 1000000000000000u,
                                                 10000000000000000u,
                                                 100000000000000000u,
                                                 1000000000000000000u,
                                                 10000000000000000000u};

// A whole number of 4 digits or more.
char* WriteLargeWhole(char* out, std::uint64_t value);
// The fixed form from the exact binary value, for what the short path leaves.
char* WriteFixedExactly(char* out, double value, int decimals);

// A whole number without leading zeros. Below 100 (the whole part of most
// errors and DBEs) two bytes are stored and one or both kept, with no branch on
// the digit count to guess wrong.
inline char* WriteWhole(char* out, std::uint64_t value) {
    if (value < 100) {
        const std::size_t oneDigit = value < 10;
        std::memcpy(out, kDigitPairs + 2 * value + oneDigit, 2);
        return out + 2 - oneDigit;
    }
    if (value < 1000) {  // a formula mass
        const auto small = static_cast<std::uint32_t>(value);
        std::memcpy(out, kDigitPairs + 2 * (small / 10), 2);
        out[2] = static_cast<char>('0' + small % 10);
        return out + 3;
    }
    return WriteLargeWhole(out, value);
}

// Digits decimal digits of a value below 10^Digits, leading zeros included, each
// pair divided out of the value itself so that no pair waits for another (in
// 32 bits when the value fits, where dividing by a constant is cheaper).
template <int Digits, int Done = 0, typename Whole = std::conditional_t<(Digits <= 9), std::uint32_t, std::uint64_t>>
inline void WriteDigitsAt(char* out, Whole value) {
    if constexpr (Digits - Done >= 2) {
        std::memcpy(out + Digits - Done - 2, kDigitPairs + 2 * (value / kPowersOfTen[Done] % 100), 2);
        WriteDigitsAt<Digits, Done + 2, Whole>(out, value);
    } else if constexpr (Digits - Done == 1) {
        out[0] = static_cast<char>('0' + value / kPowersOfTen[Done] % 10);
    }
}

}  // namespace real_text

// The usual values take |value| * 10^d rounded once to a double. Below 2^52 each
// k + 1/2 is a double too, and rounding keeps order, so the rounded product lies
// on the same side of every such half as the exact product, or on it: rounding
// it to a whole number gives what rounding the exact product gives, except on a
// half itself. A product on a half, large values, NaN and infinities take the
// exact path.
template <int Decimals>
inline char* WriteFixedAt(char* out, double value) {
    static_assert(Decimals >= 0 && Decimals <= 10);
    constexpr std::uint64_t kUnit = real_text::kPowersOfTen[Decimals];
    const double scaled = std::fabs(value) * static_cast<double>(kUnit);  // 10^10 < 2^53: the scale is exact
    if (!(scaled < 0x1p52)) return real_text::WriteFixedExactly(out, value, Decimals);
    const std::int64_t whole = static_cast<std::int64_t>(scaled);
    const double fraction = scaled - static_cast<double>(whole);  // exact below 2^52
    if (fraction == 0.5) return real_text::WriteFixedExactly(out, value, Decimals);
    const auto rounded = static_cast<std::uint64_t>(whole + (fraction > 0.5));
    if (std::signbit(value)) *out++ = '-';
    out = real_text::WriteWhole(out, rounded / kUnit);
    if constexpr (Decimals == 0) {
        return out;
    } else {
        *out++ = '.';
        using Fraction = std::conditional_t<(Decimals <= 9), std::uint32_t, std::uint64_t>;
        real_text::WriteDigitsAt<Decimals>(out, static_cast<Fraction>(rounded % kUnit));
        return out + Decimals;
    }
}

}  // namespace query
