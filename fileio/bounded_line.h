// Reading text files line by line without holding more than a bounded part of any
// line: a file with no line end (a binary file, a device chosen by mistake) must
// end in a refused line, not in the memory running out.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace fileio {

struct BoundedLine {
    std::string text;      // the line without its "\n" or "\r\n"; at most the limit's characters
    bool tooLong = false;  // the line was longer than the limit; text holds its start
};

// A line longer than this ends the whole read: the stream is marked bad (a failed
// read), so that an endless input such as /dev/zero is refused, not read for ever.
inline constexpr std::size_t kGiveUpAfter = std::size_t{16} << 20;

// Reads the next line of in, to its end, keeping at most limit characters of it.
// Returns false, with the stream's failbit set as std::getline sets it, when no
// line is left; a last line without a line end is still a line.
bool ReadBoundedLine(std::istream& in, std::size_t limit, BoundedLine& line);

}  // namespace fileio
