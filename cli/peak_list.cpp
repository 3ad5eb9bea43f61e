#include "cli/peak_list.h"

#include <fstream>

#include "cli/input_error.h"
#include "cli/number_text.h"
#include "fileio/peak_lines.h"

namespace cli {

std::vector<double> readPeakList(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw InputError{"--peaks " + path + ": cannot be opened"};
    std::vector<double> masses;
    try {
        // The first field is the mass; intensities and other columns may follow.
        fileio::ReadPeakLines(in, path, [&](int number, fileio::PeakLineFields fields) {
            masses.push_back(readMeasuredMass(fileio::PeakLineWhere(path, number), std::string(fields[0])));
        });
    } catch (const fileio::PeakFileError& e) {
        // A read that failed part-way would search only the first peaks of the list.
        throw InputError{e.line > 0 ? e.what() : "--peaks " + path + ": " + e.reason};
    }
    return masses;
}

}  // namespace cli
