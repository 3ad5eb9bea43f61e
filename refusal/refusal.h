// The one shape in which the core refuses what the user gave: a setting, a
// combination of settings, a table row, a file or a line of it, an option of
// morvex-cli. A function that may refuse returns it as an optional (or a result
// holds one), and a reader of a file throws it; the window, morvex-cli and the
// Python module show `what` as it is.
#pragma once

#include <cstddef>
#include <string>

namespace refusal {

struct Refusal {
    // The whole sentence for the user; it names the place in its own words.
    std::string what;
    // The place alone, for a caller that points at it: a file's path ("set.csv"),
    // a line of it ("set.csv line 3"), an element's name, a setting ("ppm") or an
    // option ("--ppm"); empty when the fault is the whole input's.
    std::string where = {};
    // For a file: its path (or the name its messages give it, "standard input"),
    // and the line at fault, from 1; 0 when the fault is the whole file's.
    std::string path = {};
    std::size_t line = 0;
};

// A line of a file that cannot be used: "<path> line <n>: <reason>".
inline Refusal AtLine(const std::string& path, std::size_t line, const std::string& reason) {
    const std::string where = path + " line " + std::to_string(line);
    return Refusal{where + ": " + reason, where, path, line};
}

// A whole file that cannot be used: "<path>: <reason>".
inline Refusal OfFile(const std::string& path, const std::string& reason) {
    return Refusal{path + ": " + reason, path, path, 0};
}

}  // namespace refusal
