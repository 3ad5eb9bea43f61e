#include "refbuilder/formula_text.h"

#include <array>
#include <climits>
#include <optional>
#include <sstream>

#include "fileio/number_text.h"
#include "search/electron_mass.h"

namespace refbuilder {
namespace {

// Compared in this order; a symbol matches only as a whole. The reference
// builder keeps a table of its own rather than reading the element catalogue:
// its symbols are upper case and include isotopes the catalogue has no row for
// ("13C", "37CL", and "35BR", which stands for bromine-81), the order decides
// which symbol a token matches, and the builder shares no data with the element
// tables, so that the m/z of a reference file never moves with the catalogue.
// The 19 elements both hold have the same masses, which a test keeps so.
constexpr std::array<MassTableEntry, 25> kMassTable{{
    {"C", 12},
    {"H", 1.00782504},
    {"N", 14.003074},
    {"O", 15.994915},
    {"S", 31.972074},
    {"P", 30.9737634},
    {"13C", 13.003350258},
    {"34S", 33.967861176},
    {"F", 18.998405},
    {"V", 50.943962097},
    {"HE", 4.002600193},
    {"LI", 7.015999794},
    {"BE", 9.012200356},
    {"B", 11.009309769},
    {"NE", 19.99243927},
    {"NA", 22.9897995},
    {"MG", 23.985040665},
    {"AL", 26.981529236},
    {"SI", 27.976930618},
    {"CL", 34.968849182},
    {"37CL", 36.965904236},
    {"15N", 15.000109673},
    {"18O", 17.999160767},
    {"BR", 78.918334961},
    {"35BR", 80.916290283},
}};

// ASCII only: formula text is ASCII, and <cctype> would depend on the locale and
// is undefined for negative chars.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalsIgnoringCase(std::string_view text, std::string_view upperSymbol) {
    if (text.size() != upperSymbol.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (upper(text[i]) != upperSymbol[i]) return false;
    return true;
}

// A token is a symbol followed by its count. The symbol of an isotope ("13C1") is
// its leading digits and the letters after them; any other symbol runs up to the
// first digit after its first character ("Cl2", "CHARGE2").
struct TokenParts {
    std::string_view symbol;
    std::string_view rest;  // where the count starts
};
TokenParts splitToken(std::string_view token) {
    std::size_t end = 0;
    if (!token.empty() && isDigit(token[0])) {
        while (end < token.size() && isDigit(token[end])) ++end;
        while (end < token.size() && isLetter(token[end])) ++end;
    } else if (!token.empty()) {
        end = 1;
        while (end < token.size() && !isDigit(token[end])) ++end;
    }
    return {token.substr(0, end), token.substr(end)};
}

// The leading decimal integer of text with atoi's rules (blanks, sign, digits; 0
// when there is none), clamped to int instead of overflowing.
int leadingInteger(std::string_view text) {
    if (const std::optional<int> value = fileio::LeadingInteger(text)) return *value;
    const std::size_t first = text.find_first_not_of(" \t\n\r\v\f");
    return first != std::string_view::npos && text[first] == '-' ? INT_MIN : INT_MAX;
}

// Whether a string of decimal digits names a value an int holds.
bool fitsInInt(std::string_view digits) {
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string_view::npos) return true;
    const std::string_view significant = digits.substr(firstNonZero);
    constexpr std::string_view intMax = "2147483647";
    return significant.size() < intMax.size() || (significant.size() == intMax.size() && significant <= intMax);
}

bool isKnownSymbol(std::string_view symbol) {
    if (equalsIgnoringCase(symbol, kChargeKeyword)) return true;
    for (const MassTableEntry& entry : kMassTable)
        if (equalsIgnoringCase(symbol, entry.symbol)) return true;
    return false;
}

LineError makeError(std::size_t lineNumber, LineProblem problem, std::string_view token = {},
                    std::string_view detail = {}) {
    return LineError{lineNumber, problem, std::string(token), std::string(detail)};
}

std::optional<LineError> checkToken(std::string_view token, std::size_t lineNumber) {
    if (token.empty()) return makeError(lineNumber, LineProblem::EmptyToken);
    if (token.size() > kMaxTokenLength) return makeError(lineNumber, LineProblem::TokenTooLong, token);
    for (char c : token)
        if (isBlank(c)) return makeError(lineNumber, LineProblem::BlankInToken, token);

    const TokenParts parts = splitToken(token);
    if (!isKnownSymbol(parts.symbol))
        return makeError(lineNumber, LineProblem::UnknownSymbol, token, parts.symbol);
    if (parts.rest.empty()) return makeError(lineNumber, LineProblem::MissingCount, token, parts.symbol);

    std::size_t digits = 0;
    while (digits < parts.rest.size() && isDigit(parts.rest[digits])) ++digits;
    if (digits == 0) return makeError(lineNumber, LineProblem::CountNotDigits, token, parts.symbol);
    if (digits < parts.rest.size())
        return makeError(lineNumber, LineProblem::TextAfterCount, token, parts.rest.substr(digits));
    if (!fitsInInt(parts.rest)) return makeError(lineNumber, LineProblem::CountTooLarge, token);
    return std::nullopt;
}

}  // namespace

std::span<const MassTableEntry> MassTable() { return kMassTable; }

}  // namespace refbuilder

double FindMassfromName(std::string_view symbol, int count, int& charge) {
    using namespace refbuilder;
    if (equalsIgnoringCase(symbol, kChargeKeyword)) {
        charge = count == INT_MIN ? INT_MAX : (count < 0 ? -count : count);
        return 0;
    }
    for (const MassTableEntry& entry : kMassTable)
        if (equalsIgnoringCase(symbol, entry.symbol)) return entry.mass;
    return -1;
}

int MatchElementsandCount(std::span<const std::string> tokens, double& mass, refbuilder::IonMode ionMode) {
    using namespace refbuilder;
    // The order of operations is fixed (sum in token order, then the ion term, then
    // the division) so that the same formula always gives the same bits in the file.
    double total = 0;
    int charge = 0;
    for (const std::string& token : tokens) {
        const TokenParts parts = splitToken(token);
        const int count = leadingInteger(parts.rest);
        const double atomMass = FindMassfromName(parts.symbol, count, charge);
        total += atomMass * count;
    }

    constexpr double protonMass = kHydrogenMass - search::kElectronMass;
    const int z = charge == 0 ? 1 : charge;
    switch (ionMode) {
        case IonMode::EsiPositive: mass = (total + z * protonMass) / z; break;
        case IonMode::EsiNegative: mass = (total - z * protonMass) / z; break;
        case IonMode::RadicalPositive: mass = (total - z * search::kElectronMass) / z; break;
        case IonMode::RadicalNegative: mass = (total + z * search::kElectronMass) / z; break;
        case IonMode::Neutral:
        default: mass = total; break;
    }
    return 0;
}

namespace refbuilder {

std::vector<std::string> SplitFormulaLine(std::string_view line) {
    std::vector<std::string> tokens;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        tokens.emplace_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                                : comma - start));
        if (comma == std::string_view::npos) return tokens;
        start = comma + 1;
    }
}

std::optional<LineError> CheckFormulaLine(std::string_view line, std::size_t lineNumber) {
    if (line.empty()) return makeError(lineNumber, LineProblem::EmptyLine);
    if (line.size() > kMaxLineLength) return makeError(lineNumber, LineProblem::LineTooLong);
    for (const std::string& token : SplitFormulaLine(line))
        if (std::optional<LineError> error = checkToken(token, lineNumber)) return error;
    return std::nullopt;
}

FormulaListResult ComputeFormulaList(const std::vector<std::string>& lines, IonMode ionMode) {
    std::size_t count = lines.size();
    // A list typed in a text box often ends with an empty line; it names no molecule.
    if (count > 0 && lines[count - 1].empty()) --count;

    FormulaListResult result;
    result.values.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (std::optional<LineError> error = CheckFormulaLine(lines[i], i + 1)) {
            result.errors.push_back(std::move(*error));
            continue;
        }
        if (!result.errors.empty()) continue;  // no values are used once a line is bad
        const std::vector<std::string> tokens = SplitFormulaLine(lines[i]);
        double value = 0;
        MatchElementsandCount(tokens, value, ionMode);
        result.values.push_back(value);
    }
    if (!result.errors.empty()) result.values.clear();
    return result;
}

namespace {

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string problemText(const LineError& error) {
    switch (error.problem) {
        case LineProblem::EmptyLine: return "the line is empty";
        case LineProblem::LineTooLong:
            return "the line is longer than " + std::to_string(kMaxLineLength) + " characters";
        case LineProblem::EmptyToken:
            return "an item is empty (two commas in a row, or a comma at the start or end of the line)";
        case LineProblem::TokenTooLong:
            return "the item is longer than " + std::to_string(kMaxTokenLength) + " characters";
        case LineProblem::BlankInToken: return "the item contains a blank; write the items without spaces";
        case LineProblem::UnknownSymbol: return quoted(error.detail) + " is not a symbol of the mass table";
        case LineProblem::MissingCount:
            return "there is no count after " + quoted(error.detail) + "; write the count even when it is 1, as in Na1";
        case LineProblem::CountNotDigits:
            return "the count after " + quoted(error.detail) + " must be a whole number written in digits";
        case LineProblem::TextAfterCount:
            return quoted(error.detail) +
                   " follows the count; separate the elements with commas, as in C6,H12,O6";
        case LineProblem::CountTooLarge: return "the number in the item is too large";
    }
    return "the line is not a valid formula";
}

std::string knownSymbolsText() {
    std::string text = "Known symbols (letter case free):";
    const char* separator = " ";
    for (const MassTableEntry& entry : MassTable()) {
        text += separator;
        text += entry.symbol;
        separator = ", ";
    }
    text += "; and " + std::string(kChargeKeyword) + " with a number (e.g. CHARGE2) sets the charge.";
    return text;
}

}  // namespace

std::string DescribeLineError(const LineError& error) {
    if (error.token.empty()) return problemText(error);
    return quoted(error.token) + ": " + problemText(error);
}

namespace {

// The report of FormatLineErrors, its lines apart or joined into one.
std::string lineErrorReport(const std::vector<LineError>& errors, std::string_view source, std::size_t maxListed,
                            bool oneLine) {
    std::ostringstream out;
    const std::string where = source.empty() ? std::string("the list") : std::string(source);
    const char* lead = oneLine ? ": " : ":\n";
    if (errors.size() == 1)
        out << "1 line of " << where << " is not a valid formula, so nothing was written. Correct it and try again"
            << lead;
    else
        out << errors.size() << " lines of " << where
            << " are not valid formulas, so nothing was written. Correct them and try again" << lead;

    bool unknownSymbol = false;
    std::size_t listed = 0;
    for (const LineError& error : errors) {
        if (listed == maxListed) break;
        out << (oneLine ? (listed == 0 ? "" : " ") : "\n") << "Line " << error.lineNumber
            << (error.token.empty() ? ": " : ", ") << DescribeLineError(error) << '.';
        unknownSymbol = unknownSymbol || error.problem == LineProblem::UnknownSymbol;
        ++listed;
    }
    if (listed < errors.size()) out << (oneLine ? " " : "\n") << "... and " << errors.size() - listed << " more.";
    // The table of symbols takes lines of its own.
    if (unknownSymbol && !oneLine) out << "\n\n" << knownSymbolsText();
    return out.str();
}

}  // namespace

std::string FormatLineErrors(const std::vector<LineError>& errors, std::string_view source,
                             std::size_t maxListed) {
    return lineErrorReport(errors, source, maxListed, false);
}

std::string FormatLineErrorsOnOneLine(const std::vector<LineError>& errors, std::string_view source,
                                      std::size_t maxListed) {
    return lineErrorReport(errors, source, maxListed, true);
}

}  // namespace refbuilder
