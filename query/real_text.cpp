#include "query/real_text.h"

#include <charconv>

namespace query {

char* WriteFixed(char* out, double value, int decimals) {
    return std::to_chars(out, out + FixedTextBound(decimals), value, std::chars_format::fixed, decimals).ptr;
}

char* WriteShortest(char* out, double value) { return std::to_chars(out, out + kShortestTextBound, value).ptr; }

}  // namespace query
