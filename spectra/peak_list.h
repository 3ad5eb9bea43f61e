// Peak lists: one measured mass per line, the first field; intensities and notes
// may follow. Blank lines and lines starting with '#' are skipped. morvex-cli's
// --peaks and the window's peak-list annotation read them.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace spectra {

// The masses of the list at path, in file order. A file that cannot be opened or
// read to its end, a line that is too long or a first field that is not a mass
// above 0 throws fileio::Problem: a line's fault names the file and the line
// ("list.txt line 3: abc: not a finite number", where "list.txt line 3"), a whole
// file's names the file ("list.txt: cannot be opened", where "list.txt").
std::vector<double> ReadPeakList(const std::string& path);
// The same from a stream; name ("standard input") stands for it in the messages.
std::vector<double> ReadPeakStream(std::istream& in, const std::string& name);

}  // namespace spectra
