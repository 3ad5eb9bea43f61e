#include "cli/find_command.h"

#include <charconv>
#include <cstdio>
#include <ostream>
#include <set>
#include <sstream>

#include "cli/find_options.h"
#include "cli/input_error.h"
#include "elements/element_file.h"
#include "elements/hill_formula.h"
#include "search/element_list.h"
#include "search/name_field.h"
#include "search/search_setup.h"

namespace {

using cli::FindOptions;
using cli::InputError;

// The element set as File > Load would add it to an empty table: the first line
// of a name wins.
std::vector<search::ElementRow> readElementSet(const std::string& path) {
    std::string error;
    const elements::ElementFileContents contents = elements::ReadElementFile(path, &error);
    if (!error.empty()) throw InputError{error};
    if (!contents.refused.empty()) {
        const elements::RefusedLine& first = contents.refused.front();
        throw InputError{path + " line " + std::to_string(first.lineNumber) + ": " + first.reason};
    }
    std::vector<search::ElementRow> rows;
    std::set<std::string> seen;
    for (search::ElementRow row : contents.rows) {
        // Load keeps as much of a name as the element list holds; so does find, so
        // that one file gives the same set in both.
        row.name = search::fitNameField(row.name, kElementNodeNameSize);
        if (seen.insert(row.name).second) rows.push_back(std::move(row));
    }
    if (rows.empty()) throw InputError{path + ": holds no elements"};
    return rows;
}

class RealFormat {
public:
    explicit RealFormat(bool exact) : exact_(exact) {}
    std::string operator()(double value, int decimals) const {
        char text[64];
        if (exact_) {
            const auto result = std::to_chars(text, text + sizeof text, value);
            return std::string(text, result.ptr);
        }
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        return text;
    }

private:
    bool exact_;
};

void writeHeader(std::ostream& out, const std::vector<search::ElementRow>& rows) {
    out << "Measured Mass,Error (ppm),DBE,Formula Mass,";
    for (const search::ElementRow& row : rows) out << row.name << ',';
    out << "Formula\n";
}

void writeHit(std::ostream& out, const search::Hit& hit, const elements::HillFormulaWriter& formula, const RealFormat& real) {
    out << real(hit.measuredMass, 6) << ',' << real(hit.errorPpm, 5) << ',' << real(hit.dbe, 2) << ','
        << real(hit.formulaMass, 6) << ',';
    for (int count : hit.counts) out << count << ',';
    out << formula(hit.counts) << '\n';
}

std::vector<std::string> namesOf(const std::vector<search::ElementRow>& rows) {
    std::vector<std::string> names;
    for (const search::ElementRow& row : rows) names.push_back(row.name);
    return names;
}

// Writes the CSV; a full disk or a closed pipe is said, not passed over as success.
bool printed(std::ostream& out, const std::string& text, std::ostream& err) {
    out << text;
    out.flush();
    if (out) return true;
    err << "morvex-cli find: the results could not be written to standard output\n";
    return false;
}

}  // namespace

int runFindCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return runFindCommand(args, out, err, {});
}

int runFindCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const std::function<bool()>& interrupted) {
    try {
        const FindOptions options = cli::parseFindOptions(args);
        const std::vector<search::ElementRow> rows = readElementSet(options.elementFile);
        const RealFormat real(options.exact);
        const elements::HillFormulaWriter formula(namesOf(rows));
        // Every query runs before anything is printed, so a refused search leaves
        // stdout empty.
        std::ostringstream csv;
        writeHeader(csv, rows);
        search::SearchStop stop;
        stop.requested = interrupted;
        for (double mass : options.masses) {
            search::SearchSettings settings = options.settings;
            settings.mass = mass;
            const search::SearchResult result = search::FindHits(rows, settings, stop);
            if (!result.error.empty()) throw InputError{result.error};
            for (const search::Hit& hit : result.hits) writeHit(csv, hit, formula, real);
            if (result.stopped) {
                if (!printed(out, csv.str(), err)) return 1;
                err << "morvex-cli find: interrupted at --mass " << real(mass, 6) << "; the hits found until then are printed\n";
                return 130;
            }
        }
        return printed(out, csv.str(), err) ? 0 : 1;
    } catch (const InputError& e) {
        err << "morvex-cli find: " << e.message << '\n';
        return 2;
    }
}
