// Saving a file so that it is either replaced whole or left as it was: the text is
// written to a temporary file in the same folder, flushed to the disk, and renamed
// over the target. A full disk, a read-only folder or a crash mid-write leave the
// old file intact.
#pragma once

#include <string>

namespace fileio {

// Returns "" on success, else the reason in words for the user, naming the file.
std::string WriteFileAtomically(const std::string& path, const std::string& contents);

}  // namespace fileio
