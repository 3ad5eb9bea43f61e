// Peak lists for `morvex-cli find --peaks`: one measured mass per line, the first
// field; intensities and notes may follow. Blank lines and lines starting with '#'
// are skipped.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace cli {

// The masses of the list at path, in file order. A file that cannot be opened or read
// to its end, a line that is too long or a first field that is not a mass above 0
// throws fileio::Problem naming the file and the line.
std::vector<double> ReadPeakList(const std::string& path);
// The same from a stream; name ("standard input") stands for it in the messages.
std::vector<double> ReadPeakStream(std::istream& in, const std::string& name);

}  // namespace cli
