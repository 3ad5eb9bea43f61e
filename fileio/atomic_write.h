// Saving a file so that it is either replaced whole or left as it was: the text is
// written to a temporary file in the same folder, flushed to the disk, and renamed
// over the target. A full disk, a read-only folder or a crash mid-write leave the
// old file intact. The element table files and the reference files both save
// through here.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace fileio {

// Replaces the file at path by contents. A link is followed: the file it points to
// is replaced and the link stays. A replaced file keeps its permissions; a new one
// gets the usual ones (the umask applies). Returns 0, or the system's error number
// of the step that failed; then the old file is as it was and the temporary file
// is removed.
int ReplaceFileWhole(const std::filesystem::path& path, std::string_view contents);

// The same, with the outcome in words for the user: "" on success, else a sentence
// naming the file and the reason.
std::string WriteFileAtomically(const std::string& path, const std::string& contents);

}  // namespace fileio
