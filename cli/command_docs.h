// The manual page's option lists and the bash completion of morvex-cli, written
// from the commands' own option declarations, so that neither can fall behind
// --help. Built into the package by cli/morvex_cli_docs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace cli {

// The commands of morvex-cli, as find and ref declare them. The options they
// store into are not used.
struct Commands;
class CommandSet {
public:
    CommandSet();
    ~CommandSet();
    const std::vector<const CommandLine*>& commands() const;

private:
    std::unique_ptr<Commands> commands_;
    std::vector<const CommandLine*> list_;
};

// A bash completion script for morvex-cli: command names, each command's options,
// the choices of an option that has them, file names where a file is asked for.
std::string BashCompletion(const std::vector<const CommandLine*>& commands);

// The manual page text (roff) of template with these lines replaced:
// "@SYNOPSIS@" by each command's synopsis, "@SUMMARY name@" and "@OPTIONS name@"
// by what command name does and its option list, "@EXIT STATUS@" by the exit statuses of all commands, and
// "@VERSION@" anywhere by version.
std::string ManPage(const std::string& templateText, const std::vector<const CommandLine*>& commands,
                    const std::string& version);

}  // namespace cli
