// An input stream over a file descriptor that tells a failed read from the end of
// the input. The standard input stream of the C++ library cannot: a read error,
// a folder given as standard input or a closed descriptor all look like an empty
// input there, and a command would report success on nothing.
#pragma once

#include <istream>
#include <streambuf>

namespace fileio {

// Reads the descriptor with read(2); a failed read makes the stream bad (the
// reason stays in `error()`), the end of the input sets eof as usual. The
// descriptor is not closed.
class FdInputBuffer : public std::streambuf {
public:
    explicit FdInputBuffer(int fd) : fd_(fd) {}
    int error() const { return error_; }  // errno of the failed read, 0 when none failed

protected:
    int_type underflow() override;

private:
    int fd_;
    int error_ = 0;
    char buffer_[1 << 16];
};

}  // namespace fileio
