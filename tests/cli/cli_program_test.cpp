// The morvex-cli program itself, run as a script runs it: --version, --help and
// their exit statuses when the output cannot be written.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "morvex_version.h"
#include "tests/test_helpers.h"

namespace {

struct ProgramRun {
    int status;
    std::string out;
};

// Runs morvex-cli with the words of args (no shell quoting needed in these) and
// standard output to redirect, or to a pipe when it is empty.
ProgramRun runShell(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

ProgramRun runCli(const std::string& args, const std::string& redirect = "") {
    return runShell(std::string(MORVEX_CLI) + " " + args + " 2>/dev/null" + redirect);
}

TEST(CliProgram, VersionIsTheProjectVersion) {
    const ProgramRun run = runCli("--version");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string("morvex-cli ") + kMorvexVersion + "\n");
}

TEST(CliProgram, StatusesOfHelpAndVersion) {
    struct Case {
        const char* args;
        const char* redirect;
        int status;
    } cases[] = {
        {"--help", "", 0},
        {"find --help", "", 0},
        {"ref -h", "", 0},
        {"", "", 2},
        {"frobnicate", "", 2},
        {"help find", "", 0},
        {"help ref", "", 0},
        {"help annotate", "", 0},
        {"help frobnicate", "", 2},
        {"-V", "", 0},
        // /dev/full: every write fails, as on a full disk.
        {"--help", " >/dev/full", 1},
        {"--version", " >/dev/full", 1},
        {"find --help", " >/dev/full", 1},
        {"ref --help", " >/dev/full", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.args) + c.redirect);
        EXPECT_EQ(runCli(c.args, c.redirect).status, c.status);
    }
}

// The spellings people try give the same text as the documented ones.
TEST(CliProgram, HelpOfACommandAndTheShortVersion) {
    EXPECT_EQ(runCli("help find").out, runCli("find --help").out);
    EXPECT_EQ(runCli("help ref").out, runCli("ref --help").out);
    EXPECT_EQ(runCli("help annotate").out, runCli("annotate --help").out);
    EXPECT_EQ(runCli("-V").out, runCli("--version").out);
}

// Standard input as a script pipes it in; stderr is no terminal here, so a find
// writes nothing there, with or without --quiet.
TEST(CliProgram, PeaksFromAPipeAndNoProgressWithoutATerminal) {
    const std::string set = std::string(MORVEX_SOURCE_DIR) + "/tests/data/chno_exact.csv";
    const std::string golden = std::string(MORVEX_SOURCE_DIR) + "/tests/data/find_195_08765.golden.csv";
    for (const char* quiet : {"", " --quiet"}) {
        const ProgramRun run = runShell("printf '195.08765\\n' | " + std::string(MORVEX_CLI) + " find --elements " + set +
                                        " --peaks - --ppm 5 --charge 1" + quiet + " 2>&1");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, test_helpers::ReadFile(golden));
    }
}

}  // namespace
