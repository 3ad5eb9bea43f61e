#include "fileio/bounded_line.h"

namespace fileio {

bool ReadBoundedLine(std::istream& in, std::size_t limit, BoundedLine& line) {
    line.text.clear();
    line.tooLong = false;
    // One character more than the limit is kept, so that a line of exactly the limit
    // followed by "\r\n" is still seen whole once the "\r" is dropped.
    const std::size_t kept = limit + 1;
    std::size_t length = 0;
    bool any = false;
    char c = 0;
    while (in.get(c)) {
        any = true;
        if (c == '\n') break;
        if (length < kept) line.text.push_back(c);
        if (++length > kGiveUpAfter) {
            // No text file has such lines (a device or a binary file was chosen):
            // the read ends here, as a failed one, instead of going on for ever.
            in.setstate(std::ios::badbit);
            break;
        }
    }
    if (!any) return false;  // get() has set failbit and eofbit, as getline would
    if (in.eof() && !in.bad()) in.clear(std::ios::eofbit);  // a last line without "\n" was read
    if (length == line.text.size() && !line.text.empty() && line.text.back() == '\r') {
        line.text.pop_back();
        --length;
    }
    if (length > limit) {
        line.tooLong = true;
        line.text.resize(limit);
    }
    return true;
}

}  // namespace fileio
