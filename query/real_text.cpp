#include "query/real_text.h"

#include <bit>
#include <charconv>

namespace query {

namespace {

using real_text::kDigitPairs;
using real_text::kPowersOfTen;

__extension__ typedef unsigned __int128 Wide;  // GCC's and Clang's 128-bit integer

// The decimal digits of a value below 10^digits, all `digits` of them with
// leading zeros, written two at a time from the right.
void writeDigits(char* out, std::uint64_t value, int digits) {
    for (; digits >= 2; digits -= 2) {
        std::memcpy(out + digits - 2, kDigitPairs + 2 * (value % 100), 2);
        value /= 100;
    }
    if (digits == 1) out[0] = static_cast<char>('0' + value);
}

// How many decimal digits a whole number has (1 for 0).
int digitCount(std::uint64_t value) {
    // The numbers of one bit width have one digit count or two: the guess is the
    // smaller (1233 / 4096 is just below log10(2)).
    const int guess = (std::bit_width(value | 1) * 1233) >> 12;
    return guess + (value >= kPowersOfTen[guess]);
}

// The fixed form of a normal double below 1e9 with at most 10 decimals, from the
// exact value: value = m * 2^e, so value * 10^d = m * 10^d * 2^e, which a 128-bit
// integer holds (m < 2^53, 10^d < 2^34), shifted with the halves rounded to even,
// as printf rounds in the default rounding mode. Returns null for anything else.
char* writeFixedFromBits(char* out, double value, int decimals) {
    if (decimals < 0 || decimals > 10 || !(std::fabs(value) < 1e9)) return nullptr;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const int field = static_cast<int>((bits >> 52) & 0x7ff);
    if (field == 0 && (bits << 1) != 0) return nullptr;  // subnormal: the general path
    const std::uint64_t mantissa = field == 0 ? 0 : (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const std::uint64_t unit = kPowersOfTen[decimals];
    const Wide scaled = static_cast<Wide>(mantissa) * unit;
    std::uint64_t rounded = 0;  // below 1e19: value < 1e9, decimals <= 10
    const int shift = 1075 - field;  // value = m * 2^-shift; at least 23, as value < 1e9 < 2^30
    if (shift < 128) {
        const Wide quotient = scaled >> shift;
        const Wide rest = scaled - (quotient << shift);
        const Wide half = static_cast<Wide>(1) << (shift - 1);
        rounded = static_cast<std::uint64_t>(quotient);
        if (rest > half || (rest == half && (rounded & 1) != 0)) ++rounded;
    }  // else far below one unit of the last decimal: 0
    if (bits >> 63) *out++ = '-';
    out = real_text::WriteWhole(out, rounded / unit);
    if (decimals == 0) return out;
    *out++ = '.';
    writeDigits(out, rounded % unit, decimals);
    return out + decimals;
}

}  // namespace

namespace real_text {

char* WriteLargeWhole(char* out, std::uint64_t value) {
    const int digits = digitCount(value);
    writeDigits(out, value, digits);
    return out + digits;
}

char* WriteFixedExactly(char* out, double value, int decimals) {
    if (char* end = writeFixedFromBits(out, value, decimals)) return end;
    return std::to_chars(out, out + FixedTextBound(decimals), value, std::chars_format::fixed, decimals).ptr;
}

}  // namespace real_text

char* WriteFixed(char* out, double value, int decimals) {
    using Writer = char* (*)(char*, double);
    static constexpr Writer kWriters[] = {WriteFixedAt<0>, WriteFixedAt<1>, WriteFixedAt<2>, WriteFixedAt<3>,
                                          WriteFixedAt<4>, WriteFixedAt<5>, WriteFixedAt<6>, WriteFixedAt<7>,
                                          WriteFixedAt<8>, WriteFixedAt<9>, WriteFixedAt<10>};
    if (decimals >= 0 && decimals <= 10) return kWriters[decimals](out, value);
    return real_text::WriteFixedExactly(out, value, decimals);
}

char* WriteCount(char* out, int value) {
    if (value >= 0) return real_text::WriteWhole(out, static_cast<std::uint64_t>(value));
    return std::to_chars(out, out + kCountTextBound, value).ptr;
}

char* WriteShortest(char* out, double value) { return std::to_chars(out, out + kShortestTextBound, value).ptr; }

}  // namespace query
