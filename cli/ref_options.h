// The command line of `morvex-cli ref`: the ion mode and the input file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "refbuilder/formula_text.h"

namespace cli {

struct RefOptions {
    std::optional<refbuilder::IonMode> mode;
    std::optional<std::string> file;  // none or "-": standard input
    bool help = false;
};

// Parses args (the words after "ref") into options; on a usage fault returns false
// with the fault, in words for the user, in problem.
bool parseRefOptions(const std::vector<std::string>& args, RefOptions& options, std::string& problem);

// The usage text of `ref`, with an example, for --help.
const char* refCommandHelp();

}  // namespace cli
