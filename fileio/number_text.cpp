#include "fileio/number_text.h"

#include <climits>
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
    const std::string terminated(text);
    return std::strtod(terminated.c_str(), nullptr);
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
