// Where a command's rows go: standard output as they come, or a file that is
// replaced whole once everything is written.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "fileio/atomic_write.h"

namespace cli {

// Where the hits go: standard output as they come, or a file that is replaced
// whole once everything is written. A full disk or a closed pipe is said, not
// passed over as success.
class HitOutput {
public:
    // Throws fileio::Problem when the file cannot be written at all. `command`
    // ("morvex-cli find") begins the message that says a write failed.
    HitOutput(std::ostream& out, std::ostream& err, const std::string& path, std::string command = "morvex-cli find");
    bool write(std::string_view text);
    // The end of the output: flushed, or the file put in place.
    bool finish();

private:
    bool failed();
    std::ostream& out_;
    std::ostream& err_;
    std::string path_;
    std::string command_;
    std::unique_ptr<fileio::WholeFileWriter> file_;
    bool reported_ = false;
};

}  // namespace cli
