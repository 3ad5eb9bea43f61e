#include "query/real_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace query {

namespace {

__extension__ typedef unsigned __int128 Wide;  // GCC's and Clang's 128-bit integer

// "00" to "99": two digits at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The decimal digits of a value below 10^digits, all `digits` of them with
// leading zeros, written two at a time from the right.
void writeDigits(char* out, std::uint64_t value, int digits) {
    for (; digits >= 2; digits -= 2) {
        std::memcpy(out + digits - 2, kDigitPairs + 2 * (value % 100), 2);
        value /= 100;
    }
    if (digits == 1) out[0] = static_cast<char>('0' + value);
}

// A whole number without leading zeros.
char* writeWhole(char* out, std::uint64_t value) {
    if (value < 10) {
        *out = static_cast<char>('0' + value);
        return out + 1;
    }
    if (value < 100) {
        std::memcpy(out, kDigitPairs + 2 * value, 2);
        return out + 2;
    }
    return std::to_chars(out, out + 20, value).ptr;
}

constexpr std::uint64_t kPowersOfTen[] = {1,       10,       100,       1000,       10000,      100000,
                                          1000000, 10000000, 100000000, 1000000000, 10000000000};

// The fixed form of a normal double below 1e9 with at most 10 decimals, from the
// exact value: value = m * 2^e, so value * 10^d = m * 10^d * 2^e, which a 128-bit
// integer holds (m < 2^53, 10^d < 2^34), shifted with the halves rounded to even,
// as printf rounds in the default rounding mode. Returns null for anything else.
char* writeFixedExactly(char* out, double value, int decimals) {
    if (decimals < 0 || decimals > 10 || !(std::fabs(value) < 1e9)) return nullptr;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const int field = static_cast<int>((bits >> 52) & 0x7ff);
    if (field == 0 && (bits << 1) != 0) return nullptr;  // subnormal: the general path
    const std::uint64_t mantissa = field == 0 ? 0 : (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int exponent = field - 1075;
    const Wide scaled = static_cast<Wide>(mantissa) * kPowersOfTen[decimals];
    std::uint64_t rounded = 0;
    if (exponent >= 0) {
        rounded = static_cast<std::uint64_t>(scaled << exponent);  // below 1e19: value < 1e9, decimals <= 10
    } else if (-exponent < 128) {
        const int shift = -exponent;
        const Wide quotient = scaled >> shift;
        const Wide rest = scaled - (quotient << shift);
        const Wide half = static_cast<Wide>(1) << (shift - 1);
        rounded = static_cast<std::uint64_t>(quotient);
        if (rest > half || (rest == half && (rounded & 1) != 0)) ++rounded;
    }  // else far below one unit of the last decimal: 0
    if (bits >> 63) *out++ = '-';
    const std::uint64_t unit = kPowersOfTen[decimals];
    out = writeWhole(out, rounded / unit);
    if (decimals == 0) return out;
    *out++ = '.';
    writeDigits(out, rounded % unit, decimals);
    return out + decimals;
}

}  // namespace

char* WriteFixed(char* out, double value, int decimals) {
    if (char* end = writeFixedExactly(out, value, decimals)) return end;
    return std::to_chars(out, out + FixedTextBound(decimals), value, std::chars_format::fixed, decimals).ptr;
}

char* WriteCount(char* out, int value) {
    if (value >= 0) return writeWhole(out, static_cast<std::uint64_t>(value));
    return std::to_chars(out, out + kCountTextBound, value).ptr;
}

char* WriteShortest(char* out, double value) { return std::to_chars(out, out + kShortestTextBound, value).ptr; }

}  // namespace query
