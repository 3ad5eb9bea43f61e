// Morvex: the molecular formula calculator's desktop program.
#include <cstdio>
#include <cstring>

#include "morvex_version.h"
#include "gui/app/shell/startup.h"
#include "query/allocator_arenas.h"

namespace {

// --version and --help answer without a display; every other argument is Qt's.
// Returns the exit status, or -1 when the program is to start.
int answerInfoOption(int argc, char** argv) {
    if (argc != 2) return -1;
    const char* text = nullptr;
    if (std::strcmp(argv[1], "--version") == 0) {
        text = "morvex " MORVEX_VERSION_TEXT "\n";
    } else if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        text = "Usage: morvex [FILE...] | --version | --help\n"
               "Morvex, the molecular formula calculator for mass spectrometry: a desktop\n"
               "program; everything is set in its windows. A FILE ending in .csv is loaded\n"
               "as an element set, any other as the measured spectrum. For batch work see\n"
               "morvex-cli.\n";
    } else {
        return -1;
    }
    const bool written = std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0;
    if (!written) std::fputs("morvex: could not write to standard output\n", stderr);
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    query::BoundAllocatorArenas();
    const int answered = answerInfoOption(argc, argv);
    if (answered >= 0) return answered;
    return MorvexMain(argc, argv);
}
