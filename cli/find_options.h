// The command line of `morvex-cli find`: what the words after "find" ask for.
// A new option of find is declared in FindCommandLine (find_options.cpp),
// beside the others, and lands in FindOptions; --help, the manual page and the
// shell completion follow from that declaration.
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "query/find_request.h"
#include "query/request_check.h"
#include "spectra/spectrum_choice.h"

namespace cli {

struct FindOptions {
    // What the words ask the search for: the masses (--mass and --peaks, in the
    // order given), the tolerance, charge and acceptance (the main panel's
    // defaults unless given), the adducts, rules, spectra, ranking, databases and
    // jobs. Its elements, and the known compounds of its databases, are read
    // once the whole line is parsed (find_command.cpp).
    query::FindRequest request;
    // --elements: a symbol list (CHNOP[4]S[2]) or the path of an element file,
    // told apart by ResolveElementSet (find_command.cpp).
    std::string elementFile;
    bool help = false;           // --help: print FindCommandHelp() and do nothing else
    // --spectrum and --msms, read once the whole line is parsed, and --scan,
    // --title, --rt: which spectrum of a file of many.
    std::string spectrumFile;
    std::string msmsFile;
    spectra::SpectrumChoice spectrumChoice;
    // The instrument that measured: --instrument (a preset's name, empty for the
    // default), --resolution and --mass-accuracy beside or instead of it, put
    // into the request in that order once the line is parsed.
    std::string instrument;
    std::optional<double> resolution;
    std::optional<double> massAccuracy;
    // Output: --output (empty: standard output), --format (',' or '\t'),
    // --max-hits (0: no bound), --quiet (no progress line).
    std::string output;
    char separator = ',';
    bool mzTab = false;  // annotate's --format mztab
    std::size_t maxHits = 0;
    bool quiet = false;
    // Standard input, for --peaks - and --spectrum - (none: an empty input), and
    // the option that read it: it can be read once.
    std::istream* standardInput = nullptr;
    std::string standardInputReader;
};

// morvex-cli's words for the search settings a refusal names (its options).
extern const query::SettingNames kOptionNames;

// What a command's words give a search: measured masses and spectra from options
// (find), or from files of spectra that say them (annotate).
enum class SearchInput { Masses, Files };

// The command line of a search command: find's options, less those that give the
// masses and spectra when files give them. find adds its example and exit
// statuses to it.
std::unique_ptr<CommandLine> SearchCommandLine(FindOptions& options, const char* command, const char* summary,
                                               SearchInput input);

// What find and annotate share once the whole line is parsed: the acceptance
// settings take the form their names give them, the instrument goes into the
// request, and combinations that cannot go together are refused
// (query::CheckFindRequest, in the options' words), `spectra` saying whether the
// options give the measured spectra or the files of each query will.
void CheckSearchOptions(FindOptions& options, query::SpectraFrom spectra);

// find's command line, storing what the words say in options: the one declaration
// of its options, for the parse, --help, the manual page and the completion.
std::unique_ptr<CommandLine> FindCommandLine(FindOptions& options);

// args are the words after "find". A bad option, value or peak list throws
// fileio::Problem in words for the user; its where names the option or the file's line.
// standardInput is what "-" reads (none: an empty input).
FindOptions ParseFindOptions(const std::vector<std::string>& args, std::istream* standardInput = nullptr);

// The usage text of `find`, with an example, for --help.
const char* FindCommandHelp();

}  // namespace cli
