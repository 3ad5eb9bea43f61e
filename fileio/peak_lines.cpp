#include "fileio/peak_lines.h"

#include "refusal/refusal.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "fileio/bounded_line.h"

namespace fileio {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isSeparator(char c) { return isBlank(c) || c == ',' || c == ';'; }

}  // namespace

void SplitPeakFields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i])) ++i;
    while (i < line.size()) {
        const std::size_t start = i;
        while (i < line.size() && !isSeparator(line[i])) ++i;
        fields.push_back(line.substr(start, i - start));
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i < line.size() && (line[i] == ',' || line[i] == ';')) {
            ++i;
            while (i < line.size() && isBlank(line[i])) ++i;
            // A separator at the end of the line leaves no field after it.
        }
    }
}

std::string PeakLineWhere(const std::string& name, std::size_t lineNumber) {
    return name + " line " + std::to_string(lineNumber) + ":";
}

void ReadPeakLines(std::istream& in, const std::string& name,
                   const std::function<void(std::size_t lineNumber, PeakLineFields fields)>& onLine) {
    BoundedLine bounded;
    std::vector<std::string_view> fields;
    // Counted in a size_t: an int overflowed past 2^31 lines (a file of
    // gigabytes), and the messages then named line -2147483645.
    for (std::size_t number = 1; ReadBoundedLine(in, kMaxPeakLineLength, bounded); ++number) {
        if (bounded.tooLong) {
            const std::string reason = "longer than " + std::to_string(kMaxPeakLineLength) + " characters";
            throw refusal::AtLine(name, number, reason);
        }
        const std::string_view line = bounded.text;
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos || line[start] == '#') continue;
        SplitPeakFields(line, fields);
        onLine(number, fields);
    }
    // A read that failed part-way would leave out the rest of the file unseen.
    if (in.bad()) throw refusal::OfFile(name, "could not be read to its end");
}

std::string_view WithoutBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool ParseFiniteReal(std::string_view field, double& value, const char*& fault) {
    fault = "not a finite number";
    field = WithoutBlanks(field);
    // from_chars takes a '-' but not a '+'.
    if (field.size() > 1 && field[0] == '+' && field[1] != '-' && field[1] != '+') field.remove_prefix(1);
    if (field.empty()) return false;
    double parsed = 0.0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), parsed);
    // The whole field: "195.08\0garbage" must not read as 195.08.
    if (end != field.data() + field.size()) return false;
    // 1e400 and 1e-400 are numbers, but none that a double holds; nor are the
    // values below the smallest normal double, held with fewer digits.
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && parsed != 0.0 && std::fabs(parsed) < DBL_MIN)) {
        fault = "out of the range of numbers that can be computed with";
        return false;
    }
    if (ec != std::errc() || !std::isfinite(parsed)) return false;
    value = parsed;
    fault = nullptr;
    return true;
}

}  // namespace fileio
