/*
 * Turns the text of command-line options into search inputs: element rows, measured spectra and
 * adducts. The parsing itself is done by other modules; the functions here choose the reader and
 * turn its refusal into a thrown Problem that tells the user which option, or which line of a
 * file, was at fault.
 */
#include "cli/input_files.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "elements/element_file.h"
#include "elements/element_symbol_list.h"
#include "fileio/problem.h"
#include "search/search_setup.h"

namespace cli {

using fileio::Problem;

namespace {

std::vector<search::ElementRow> readElementFile(const std::string& path) {
    elements::ElementFileContents contents = elements::ReadElementFile(path);
    if (contents.problem) throw std::move(*contents.problem);
    // A single refused line rejects the whole file, and only the first one is reported, with its
    // line number in both the message and the place.
    if (!contents.refused.empty()) {
        const elements::RefusedLine& first = contents.refused.front();
        const std::string line = path + " line " + std::to_string(first.lineNumber);
        throw Problem{line + ": " + first.reason, line};
    }
    // Load keeps as much of a name as the element list holds; so do the
    // commands, so that one file gives the same set in both.
    std::vector<search::ElementRow> rows = search::FirstOfEachListName(contents.rows);
    if (rows.empty()) throw Problem{path + ": holds no elements", path};
    return rows;
}

// Text that looks like a path counts as a file even when nothing exists there, so a mistyped
// "sets/my.csv" is reported as a file problem and not as a bad symbol list. An existing file wins
// over a symbol list spelled the same way. The error_code overload keeps a failed lookup from
// throwing.
bool namesAFile(const std::string& text) {
    std::error_code ignored;
    if (std::filesystem::exists(text, ignored)) return true;
    const auto endsWith = [&](std::string_view end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    return text.find('/') != std::string::npos || endsWith(".csv") || endsWith(".CSV");
}

}  // namespace

std::vector<search::ElementRow> ReadElementSet(const std::string& text) {
    if (namesAFile(text)) return readElementFile(text);
    elements::SymbolListParse parse = elements::ParseElementSymbols(text);
    if (parse.problem)
        throw Problem{"--elements " + text + ": no such file, nor an element list: " + parse.problem->what, "--elements"};
    return std::move(parse.rows);
}

std::shared_ptr<const results::MeasuredSpectrum> ReadSpectrumOption(const std::string& option, const std::string& path,
                                                                   const spectra::SpectrumChoice& choice) {
    try {
        return std::make_shared<const results::MeasuredSpectrum>(results::ReadSpectrumFile(path, choice));
    } catch (const Problem& refused) {
        // The reader's own place is replaced by the option, which also leads the message.
        throw Problem{option + " " + refused.what, option};
    }
}

std::shared_ptr<const results::MeasuredSpectrum> ReadSpectrumStream(const std::string& option, std::istream& in) {
    results::MeasuredSpectrum spectrum;
    try {
        spectrum = results::ReadSpectrum(in, "standard input");
    } catch (const Problem& refused) {
        throw Problem{option + " " + refused.what, option};
    }
    // A read error can look like the end of the input to a parser, so a spectrum cut short might
    // still parse. Reaching the real end does not set badbit, so only a failed read is refused
    // here.
    if (in.bad()) throw Problem{option + " -: standard input could not be read to its end", option};
    return std::make_shared<const results::MeasuredSpectrum>(std::move(spectrum));
}

search::Adduct ReadAdductOption(const std::string& name, const std::string& text) {
    search::AdductParse parse = search::ParseAdduct(text);
    if (!parse.adduct) {
        // An either/or label of a library: each half is an adduct of its own.
        const std::string each = text.find('/') != std::string::npos ? " Give each as its own " + name + "." : "";
        throw Problem{name + " " + text + ": " + parse.error + each, name};
    }
    return std::move(*parse.adduct);
}

}  // namespace cli
