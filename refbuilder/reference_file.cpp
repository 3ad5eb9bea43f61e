#include "refbuilder/reference_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <system_error>

namespace refbuilder {

void sortReferenceValues(std::vector<double>& values) { std::stable_sort(values.begin(), values.end()); }

std::string formatReferenceValue(double value) {
    // to_chars with six fixed decimals gives the digits printf's "%f" gives, but
    // never a locale's decimal comma.
    char buffer[400];  // enough for any finite double in fixed notation
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

std::string formatReferenceFile(std::span<const double> values) {
    std::string text;
    for (double value : values) {
        text += formatReferenceValue(value);
        text += '\n';
    }
    return text;
}

std::string ReferenceFileError::message() const {
    return "The reference file \"" + path + "\" could not be written: " + reason + ".";
}

namespace {

std::string systemReason(int error) { return std::error_code(error, std::generic_category()).message(); }

// A temporary file next to target, created exclusively so that two saves never
// share one; its mode follows the umask like any new file.
int createTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& temporary) {
    static std::atomic<unsigned> sequence{0};
    const std::filesystem::path directory = target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = "." + target.filename().string() + "." + std::to_string(getpid()) + "." +
                                 std::to_string(sequence++) + ".tmp";
        temporary = directory.empty() ? std::filesystem::path(name) : directory / name;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Replacing a link would turn it into a plain file; the file it points to is the
// one the user chose.
std::filesystem::path resolveLink(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path : resolved;
}

// Makes the rename itself survive a crash; a failure here loses nothing already
// written, so it is not reported.
void syncDirectoryOf(const std::filesystem::path& file) {
    const std::filesystem::path directory = file.parent_path().empty() ? "." : file.parent_path();
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

}  // namespace refbuilder

std::optional<refbuilder::ReferenceFileError> WriteReferenceFile(const std::filesystem::path& path,
                                                                 std::span<const double> values) {
    using namespace refbuilder;
    const std::filesystem::path target = resolveLink(path);
    const auto failure = [&](int error) {
        return std::optional<ReferenceFileError>(ReferenceFileError{path.string(), systemReason(error)});
    };

    std::filesystem::path temporary;
    const int fd = createTemporaryBeside(target, temporary);
    if (fd < 0) return failure(errno);

    // A replaced file keeps its permissions.
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        (void)::fchmod(fd, existing.st_mode & 07777);

    int error = 0;
    if (!writeAll(fd, formatReferenceFile(values)) || ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return failure(error);
    }
    syncDirectoryOf(target);
    return std::nullopt;
}
