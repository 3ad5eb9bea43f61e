#include "cli/find_command.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

#include "elements/element_file.h"
#include "elements/hill_formula.h"
#include "fileio/bounded_line.h"
#include "search/element_list.h"
#include "search/name_field.h"
#include "search/search_setup.h"

namespace {

// A bad input, already in words for the user.
struct InputError {
    std::string message;
};

// The number text stands for, or why it is refused, in words for the user.
struct ParsedReal {
    double value = 0.0;
    const char* fault = nullptr;
};

ParsedReal parseReal(const std::string& text) {
    if (text.empty()) return {0.0, "not a finite number"};
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (*end != '\0') return {0.0, "not a finite number"};
    // 1e400 and 1e-400 are numbers, but none that a double holds.
    if (errno == ERANGE) return {0.0, "out of the range of numbers that can be computed with"};
    if (!std::isfinite(value)) return {0.0, "not a finite number"};
    return {value, nullptr};
}

std::optional<int> parseInteger(const std::string& text) {
    int value = 0;
    // "+1" is how a charge is usually written.
    const char* first = text.data() + (text.size() > 1 && text[0] == '+' && text[1] != '-' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

double realOption(const std::string& option, const std::string& text) {
    const ParsedReal parsed = parseReal(text);
    if (parsed.fault) throw InputError{option + " " + text + ": " + parsed.fault};
    return parsed.value;
}

double measuredMass(const std::string& where, const std::string& text) {
    const double mass = realOption(where, text);
    if (!(mass > 0.0)) throw InputError{where + " " + text + ": a measured mass must be above 0"};
    return mass;
}

struct FindOptions {
    std::string elementFile;
    std::vector<double> masses;
    SearchSettings settings;
    bool exact = false;
};

// A peak list line holds a mass and perhaps an intensity and a note; a longer line
// is refused without being held whole.
constexpr std::size_t kMaxPeakLineLength = 4096;

std::vector<double> readPeakList(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw InputError{"--peaks " + path + ": cannot be opened"};
    std::vector<double> masses;
    fileio::BoundedLine bounded;
    for (int number = 1; fileio::ReadBoundedLine(in, kMaxPeakLineLength, bounded); ++number) {
        const std::string where = path + " line " + std::to_string(number) + ":";
        if (bounded.tooLong)
            throw InputError{where + " longer than " + std::to_string(kMaxPeakLineLength) + " characters"};
        const std::string& line = bounded.text;
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        // The first field is the mass; intensities and other columns may follow.
        std::string field = line.substr(start, line.find_first_of(" \t,;", start) - start);
        masses.push_back(measuredMass(where, field));
    }
    // A read that failed part-way would search only the first peaks of the list.
    if (in.bad()) throw InputError{"--peaks " + path + ": could not be read to its end"};
    return masses;
}

FindOptions parseOptions(const std::vector<std::string>& args) {
    FindOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw InputError{arg + ": needs a value"};
            return args[++i];
        };
        if (arg == "--elements") o.elementFile = value();
        else if (arg == "--mass") o.masses.push_back(measuredMass(arg, value()));
        else if (arg == "--peaks") {
            const auto peaks = readPeakList(value());
            o.masses.insert(o.masses.end(), peaks.begin(), peaks.end());
        } else if (arg == "--ppm") {
            o.settings.ppm = realOption(arg, value());
            if (o.settings.ppm < 0) throw InputError{"--ppm " + args[i] + ": a tolerance cannot be negative"};
        } else if (arg == "--charge") {
            const auto z = parseInteger(value());
            if (!z || *z < -20 || *z > 20) throw InputError{"--charge " + args[i] + ": a whole number from -20 to 20"};
            o.settings.charge = *z;
        } else if (arg == "--max-dbe") o.settings.acceptance.maxDbe = realOption(arg, value());
        else if (arg == "--radicals") o.settings.acceptance.radicals = true;
        else if (arg == "--all") o.settings.acceptance.showAll = true;
        else if (arg == "--exact") o.exact = true;
        else throw InputError{arg + ": unknown option (see morvex-cli --help)"};
    }
    if (o.elementFile.empty()) throw InputError{"--elements SET.csv is required"};
    if (o.masses.empty()) throw InputError{"no measured mass: give --mass M or --peaks FILE"};
    return o;
}

// The element set as File > Load would add it to an empty table: the first line
// of a name wins.
std::vector<ElementRow> readElementSet(const std::string& path) {
    std::string error;
    const elements::ElementFileContents contents = elements::ReadElementFile(path, &error);
    if (!error.empty()) throw InputError{error};
    if (!contents.refused.empty()) {
        const elements::RefusedLine& first = contents.refused.front();
        throw InputError{path + " line " + std::to_string(first.lineNumber) + ": " + first.reason};
    }
    std::vector<ElementRow> rows;
    std::set<std::string> seen;
    for (ElementRow row : contents.rows) {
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

void writeHeader(std::ostream& out, const std::vector<ElementRow>& rows) {
    out << "Measured Mass,Error (ppm),DBE,Formula Mass,";
    for (const ElementRow& row : rows) out << row.name << ',';
    out << "Formula\n";
}

void writeHit(std::ostream& out, const Hit& hit, const elements::HillFormulaWriter& formula, const RealFormat& real) {
    out << real(hit.measuredMass, 6) << ',' << real(hit.errorPpm, 5) << ',' << real(hit.dbe, 2) << ','
        << real(hit.formulaMass, 6) << ',';
    for (int count : hit.counts) out << count << ',';
    out << formula(hit.counts) << '\n';
}

std::vector<std::string> namesOf(const std::vector<ElementRow>& rows) {
    std::vector<std::string> names;
    for (const ElementRow& row : rows) names.push_back(row.name);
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
        const FindOptions options = parseOptions(args);
        const std::vector<ElementRow> rows = readElementSet(options.elementFile);
        const RealFormat real(options.exact);
        const elements::HillFormulaWriter formula(namesOf(rows));
        // Every query runs before anything is printed, so a refused search leaves
        // stdout empty.
        std::ostringstream csv;
        writeHeader(csv, rows);
        SearchStop stop;
        stop.requested = interrupted;
        for (double mass : options.masses) {
            SearchSettings settings = options.settings;
            settings.mass = mass;
            const SearchResult result = FindHits(rows, settings, stop);
            if (!result.error.empty()) throw InputError{result.error};
            for (const Hit& hit : result.hits) writeHit(csv, hit, formula, real);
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

const char* findCommandHelp() {
    return "morvex-cli find --elements SET.csv --mass M [--mass M ...] [--peaks FILE]\n"
           "                [--ppm P] [--charge Z] [--max-dbe D] [--radicals] [--all] [--exact]\n"
           "  Every elemental composition of the element set whose m/z lies within the\n"
           "  tolerance of each measured mass, as CSV, newest hit first as the results\n"
           "  table shows them.\n"
           "  --elements SET.csv  element set written by File > Save (name,valence,mass,Min,Max)\n"
           "  --mass M            measured mass: the ion's m/z, or the neutral mass at charge 0\n"
           "  --peaks FILE        more measured masses, the first field of each line\n"
           "  --ppm P             tolerance in ppm (default 10)\n"
           "  --charge Z          signed charge, -20 to 20 (default 0: neutral mass)\n"
           "  --max-dbe D         maximum DBE (default 100)\n"
           "  --radicals          allow radicals (half-integer DBE)\n"
           "  --all               show all mass combinations (any DBE up to the maximum)\n"
           "  --exact             print reals in shortest round-trip form\n"
           "  Example: morvex-cli find --elements chno.csv --mass 195.08765 --ppm 5 --charge 1\n";
}
