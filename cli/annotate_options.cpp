#include "cli/annotate_options.h"

#include "fileio/problem.h"

namespace cli {

using fileio::Problem;

namespace {

constexpr const char* kSummary =
    "Every MS/MS spectrum with a precursor in files of spectra (mzML, mzXML, MGF, MSP, MassBank records) as one "
    "query: its precursor m/z, its fragment peaks and, in mzML and mzXML, the MS1 scan before it; the find's CSV "
    "with the columns Spectrum and Precursor m/z first, one block per spectrum in file order.";

constexpr const char* kExample =
    "  Examples:\n"
    "    morvex-cli annotate --elements chnops.csv --ppm 5 run.mzML\n"
    "    morvex-cli annotate --elements chnops.csv --ppm 5 --adduct '[M+Na]+' --top 3 library.msp\n"
    "  Without --adduct each spectrum is the protonated or deprotonated molecule by its\n"
    "  polarity ([M+H]+, [M-H]-, [M+2H]2+ at charge 2); without --sort the hits are\n"
    "  ranked by score and the first 5 of each spectrum are kept.\n";

}  // namespace

std::unique_ptr<CommandLine> AnnotateCommandLine(AnnotateOptions& o) {
    auto line = SearchCommandLine(o.find, "annotate", kSummary, SearchInput::Files);
    CommandLine& command = *line;
    command
        .operand("FILE...", "", "files of spectra: mzML, mzXML, MGF, MSP or MassBank records, told by their content",
                 [&o](const std::string& path) { o.files.push_back(path); })
        .repeatable()
        .files();
    command.flag("--progress", "show the progress line on standard error even when it is no terminal (a log)",
                 o.progress);
    command.details(kExample);
    command.exitStatus(3, "some spectra were skipped, each named on standard error; the others are printed");
    command.exitStatus(130, "interrupted (Ctrl+C): the rows found until then are printed");
    return line;
}

AnnotateOptions ParseAnnotateOptions(const std::vector<std::string>& args) {
    AnnotateOptions o;
    if (!AnnotateCommandLine(o)->parse(args)) {
        o.help = true;
        return o;
    }
    if (o.files.empty()) throw Problem{"no file of spectra: give one or more files after the options", "FILE"};
    // A whole run wants the best few of each spectrum, best first.
    if (o.find.request.top == 0) o.find.request.top = 5;
    if (o.find.request.sort == query::SortKey::None) o.find.request.sort = query::SortKey::Score;
    CheckSearchOptions(o.find, query::SpectraFrom::EachQuery);
    return o;
}

const char* AnnotateCommandHelp() {
    static const std::string help = [] {
        AnnotateOptions unused;
        return AnnotateCommandLine(unused)->help();
    }();
    return help.c_str();
}

}  // namespace cli
