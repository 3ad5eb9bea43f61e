#include "cli/find_options.h"

#include <sstream>

#include "cli/input_files.h"
#include "cli/number_text.h"
#include "cli/table_format.h"
#include "fileio/problem.h"
#include "search/search_limits.h"
#include "spectra/peak_list.h"

namespace cli {

using fileio::Problem;

namespace {

constexpr const char* kSummary =
    "Every elemental composition of the element set whose m/z lies within the tolerance of each measured mass, "
    "as CSV, newest hit first as the results table shows them.";

constexpr const char* kExample =
    "  Examples:\n"
    "    morvex-cli find --elements CHNO --mass 195.08765 --ppm 5 --charge 1\n"
    "  Bounds follow a symbol, as a Max or a Min and a Max; heavy isotopes in brackets:\n"
    "    morvex-cli find --elements 'CHNOP[4]S[2]Cl[0-2][13C][0-1]' --mass 300.1 --ppm 5 --adduct '[M+H]+'\n"
    "  An element set saved by File > Save (a name is a file when such a file exists):\n"
    "    morvex-cli find --elements chno.csv --mass 195.08765 --ppm 5 --charge 1\n"
    "  The neutral molecule behind an ion: the hits of both adducts, with the columns\n"
    "  Adduct, Neutral Formula and Neutral Mass; the counts are the molecule's:\n"
    "    morvex-cli find --elements chno.csv --mass 195.08765 --ppm 5 --adduct '[M+H]+' --adduct '[M+Na]+'\n"
    "  The Seven Golden Rules on each neutral molecule, a Rules column naming the\n"
    "  rules it fails; --only-plausible keeps only the hits that pass them all:\n"
    "    morvex-cli find --elements chnops.csv --mass 300.1 --ppm 5 --adduct '[M+H]+' --rules golden\n"
    "    morvex-cli find --elements chnops.csv --mass 300.1 --ppm 5 --adduct '[M+H]+' --only-plausible\n"
    "  Which hits are known molecules, with the names of the first three:\n"
    "    morvex-cli find --elements chno.csv --mass 195.08765 --ppm 5 --adduct '[M+H]+' --database hmdb\n"
    "  The candidates of a precursor ranked by how well each explains its MS/MS spectrum:\n"
    "    morvex-cli find --elements chnops.csv --mass 300.1 --ppm 5 --adduct '[M+H]+' --msms ms2.txt --sort score\n";


// Standard input for the option that reads "-"; a second such option is refused,
// since the first has read it to its end.
std::istream& takeStandardInput(FindOptions& o, const std::string& option) {
    if (!o.standardInputReader.empty())
        throw Problem{option + " -: standard input is read by " + o.standardInputReader + " - already; give one of "
                          "them a file",
                      option};
    o.standardInputReader = option;
    static std::istringstream none;
    return o.standardInput != nullptr ? *o.standardInput : none;
}

// The masses of --peaks FILE (- standard input). A fault of the whole list is
// told as the option's, a line's as the line's.
std::vector<double> readPeaks(FindOptions& o, const std::string& path) {
    const std::string name = path == "-" ? "standard input" : path;
    try {
        return path == "-" ? spectra::ReadPeakStream(takeStandardInput(o, "--peaks"), name) : spectra::ReadPeakList(path);
    } catch (fileio::Problem& problem) {
        if (problem.where == name) problem.what = "--peaks " + problem.what;
        throw;
    }
}
}  // namespace

const query::SettingNames kOptionNames = query::MakeSettingNames({
    {query::Setting::Charge, "--charge", "--charge"},
    {query::Setting::Adduct, "--adduct", "--adduct '[M+H]+'"},
    {query::Setting::Rules, "--rules", "--rules"},
    {query::Setting::OnlyPlausible, "--only-plausible", "--only-plausible"},
    {query::Setting::Spectrum, "--spectrum", "--spectrum FILE"},
    {query::Setting::MzTolerance, "--mz-tolerance", "--mz-tolerance"},
    {query::Setting::SortScore, "--sort score", "--sort score"},
    {query::Setting::Database, "--database", "--database FILE or --database hmdb"},
    {query::Setting::KnownOnly, "--known-only", "--known-only"},
    {query::Setting::PreferKnown, "--prefer-known", "--prefer-known"},
    {query::Setting::Instrument, "--instrument", "--instrument"},
    {query::Setting::Resolution, "--resolution", "--resolution"},
    {query::Setting::MassAccuracy, "--mass-accuracy", "--mass-accuracy"},
    {query::Setting::Msms, "--msms", "--msms"},
    {query::Setting::FormulaPrior, "--formula-prior", "--formula-prior"},
});

std::unique_ptr<CommandLine> SearchCommandLine(FindOptions& o, const char* name, const char* summary, SearchInput input) {
    auto line = std::make_unique<CommandLine>(name, summary);
    CommandLine& command = *line;
    // The options that give masses and spectra, where the files do not.
    const bool masses = input == SearchInput::Masses;
    command.value("-e,--elements", "SET",
                  "the elements: symbols with optional bounds (CHNOPS, CHNOP[4]S[2]Cl[0-2], C[5-40]H[13C][0-2]; "
                  "catalogue masses and valences, Min 0 and Max derived unless given), or an element set written "
                  "by File > Save (name,valence,mass,Min,Max); a name is a file when such a file exists, ./NAME always",
                  TextValue(o.elementFile))
        .required()
        .files();
    if (masses)
    command.repeatable("-m,--mass", "M", "measured mass: the ion's m/z, or the neutral mass at charge 0",
                       [&o](const std::string& name, const std::string& text) {
                           o.request.masses.push_back(ReadMeasuredMass(name, text));
                       });
    if (masses)
    command
        .repeatable("--peaks", "FILE", "more measured masses, the first field of each line; - reads standard input",
                    [&o](const std::string&, const std::string& path) {
                        std::vector<double> peaks = readPeaks(o, path);
                        if (o.request.masses.empty())
                            o.request.masses = std::move(peaks);
                        else
                            o.request.masses.insert(o.request.masses.end(), peaks.begin(), peaks.end());
                    })
        .files();
    command.value("-p,--ppm", "P",
                  "tolerance in ppm, 0 to " + WholeText(search::kMaxPpm) + " (default " + WholeText(search::kDefaultPpm) + ")",
                  [&o](const std::string& name, const std::string& text) {
                      const double ppm = ReadReal(name, text);
                      if (ppm < 0.0) throw Problem{name + " " + text + ": a tolerance cannot be negative", name};
                      if (ppm > search::kMaxPpm)
                          throw Problem{name + " " + text + ": at most " + WholeText(search::kMaxPpm) +
                                            " ppm, a window as wide as the mass itself",
                                        name};
                      o.request.ppm = ppm;
                  });
    if (masses)
    command.value("-z,--charge", "Z",
                  "signed charge, -" + WholeText(search::kMaxCharge) + " to " + WholeText(search::kMaxCharge) +
                      " (default 0: neutral mass)",
                  [&o, read = WholeNumberIn(-search::kMaxCharge, search::kMaxCharge, o.request.charge)](
                      const std::string& name, const std::string& text) {
                      read(name, text);
                      o.request.named.add(query::Setting::Charge);
                  });
    command.value("--max-dbe", "D", "maximum DBE (default " + WholeText(search::kDefaultMaxDbe) + ")",
                  RealValue(o.request.acceptance.maxDbe));
    command.flag("--radicals", "allow radicals (half-integer DBE)", o.request.acceptance.radicals);
    command.flag("--all", "show all mass combinations (any DBE up to the maximum, radicals included)",
                 o.request.acceptance.showAll);
    command.flag("--exact", "print reals in shortest round-trip form", o.request.exact);
    command.repeatable("--adduct", "ION",
                       "the measured m/z is this ion of a neutral molecule M, for example [M+H]+, [M+Na]+, [M-H]-, "
                       "[M+2H]2+ or [M+2H]++, [2M+H]+, [M+H-H2O]+, [M+ACN+H]+, [M+37Cl]-; [M]+ and [M]- are "
                       "molecules that carry the charge themselves, [M]+* and [M]+. radical ions; repeatable; the "
                       "adduct carries the charge, so no --charge",
                       [&o](const std::string& name, const std::string& text) {
                           o.request.adducts.push_back(ReadAdductOption(name, text));
                       });
    command
        .value("--rules", "MODE",
               "judge each neutral molecule by the Seven Golden Rules, with the common (golden) or the extended "
               "(golden-extended) ratio ranges; adds a Rules column naming the rules it fails",
               [&o](const std::string& name, const std::string& text) {
                   if (!search::ParseRulesMode(text, o.request.rules))
                       throw Problem{name + " " + text + ": golden or golden-extended", name};
               })
        .choices({"golden", "golden-extended"});
    command.flag("--only-plausible", "keep only the hits that pass every rule (the common ranges unless --rules says)",
                 o.request.onlyPlausible);
    if (masses)
        command
        .value("--spectrum", "FILE",
               "measured spectrum to score each hit's isotope pattern against: m/z intensity lines, or an MS1 scan of an "
               "mzML, mzXML, MGF, MSP or MassBank file; "
               "adds the columns Isotope Score (0 to 1, how well the pattern fits) and Matched Peaks",
               [&o](const std::string&, const std::string& path) { o.spectrumFile = path; })
        .files();
    if (masses)
        command
        .value("--msms", "FILE",
               "MS/MS spectrum of the precursor (m/z intensity lines, or an MS/MS scan of an instrument file): each "
               "hit's fragmentation tree explains its fragment peaks; adds the columns MS/MS Score, Explained Peaks "
               "and Explained Intensity, and the tree's log-odds join the evidence --sort score ranks by",
               [&o](const std::string&, const std::string& path) { o.msmsFile = path; })
        .files();
    if (masses)
    command.value("--scan", "N", "of a --spectrum or --msms file of many spectra, the one of scan number N",
                  [&o](const std::string& name, const std::string& text) {
                      const auto n = ReadWholeNumber(text);
                      if (!n || *n < 0) throw Problem{name + " " + text + ": a scan number, 0 or more", name};
                      o.spectrumChoice.scan = static_cast<long>(*n);
                  });
    if (masses)
    command.value("--title", "T", "of a file of many spectra, the one titled T (its title or native id)",
                  [&o](const std::string&, const std::string& text) { o.spectrumChoice.title = text; });
    if (masses)
    command.value("--rt", "MIN", "of a file of many spectra, the one nearest this retention time in minutes",
                  [&o](const std::string& name, const std::string& text) {
                      double minutes = 0.0;
                      RealAtLeast(0.0, "a retention time cannot be negative", minutes)(name, text);
                      o.spectrumChoice.rtMinutes = minutes;
                  });
    command.value("-o,--output", "FILE",
                  "write the hits to FILE instead of standard output, whole or not at all: the file is replaced "
                  "only once everything is written",
                  TextValue(o.output))
        .files();
    if (masses)
    command
        .value("--format", "FORMAT", "csv (the default) or tsv, the same table separated by tabs",
               TableFormatValue(o.separator))
        .choices({"csv", "tsv"});
    else
    command
        .value("--format", "FORMAT",
               "csv (the default), tsv (the same table separated by tabs) or mztab (mzTab-M 2.0: a summary and a "
               "feature per spectrum, an evidence row per candidate formula)",
               [&o](const std::string& name, const std::string& text) {
                   if (text != "csv" && text != "tsv" && text != "mztab")
                       throw Problem{name + " " + text + ": csv, tsv or mztab", name};
                   o.mzTab = text == "mztab";
                   if (!o.mzTab) TableFormatValue(o.separator)(name, text);
               })
        .choices({"csv", "tsv", "mztab"});
    command.value("--max-hits", "N",
                  "stop the search after N hits (exit status 1, the N hits written); default: no bound",
                  [&o](const std::string& name, const std::string& text) {
                      const auto n = ReadWholeNumber(text);
                      if (!n || *n < 1) throw Problem{name + " " + text + ": a whole number of 1 or more", name};
                      o.maxHits = static_cast<std::size_t>(*n);
                  });
    command.flag("-q,--quiet", "no progress line on standard error (shown only on a terminal, for runs over a second)",
                 o.quiet);
    command.value("--mz-tolerance", "T",
                  "how far an isotope peak may lie from its place, in u (0.002) or in ppm (5ppm); also the "
                  "width below which fine structure merges unless --resolution or --instrument is given "
                  "(default: the instrument's spreads and resolving power)",
                  [&o](const std::string& name, const std::string& text) {
                      const auto tolerance = results::ParseMzTolerance(text);
                      if (!tolerance) throw Problem{name + " " + text + ": a width above 0, in u (0.002) or in ppm (5ppm)", name};
                      o.request.mzTolerance = *tolerance;
                  });
    command
        .value("--sort", "KEY", "order of each mass's hits: error, abs-error, score or mass (default: newest hit "
                                "first); score puts first the hit all the evidence supports best (the m/z error, "
                                "and the isotope pattern with --spectrum) and adds a Score column, each hit's "
                                "share of the evidence (a mass's shares add up to 1 before --top)",
               [&o](const std::string& name, const std::string& text) {
                   const auto key = query::ParseSortKey(text);
                   if (!key) throw Problem{name + " " + text + ": one of error, abs-error, score, mass", name};
                   o.request.sort = *key;
               })
        .choices({"error", "abs-error", "score", "mass"});
    command
        .value("--instrument", "KIND",
               "the instrument that measured, for the spreads the score expects: orbitrap, qtof, tof or fticr "
               "(default: spreads fitted over all three kinds of real spectra)",
               [&o](const std::string& name, const std::string& text) {
                   const chemistry::InstrumentModel* preset = chemistry::FindInstrumentPreset(text);
                   if (preset == nullptr || text == "default")
                       throw Problem{name + " " + text + ": one of " + chemistry::InstrumentPresetNames(), name};
                   o.instrument = text;
               })
        .choices({"orbitrap", "qtof", "tof", "fticr"});
    command.value("--resolution", "R",
                  "the instrument's resolving power (FWHM) at m/z 200: closer peaks show as one (an Orbitrap's "
                  "falls as 1/sqrt(m/z) above it)",
                  [&o](const std::string& name, const std::string& text) {
                      const double r = ReadReal(name, text);
                      if (!(r >= 100.0 && r <= 1e8)) throw Problem{name + " " + text + ": a resolving power from 100 to 100000000", name};
                      o.resolution = r;
                  });
    command.value("--mass-accuracy", "P",
                  "the instrument's mass accuracy: the standard deviation, in ppm, of a measured m/z's error",
                  [&o](const std::string& name, const std::string& text) {
                      const double p = ReadReal(name, text);
                      if (!(p > 0.0 && p <= 1000.0)) throw Problem{name + " " + text + ": a mass accuracy above 0, up to 1000 ppm", name};
                      o.massAccuracy = p;
                  });
    command.value("--top", "N", "keep the first N hits of each mass (after --sort and --only-plausible)",
                  [&o](const std::string& name, const std::string& text) {
                      const auto n = ReadWholeNumber(text);
                      if (!n || *n < 1) throw Problem{name + " " + text + ": a whole number of 1 or more", name};
                      o.request.top = static_cast<std::size_t>(*n);
                  });
    command
        .repeatable("--database", "FILE|hmdb",
                    "compounds to look each hit's neutral formula up in: a TSV or CSV list with the columns formula "
                    "and name (id, inchikey, smiles, source if wanted), or hmdb for the Human Metabolome Database of "
                    "Debian's openms-common; repeatable; adds the columns Known and Known As",
                    [&o](const std::string&, const std::string& source) { o.request.databases.push_back(source); })
        .files();
    command.flag("--known-only", "keep only the hits whose neutral formula is a known compound's (needs --database)",
                 o.request.knownOnly);
    command.flag("--prefer-known",
                 "with --sort score, a known compound's formula wins a near tie: its evidence counts K times more, "
                 "K fitted on real spectra (needs --database)",
                 o.request.preferKnown);
    command
        .value("--formula-prior", "on|off",
               "with --sort score, weigh how plausible each formula's shape is (hydrogens, heteroatoms and halogens "
               "per carbon, fitted on real compounds' formulas) as part of the evidence (default: on)",
               [&o](const std::string& name, const std::string& text) {
                   if (text != "on" && text != "off") throw Problem{name + " " + text + ": on or off", name};
                   o.request.formulaPrior = text == "on";
                   o.request.named.add(query::Setting::FormulaPrior);
               })
        .choices({"on", "off"});
    command.value("-j,--jobs", "N", "threads to search with (default: every core); the output is the same for every N",
                  [&o](const std::string& name, const std::string& text) {
                      int jobs = 0;
                      WholeNumberIn(1, 1024, jobs)(name, text);
                      o.request.jobs = static_cast<unsigned>(jobs);
                  });
    return line;
}

std::unique_ptr<CommandLine> FindCommandLine(FindOptions& o) {
    auto line = SearchCommandLine(o, "find", kSummary, SearchInput::Masses);
    CommandLine& command = *line;
    command.details(kExample);
    command.exitStatus(129, "stopped by SIGHUP (the terminal closed): as for 130");
    command.exitStatus(130, "interrupted (Ctrl+C): the hits found until then are printed");
    command.exitStatus(143, "stopped by SIGTERM (as a batch scheduler stops a job): as for 130");
    return line;
}

FindOptions ParseFindOptions(const std::vector<std::string>& args, std::istream* standardInput) {
    FindOptions o;
    o.standardInput = standardInput;
    if (!FindCommandLine(o)->parse(args)) {
        o.help = true;
        return o;
    }
    // The spectra are read once the whole line is parsed: --scan, --title and --rt
    // may come after them.
    spectra::SpectrumChoice choice = o.spectrumChoice;
    if (!o.spectrumFile.empty()) {
        choice.msLevel = 1;  // the isotope pattern is a survey scan's
        o.request.spectrum = o.spectrumFile == "-"
                                 ? ReadSpectrumStream("--spectrum", takeStandardInput(o, "--spectrum"))
                                 : ReadSpectrumOption("--spectrum", o.spectrumFile, choice);
    }
    if (!o.msmsFile.empty()) {
        choice.msLevel = 2;
        o.request.msms.push_back(ReadSpectrumOption("--msms", o.msmsFile, choice));
    }
    if (o.spectrumFile.empty() && o.msmsFile.empty() &&
        (o.spectrumChoice.scan || o.spectrumChoice.title || o.spectrumChoice.rtMinutes))
        throw Problem{"--scan, --title and --rt choose one spectrum of a file: give --spectrum FILE or --msms FILE", "--scan"};
    if (o.request.masses.empty()) throw Problem{"no measured mass: give --mass M or --peaks FILE", "--mass"};
    CheckSearchOptions(o, query::SpectraFrom::Request);
    return o;
}

void CheckSearchOptions(FindOptions& o, query::SpectraFrom spectra) {
    const search::AcceptanceSettings& acceptance = o.request.acceptance;
    o.request.acceptance = query::AcceptanceAsNamed(acceptance.maxDbe, acceptance.radicals, acceptance.showAll);
    query::NameInstrument(o.request, o.instrument.empty() ? nullptr : chemistry::FindInstrumentPreset(o.instrument),
                          o.resolution, o.massAccuracy);
    if (const auto refused = query::CheckFindRequest(o.request, kOptionNames, spectra)) throw *refused;
}

const char* FindCommandHelp() {
    static const std::string help = [] {
        FindOptions unused;
        return FindCommandLine(unused)->help();
    }();
    return help.c_str();
}

}  // namespace cli
