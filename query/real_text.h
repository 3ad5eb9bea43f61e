// Reals as the CSV shows them, written straight into a caller's buffer with
// std::to_chars: the table's fixed decimals (the very digits printf's "%.*f"
// prints, halves rounded as printf rounds them) or the shortest text that reads
// back as the same double.
#pragma once

#include <cstddef>

namespace query {

// Room WriteFixed needs at most: the 309 digits of the largest double, the sign,
// the point and the decimals.
constexpr std::size_t FixedTextBound(int decimals) { return 312 + static_cast<std::size_t>(decimals); }
// Room WriteShortest needs at most ("-2.2250738585072014e-308").
inline constexpr std::size_t kShortestTextBound = 32;

char* WriteFixed(char* out, double value, int decimals);
char* WriteShortest(char* out, double value);

}  // namespace query
