// Reading text files line by line without holding more than a bounded part of any
// line: a file with no line end (a binary file, a device chosen by mistake) must
// end in a refused line, not in the memory running out. "\n", "\r\n" and a lone
// "\r" all end a line, so files from any system read alike, and a UTF-8
// byte-order mark before the first line is not part of it.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace fileio {

// One per stream: it counts the stream's lines, so that only the first may lose a
// byte-order mark.
struct BoundedLine {
    std::string text;          // the line without its line end; at most the limit's characters
    bool tooLong = false;      // the line was longer than the limit; text holds its start
    std::size_t number = 0;    // lines read so far, this one included
};

// A line longer than this ends the whole read: the stream is marked bad (a failed
// read), so that an endless input such as /dev/zero is refused, not read for ever.
inline constexpr std::size_t kGiveUpAfter = std::size_t{16} << 20;

// Reads the next line of in, to its end, keeping at most limit characters of it.
// Returns false, with the stream's failbit set as std::getline sets it, when no
// line is left; a last line without a line end is still a line.
bool ReadBoundedLine(std::istream& in, std::size_t limit, BoundedLine& line);

}  // namespace fileio
