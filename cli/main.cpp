// morvex-cli: the formula search and the reference file builder for batch work.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "cli/find_command.h"
#include "cli/find_options.h"
#include "cli/ref_command.h"
#include "cli/ref_options.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void onInterrupt(int) { interrupted = 1; }

void printHelp(std::ostream& out) {
    out << "morvex-cli: Morvex molecular formula calculator, for batch work\n\n"
        << cli::findCommandHelp() << '\n'
        << cli::refCommandHelp() << '\n'
        << "Bad input is reported as one line on standard error, with exit status 2.\n";
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printHelp(args.empty() ? std::cerr : std::cout);
        return args.empty() ? 2 : 0;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "find") {
        // Ctrl+C ends a long search with the hits found so far instead of losing them.
        std::signal(SIGINT, onInterrupt);
        return runFindCommand(rest, std::cout, std::cerr, [] { return interrupted != 0; });
    }
    if (args[0] == "ref") return runRefCommand(rest, std::cin, std::cout, std::cerr);
    std::cerr << "morvex-cli: unknown command \"" << args[0] << "\" (see morvex-cli --help)\n";
    return 2;
}
