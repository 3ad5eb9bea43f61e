// Runs morvex-cli's commands in the test process and keeps what they said.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/find_command.h"
#include "cli/ref_command.h"

namespace cli_test {

// The exit status and both output streams of one command.
struct CliRun {
    int status;
    std::string out, err;
};

inline CliRun find(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = runFindCommand(args, out, err);
    return {status, out.str(), err.str()};
}

inline CliRun ref(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = runRefCommand(args, in, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace cli_test
