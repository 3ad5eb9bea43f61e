#include "cli/number_text.h"

#include <charconv>

#include "fileio/peak_lines.h"
#include "fileio/problem.h"

namespace cli {

using fileio::Problem;

namespace {

// The place alone: an option's name, or "path line 3" without the colon that
// introduces a peak line's message.
std::string placeOf(const std::string& where) {
    return !where.empty() && where.back() == ':' ? where.substr(0, where.size() - 1) : where;
}

}  // namespace

double ReadReal(const std::string& where, const std::string& text) {
    double value = 0.0;
    const char* fault = nullptr;
    if (!fileio::ParseFiniteReal(text, value, fault)) throw Problem{where + " " + text + ": " + fault, placeOf(where)};
    return value;
}

double ReadMeasuredMass(const std::string& where, const std::string& text) {
    const double mass = ReadReal(where, text);
    if (!(mass > 0.0)) throw Problem{where + " " + text + ": a measured mass must be above 0", placeOf(where)};
    return mass;
}

std::optional<int> ReadWholeNumber(const std::string& text) {
    int value = 0;
    const char* first = text.data() + (text.size() > 1 && text[0] == '+' && text[1] != '-' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace cli
