#include "fileio/number_text.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "fileio/peak_lines.h"
#include "fileio/problem.h"

namespace fileio {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The place alone: an option's name, or "path line 3" without the colon that
// introduces a peak line's message.
std::string placeOf(const std::string& where) {
    return !where.empty() && where.back() == ':' ? where.substr(0, where.size() - 1) : where;
}

}  // namespace

std::optional<int> LeadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) return std::nullopt;
    return static_cast<int>(value);
}

double LeadingReal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    text.remove_prefix(i);
    // from_chars takes a '-' but not a '+', and reads the same in every locale.
    const bool plus = text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+';
    if (plus) text.remove_prefix(1);
    const char* const first = text.data();
    const char* const last = text.data() + text.size();
    double value = 0.0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::invalid_argument) return 0.0;
    if (ec != std::errc::result_out_of_range) return value;
    // Beyond a double's range: what strtod gives, infinity for too large a value
    // and 0 for too small a one, told apart by the long double reading of the
    // same text (a wider range), or past that by the sign of the exponent.
    const bool negative = *first == '-';
    const std::string_view number(first, static_cast<std::size_t>(end - first));
    long double wide = 0.0L;
    bool tooLarge = false;
    if (std::from_chars(first, end, wide).ec == std::errc()) {
        tooLarge = std::fabs(wide) > DBL_MAX;
    } else {
        const std::size_t e = number.find_first_of("eE");
        tooLarge = e != std::string_view::npos && (e + 1 >= number.size() || number[e + 1] != '-');
    }
    if (tooLarge) return negative ? -HUGE_VAL : HUGE_VAL;
    return negative ? -0.0 : 0.0;
}

double ReadReal(const std::string& where, const std::string& text) {
    double value = 0.0;
    const char* fault = nullptr;
    if (!ParseFiniteReal(text, value, fault)) throw Problem{where + " " + text + ": " + fault, placeOf(where)};
    return value;
}

double ReadMeasuredMass(const std::string& where, const std::string& text) {
    const double mass = ReadReal(where, text);
    if (!(mass > 0.0)) throw Problem{where + " " + text + ": a measured mass must be above 0", placeOf(where)};
    return mass;
}

}  // namespace fileio
