#include "cli/ref_command.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "fileio/bounded_line.h"
#include "refbuilder/formula_text.h"
#include "refbuilder/reference_file.h"

namespace {

constexpr int kBadInput = 2;
constexpr std::string_view kPrefix = "morvex-cli ref: ";

struct ModeOption {
    std::string_view name;
    refbuilder::IonMode mode;
    std::string_view meaning;
};
// The builder's five buttons, by the names a script passes.
constexpr std::array<ModeOption, 5> kModes{{
    {"neutral", refbuilder::IonMode::Neutral, "neutral mass M"},
    {"esi+", refbuilder::IonMode::EsiPositive, "ESI positive, protonated ion (M + z(H - e)) / z"},
    {"esi-", refbuilder::IonMode::EsiNegative, "ESI negative, deprotonated ion (M - z(H - e)) / z"},
    {"rad+", refbuilder::IonMode::RadicalPositive, "radical positive, electrons removed (M - z e) / z"},
    {"rad-", refbuilder::IonMode::RadicalNegative, "radical negative, electrons added (M + z e) / z"},
}};

std::string modeNames() {
    std::string names;
    for (const ModeOption& option : kModes) {
        if (!names.empty()) names += '|';
        names += option.name;
    }
    return names;
}

std::string buildHelp() {
    std::ostringstream text;
    text << "morvex-cli ref --mode " << modeNames() << " [FILE|-]\n"
         << "  Prints the reference file for the formulas in FILE, or in standard input when\n"
         << "  FILE is \"-\" or left out: the m/z of each formula, sorted ascending, one per\n"
         << "  line with six decimals. One formula per input line, as comma-separated items\n"
         << "  with their counts: C6,H12,O6  Na1,Cl1  13C1,C5,H12,O6; CHARGE2 anywhere in a\n"
         << "  line sets the charge z (default 1). A last empty line is ignored.\n"
         << "  Modes:\n";
    for (const ModeOption& option : kModes) {
        text << "    " << option.name << std::string(10 - option.name.size(), ' ') << option.meaning << '\n';
    }
    text << "  Example:\n"
         << "    printf 'C6,H12,O6\\nC2,H6,O1\\nNa1,Cl1\\n' | morvex-cli ref --mode esi+ > cal.ref\n";
    return text.str();
}

struct RefOptions {
    std::optional<refbuilder::IonMode> mode;
    std::optional<std::string> file;  // none or "-": standard input
    bool help = false;
};

std::optional<refbuilder::IonMode> findMode(std::string_view name) {
    for (const ModeOption& option : kModes)
        if (option.name == name) return option.mode;
    return std::nullopt;
}

// Parses args into options; on a usage fault returns false with the fault in problem.
bool parseArgs(const std::vector<std::string>& args, RefOptions& options, std::string& problem) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            options.help = true;
            return true;
        }
        std::optional<std::string> modeValue;
        if (arg == "--mode") {
            if (i + 1 == args.size()) {
                problem = "--mode needs a value: " + modeNames();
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
            options.mode = findMode(*modeValue);
            if (!options.mode) {
                problem = "unknown mode \"" + *modeValue + "\"; use one of " + modeNames();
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
        problem = "--mode is required: " + modeNames();
        return false;
    }
    return true;
}

// All lines of in, without line ends ("\n" or "\r\n"). A line is kept up to one
// character beyond the longest a formula line may be, enough for the check to
// refuse it as too long, so no input can fill the memory with one line.
std::vector<std::string> readLines(std::istream& in) {
    std::vector<std::string> lines;
    fileio::BoundedLine line;
    while (fileio::ReadBoundedLine(in, refbuilder::kMaxLineLength + 1, line)) lines.push_back(std::move(line.text));
    return lines;
}

// Reads the lines of path; on failure returns false with the reason in problem.
bool readFileLines(const std::string& path, std::vector<std::string>& lines, std::string& problem) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        problem = "cannot read \"" + path + "\": it is a directory";
        return false;
    }
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        const int code = errno != 0 ? errno : ENOENT;
        problem = "cannot read \"" + path + "\": " + std::error_code(code, std::generic_category()).message();
        return false;
    }
    lines = readLines(file);
    if (file.bad()) {
        problem = "cannot read \"" + path + "\": a read error occurred";
        return false;
    }
    return true;
}

}  // namespace

const char* refCommandHelp() {
    static const std::string help = buildHelp();
    return help.c_str();
}

int runRefCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err) {
    RefOptions options;
    std::string problem;
    if (!parseArgs(args, options, problem)) {
        err << kPrefix << problem << " (see morvex-cli ref --help)\n";
        return kBadInput;
    }
    if (options.help) {
        out << refCommandHelp();
        return 0;
    }

    const bool fromStdin = !options.file || *options.file == "-";
    std::vector<std::string> lines;
    if (fromStdin) {
        lines = readLines(in);
        if (in.bad()) {
            err << kPrefix << "cannot read standard input\n";
            return kBadInput;
        }
    } else if (!readFileLines(*options.file, lines, problem)) {
        err << kPrefix << problem << '\n';
        return kBadInput;
    }

    refbuilder::FormulaListResult result = refbuilder::computeFormulaList(lines, *options.mode);
    if (!result.ok()) {
        const std::string source = fromStdin ? std::string("standard input") : "\"" + *options.file + "\"";
        err << kPrefix << refbuilder::formatLineErrors(result.errors, source) << '\n';
        return kBadInput;
    }
    refbuilder::sortReferenceValues(result.values);
    out << refbuilder::formatReferenceFile(result.values);
    out.flush();
    if (!out) {
        err << kPrefix << "cannot write the values to standard output\n";
        return 1;
    }
    return 0;
}
