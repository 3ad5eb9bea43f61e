#include "cli/number_text.h"

#include <charconv>

#include "cli/input_error.h"
#include "fileio/peak_lines.h"

namespace cli {

double readReal(const std::string& where, const std::string& text) {
    double value = 0.0;
    const char* fault = nullptr;
    if (!fileio::ParseFiniteReal(text, value, fault)) throw InputError{where + " " + text + ": " + fault};
    return value;
}

double readMeasuredMass(const std::string& where, const std::string& text) {
    const double mass = readReal(where, text);
    if (!(mass > 0.0)) throw InputError{where + " " + text + ": a measured mass must be above 0"};
    return mass;
}

std::optional<int> readWholeNumber(const std::string& text) {
    int value = 0;
    const char* first = text.data() + (text.size() > 1 && text[0] == '+' && text[1] != '-' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace cli
