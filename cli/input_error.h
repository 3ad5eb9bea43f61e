// The one error shape of morvex-cli's commands: a bad input, already in words for
// the user. The command prints it as one line on standard error and exits with 2.
#pragma once

#include <string>

namespace cli {

struct InputError {
    std::string message;
};

}  // namespace cli
