#include "spectra/peak_list.h"

#include <fstream>

#include "fileio/number_text.h"
#include "fileio/peak_lines.h"
#include "fileio/problem.h"

namespace spectra {

using fileio::Problem;

std::vector<double> ReadPeakList(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw Problem{path + ": cannot be opened", path};
    return ReadPeakStream(in, path);
}

std::vector<double> ReadPeakStream(std::istream& in, const std::string& name) {
    std::vector<double> masses;
    // The first field is the mass; intensities and other columns may follow. A
    // read that fails part-way is refused: it would search only the first peaks.
    fileio::ReadPeakLines(in, name, [&](std::size_t number, fileio::PeakLineFields fields) {
        masses.push_back(fileio::ReadMeasuredMass(fileio::PeakLineWhere(name, number), std::string(fields[0])));
    });
    return masses;
}

}  // namespace spectra
