#include "cli/ref_options.h"

#include <sstream>
#include <string_view>

#include "refbuilder/ion_modes.h"

namespace cli {

namespace {

std::string buildHelp() {
    std::ostringstream text;
    text << "morvex-cli ref --mode " << refbuilder::ionModeNameList() << " [FILE|-]\n"
         << "  Prints the reference file for the formulas in FILE, or in standard input when\n"
         << "  FILE is \"-\" or left out: the m/z of each formula, sorted ascending, one per\n"
         << "  line with six decimals. One formula per input line, as comma-separated items\n"
         << "  with their counts: C6,H12,O6  Na1,Cl1  13C1,C5,H12,O6; CHARGE2 anywhere in a\n"
         << "  line sets the charge z (default 1). A last empty line is ignored.\n"
         << "  Modes:\n";
    for (const refbuilder::IonModeName& option : refbuilder::ionModeNames()) {
        text << "    " << option.name << std::string(10 - option.name.size(), ' ') << option.meaning << '\n';
    }
    text << "  Example:\n"
         << "    printf 'C6,H12,O6\\nC2,H6,O1\\nNa1,Cl1\\n' | morvex-cli ref --mode esi+ > cal.ref\n";
    return text.str();
}

}  // namespace

bool parseRefOptions(const std::vector<std::string>& args, RefOptions& options, std::string& problem) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            options.help = true;
            return true;
        }
        std::optional<std::string> modeValue;
        if (arg == "--mode") {
            if (i + 1 == args.size()) {
                problem = "--mode needs a value: " + refbuilder::ionModeNameList();
                return false;
            }
            modeValue = args[++i];
        } else if (arg.starts_with("--mode=")) {
            modeValue = arg.substr(7);
        }
        if (modeValue) {
            if (options.mode) {
                problem = "--mode is given more than once";
                return false;
            }
            options.mode = refbuilder::ionModeNamed(*modeValue);
            if (!options.mode) {
                problem = "unknown mode \"" + *modeValue + "\"; use one of " + refbuilder::ionModeNameList();
                return false;
            }
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-') {
            problem = "unknown option \"" + arg + "\"";
            return false;
        }
        if (options.file) {
            problem = "more than one input file (\"" + *options.file + "\" and \"" + arg + "\")";
            return false;
        }
        options.file = arg;
    }
    if (!options.mode) {
        problem = "--mode is required: " + refbuilder::ionModeNameList();
        return false;
    }
    return true;
}

const char* refCommandHelp() {
    static const std::string help = buildHelp();
    return help.c_str();
}

}  // namespace cli
