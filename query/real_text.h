// Numbers as the CSV shows them, written straight into a caller's buffer: reals
// with the table's fixed decimals (the very digits printf's "%.*f" prints,
// halves rounded as printf rounds them) or as the shortest text that reads back
// as the same double, and counts.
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

// Room WriteCount needs at most ("-2147483648").
inline constexpr std::size_t kCountTextBound = 11;
// A count (of atoms, of matched peaks) in decimal, as printf's "%d" prints it;
// the small counts a formula holds take a short path.
char* WriteCount(char* out, int value);

}  // namespace query
