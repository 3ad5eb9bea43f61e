#include "cli/peak_list.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "cli/input_error.h"
#include "fileio/bounded_line.h"

namespace cli {

namespace {

// The number text stands for, or why it is refused, in words for the user.
struct ParsedReal {
    double value = 0.0;
    const char* fault = nullptr;
};

ParsedReal parseReal(const std::string& text) {
    if (text.empty()) return {0.0, "not a finite number"};
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (*end != '\0') return {0.0, "not a finite number"};
    // 1e400 and 1e-400 are numbers, but none that a double holds.
    if (errno == ERANGE) return {0.0, "out of the range of numbers that can be computed with"};
    if (!std::isfinite(value)) return {0.0, "not a finite number"};
    return {value, nullptr};
}

// A peak list line holds a mass and perhaps an intensity and a note; a longer line
// is refused without being held whole.
constexpr std::size_t kMaxPeakLineLength = 4096;

}  // namespace

double realOption(const std::string& option, const std::string& text) {
    const ParsedReal parsed = parseReal(text);
    if (parsed.fault) throw InputError{option + " " + text + ": " + parsed.fault};
    return parsed.value;
}

double measuredMass(const std::string& where, const std::string& text) {
    const double mass = realOption(where, text);
    if (!(mass > 0.0)) throw InputError{where + " " + text + ": a measured mass must be above 0"};
    return mass;
}

std::vector<double> readPeakList(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw InputError{"--peaks " + path + ": cannot be opened"};
    std::vector<double> masses;
    fileio::BoundedLine bounded;
    for (int number = 1; fileio::ReadBoundedLine(in, kMaxPeakLineLength, bounded); ++number) {
        const std::string where = path + " line " + std::to_string(number) + ":";
        if (bounded.tooLong)
            throw InputError{where + " longer than " + std::to_string(kMaxPeakLineLength) + " characters"};
        const std::string& line = bounded.text;
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        // The first field is the mass; intensities and other columns may follow.
        std::string field = line.substr(start, line.find_first_of(" \t,;", start) - start);
        masses.push_back(measuredMass(where, field));
    }
    // A read that failed part-way would search only the first peaks of the list.
    if (in.bad()) throw InputError{"--peaks " + path + ": could not be read to its end"};
    return masses;
}

}  // namespace cli
