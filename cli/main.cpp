// morvex-cli: the formula search and the reference file builder for batch work.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/annotate_command.h"
#include "cli/annotate_options.h"
#include "cli/command_line.h"
#include "cli/explain_command.h"
#include "cli/explain_options.h"
#include "cli/find_command.h"
#include "cli/find_options.h"
#include "cli/ref_command.h"
#include "cli/ref_options.h"
#include "fileio/fd_input.h"
#include "fileio/shown_text.h"
#include "morvex_version.h"
#include "query/allocator_arenas.h"

namespace {

// The signal that asked the find to stop: SIGINT (Ctrl+C), SIGTERM (a batch
// scheduler's stop) or SIGHUP (the terminal closed); 0 while none has.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int signal) {
    if (stopSignal == 0) stopSignal = signal;
}

std::string helpText() {
    return std::string("morvex-cli: Morvex molecular formula calculator, for batch work\n\n") +
           "morvex-cli --version (-V)\n  prints the version\n\nmorvex-cli help COMMAND\n  prints the help of find, annotate, explain or ref\n\n" +
           cli::FindCommandHelp() + '\n' + cli::AnnotateCommandHelp() + '\n' + cli::ExplainCommandHelp() + '\n' + cli::RefCommandHelp() +
           '\n' + "Bad input is reported as one line on standard error, with exit status 2.\n";
}

}  // namespace

int main(int argc, char** argv) {
    query::BoundAllocatorArenas();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << helpText();
        return 2;
    }
    // "help find" is "find --help".
    if (args[0] == "help" && args.size() == 2 &&
        (args[1] == "find" || args[1] == "annotate" || args[1] == "explain" || args[1] == "ref"))
        return cli::PrintText(std::cout, std::cerr, "morvex-cli " + args[1],
                              args[1] == "find"       ? cli::FindCommandHelp()
                              : args[1] == "annotate" ? cli::AnnotateCommandHelp()
                              : args[1] == "explain"  ? cli::ExplainCommandHelp()
                                                      : cli::RefCommandHelp());
    if (args[0] == "--help" || args[0] == "-h" || (args[0] == "help" && args.size() == 1))
        return cli::PrintText(std::cout, std::cerr, "morvex-cli", helpText());
    if (args[0] == "help") {
        std::cerr << "morvex-cli: no command \"" << fileio::ShownText(args[1]) << "\" to help with; the commands are find, annotate, explain and ref\n";
        return 2;
    }
    if (args[0] == "--version" || args[0] == "-V")
        return cli::PrintText(std::cout, std::cerr, "morvex-cli", std::string("morvex-cli ") + kMorvexVersion + '\n');
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    // std::cin reads a closed descriptor, a folder or a failed read as an empty
    // input; this stream reports them.
    fileio::FdInputBuffer stdinBuffer(STDIN_FILENO);
    std::istream in(&stdinBuffer);
    if (args[0] == "find") {
        // Each ends a long search with the hits found so far, in whole lines,
        // instead of losing them or cutting a row in two; the status tells
        // which, as a shell tells a program the signal ended (128 + its number).
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, onStopSignal);
        const int status = RunFindCommand(rest, &in, std::cout, std::cerr, [] { return stopSignal != 0; },
                                          ::isatty(STDERR_FILENO) == 1);
        return status == 128 + SIGINT && stopSignal != 0 ? 128 + stopSignal : status;
    }
    if (args[0] == "explain") return RunExplainCommand(rest, std::cout, std::cerr);
    if (args[0] == "annotate") {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, onStopSignal);
        const int status = RunAnnotateCommand(rest, std::cout, std::cerr, [] { return stopSignal != 0; },
                                              ::isatty(STDERR_FILENO) == 1);
        return status == 130 && stopSignal != 0 ? 128 + stopSignal : status;
    }
    if (args[0] == "ref") return RunRefCommand(rest, in, std::cout, std::cerr);
    std::cerr << "morvex-cli: unknown command \"" << fileio::ShownText(args[0]) << "\" (see morvex-cli --help)\n";
    return 2;
}
