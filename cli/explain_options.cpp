#include "cli/explain_options.h"

#include "cli/input_files.h"
#include "cli/number_text.h"
#include "fileio/problem.h"
#include "search/search_limits.h"

namespace cli {

using fileio::Problem;

namespace {

constexpr const char* kSummary =
    "The fragmentation tree of one candidate formula for an MS/MS spectrum, as CSV: a line per explained peak, "
    "the precursor's first, with its m/z, intensity, fragment formula, error in ppm and the loss from its parent; "
    "a first line starting with # gives the tree's MS/MS Score, Explained Peaks and Explained Intensity.";

constexpr const char* kExample =
    "  Example:\n"
    "    morvex-cli explain --elements chnops.csv --formula C10H9N3O --adduct '[M+H]+' --msms ms2.txt\n";

}  // namespace

std::unique_ptr<CommandLine> ExplainCommandLine(ExplainOptions& o) {
    auto line = std::make_unique<CommandLine>("explain", kSummary);
    CommandLine& command = *line;
    command.value("-e,--elements", "SET.csv", "element set written by File > Save: the masses and valences of the atoms",
                  TextValue(o.elementFile))
        .required()
        .files();
    command.value("-f,--formula", "F", "the candidate: the neutral molecule with --adduct, else the ion itself (C10H9N3O)",
                  TextValue(o.formula))
        .required();
    command.value("--adduct", "ION", "the ion the precursor is of the molecule, for example [M+H]+ or [M-H]-",
                  [&o](const std::string& name, const std::string& text) { o.adduct = ReadAdductOption(name, text); });
    command.value("-z,--charge", "Z",
                  "the precursor's signed charge when the formula is the ion itself, -" + WholeText(search::kMaxCharge) +
                      " to " + WholeText(search::kMaxCharge),
                  [&o, read = WholeNumberIn(-search::kMaxCharge, search::kMaxCharge, o.charge)](
                      const std::string& name, const std::string& text) {
                      read(name, text);
                      o.chargeGiven = true;
                  });
    command
        .value("--msms", "FILE", "MS/MS spectrum of the precursor (m/z intensity lines)",
               [&o](const std::string&, const std::string& path) { o.msms = ReadSpectrumOption("--msms", path); })
        .required()
        .files();
    command.details(kExample);
    return line;
}

ExplainOptions ParseExplainOptions(const std::vector<std::string>& args) {
    ExplainOptions o;
    if (!ExplainCommandLine(o)->parse(args)) {
        o.help = true;
        return o;
    }
    if (o.adduct && o.chargeGiven)
        throw Problem{"--adduct and --charge together: the adduct carries the charge; leave out --charge", "--charge"};
    if (!o.adduct && o.charge == 0)
        throw Problem{"the precursor is an ion: give --adduct ION, or --charge Z when the formula is the ion itself",
                      "--adduct"};
    return o;
}

const char* ExplainCommandHelp() {
    static const std::string help = [] {
        ExplainOptions unused;
        return ExplainCommandLine(unused)->help();
    }();
    return help.c_str();
}

}  // namespace cli
