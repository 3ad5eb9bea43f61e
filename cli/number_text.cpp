#include "cli/number_text.h"

#include <charconv>

#include "fileio/peak_lines.h"

namespace cli {

std::optional<int> ReadWholeNumber(const std::string& typed) {
    const std::string_view text = fileio::WithoutBlanks(typed);
    int value = 0;
    const char* first = text.data() + (text.size() > 1 && text[0] == '+' && text[1] != '-' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string WholeText(double value) { return std::to_string(static_cast<long long>(value)); }

}  // namespace cli
