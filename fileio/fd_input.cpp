#include "fileio/fd_input.h"

#include <cerrno>
#include <ios>
#include <system_error>

#include <unistd.h>

namespace fileio {

FdInputBuffer::int_type FdInputBuffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_, sizeof buffer_);
        if (got > 0) {
            setg(buffer_, buffer_, buffer_ + got);
            return traits_type::to_int_type(*gptr());
        }
        if (got == 0) return traits_type::eof();
        if (errno == EINTR) continue;
        error_ = errno;
        // The istream that reads through this buffer catches the exception and
        // sets badbit, the standard way for a buffer to report a failed read.
        throw std::ios_base::failure("read failed", std::error_code(error_, std::generic_category()));
    }
}

}  // namespace fileio
