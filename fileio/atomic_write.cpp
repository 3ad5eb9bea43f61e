#include "fileio/atomic_write.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileio {

namespace {

namespace fs = std::filesystem;

// A link is replaced by the file it points to; renaming over the link itself would
// turn it into a plain file and leave the file the user chose unchanged.
fs::path resolveLink(const fs::path& path) {
    std::error_code error;
    if (!fs::is_symlink(path, error)) return path;
    const fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path : resolved;
}

// A temporary file beside target, created exclusively so that two saves never
// share one; its mode follows the umask like any new file.
int createTemporaryBeside(const fs::path& target, fs::path& temporary) {
    static std::atomic<unsigned> sequence{0};
    const fs::path folder = target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = "." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                                 std::to_string(sequence++) + ".tmp";
        temporary = folder.empty() ? fs::path(name) : folder / name;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes the rename itself survive a crash; a failure here loses nothing already
// written, so it is not reported.
void syncFolderOf(const fs::path& file) {
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

int ReplaceFileWhole(const fs::path& path, std::string_view contents) {
    if (path.empty()) return ENOENT;
    const fs::path target = resolveLink(path);
    std::error_code ec;
    // Checked first so that no temporary file is made for a save that cannot end
    // in a rename.
    if (fs::is_directory(target, ec)) return EISDIR;
    // A file the user may not write stays as it is, as it would with a plain write:
    // the rename below needs only the folder's permission.
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) return errno;

    fs::path temporary;
    const int fd = createTemporaryBeside(target, temporary);
    if (fd < 0) return errno;

    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        (void)::fchmod(fd, existing.st_mode & 07777);

    int error = 0;
    if (!writeAll(fd, contents) || ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return error;
    }
    syncFolderOf(target);
    return 0;
}

std::string WriteFileAtomically(const std::string& path, const std::string& contents) {
    if (path.empty()) return "No file name was given.";
    const int error = ReplaceFileWhole(path, contents);
    if (error == 0) return {};
    if (error == EISDIR) return "Could not save \"" + path + "\": it is a folder.";
    return "Could not save \"" + path + "\": " + std::strerror(error) + ".";
}

}  // namespace fileio
