// The manual page and the bash completion written from morvex-cli's option
// declarations: every option the parser takes is in them, and the completion
// offers what a user at a bash prompt expects.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "cli/command_docs.h"
#include "tests/test_helpers.h"

namespace {

using test_helpers::ReadFile;

std::string roffName(const std::string& name) {
    std::string out;
    for (char c : name) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

TEST(CliManualPage, ListsEveryOptionOfEveryCommandAndEveryExitStatus) {
    const cli::CommandSet set;
    const std::string page = cli::ManPage(ReadFile(MORVEX_SOURCE_DIR "/packaging/morvex-cli.1.in"), set.commands(), "9.99");
    EXPECT_EQ(page.find('@'), std::string::npos) << "a marker left in the page";
    EXPECT_NE(page.find("\"Morvex 9.99\""), std::string::npos);
    for (const cli::CommandLine* command : set.commands()) {
        SCOPED_TRACE(command->command());
        EXPECT_NE(page.find(".SS morvex-cli " + command->command() + "\n" + command->summary().substr(0, 20)),
                  std::string::npos);
        for (const cli::OptionInfo& option : command->options()) {
            if (option.operand) continue;
            for (const std::string& name : option.names)
                EXPECT_NE(page.find("\\fB" + roffName(name) + "\\fR"), std::string::npos) << name;
        }
        for (const cli::ExitStatus& status : command->exitStatuses())
            EXPECT_NE(page.find(".TP\n.B " + std::to_string(status.code) + "\n"), std::string::npos) << status.code;
    }
    // A status that only some commands have says which.
    EXPECT_NE(page.find(".B 130\ninterrupted"), std::string::npos);
    EXPECT_NE(page.find("printed (find, annotate)\n"), std::string::npos);
    EXPECT_NE(page.find("the others are printed (annotate)\n"), std::string::npos);
}

class CliCompletion : public ScratchFolder {
protected:
    // What the completion offers for the words typed so far (the last one being
    // completed), sorted, as bash would list them.
    std::set<std::string> offered(const std::string& typed) {
        const std::string script = write("morvex-cli.bash", cli::BashCompletion(set.commands()));
        const std::string driver = write("drive.sh", "source " + script +
                                                         "\nread -r -a COMP_WORDS <<<\"$1\"\n"
                                                         "[[ $1 == *' ' ]] && COMP_WORDS+=('')\n"
                                                         "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                                                         "cd \"$2\" && _morvex_cli\n"
                                                         "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
        const std::string command = "bash " + driver + " '" + typed + "' " + folder.string();
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        std::array<char, 4096> buffer;
        for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
        EXPECT_EQ(pclose(pipe), 0) << typed;
        std::set<std::string> words;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) words.insert(line);
        return words;
    }

    std::set<std::string> longNames(const std::string& commandName) const {
        std::set<std::string> names;
        for (const cli::CommandLine* command : set.commands())
            if (command->command() == commandName)
                for (const cli::OptionInfo& option : command->options())
                    if (!option.operand && option.names.back().rfind("--", 0) == 0) names.insert(option.names.back());
        return names;
    }

    cli::CommandSet set;
};

TEST_F(CliCompletion, OffersCommandsOptionsChoicesAndFiles) {
    write("set.csv", "Carbon,4,12.000000,0,-1\n");
    write("peaks.txt", "195.08765\n");
    using Words = std::set<std::string>;
    struct Case {
        const char* typed;  // a trailing blank: a new word is being completed
        Words want;
    } cases[] = {
        {"morvex-cli ", {"find", "annotate", "explain", "ref", "--help", "--version"}},
        {"morvex-cli annotate --format ", {"csv", "tsv", "mztab"}},
        {"morvex-cli f", {"find"}},
        {"morvex-cli ref --mode e", {"esi+", "esi-"}},
        {"morvex-cli ref --mode = r", {"rad+", "rad-"}},  // --mode=r, as bash splits it
        {"morvex-cli find -e s", {"set.csv"}},
        {"morvex-cli find --elements = s", {"set.csv"}},
        {"morvex-cli find --peaks p", {"peaks.txt"}},
        {"morvex-cli find --ppm ", {}},
        {"morvex-cli ref --mode neutral ", {"peaks.txt", "set.csv", "drive.sh", "morvex-cli.bash"}},
        {"morvex-cli find --ma", {"--mass", "--mass-accuracy", "--max-dbe", "--max-hits"}},
        {"morvex-cli explain --ms", {"--msms"}},
        {"morvex-cli find --msms p", {"peaks.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(offered(c.typed), c.want);
    }
}

TEST_F(CliCompletion, OffersEveryLongOptionTheParserTakes) {
    for (const char* command : {"find", "explain", "ref"}) {
        SCOPED_TRACE(command);
        std::set<std::string> longOffered;
        for (const std::string& word : offered(std::string("morvex-cli ") + command + " --"))
            longOffered.insert(word);
        EXPECT_EQ(longOffered, longNames(command));
        EXPECT_FALSE(longNames(command).empty());
    }
}

}  // namespace
