#include "compounds/neutral_formula.h"

#include <algorithm>
#include <vector>

#include "elements/element_symbols.h"
#include "elements/hill_formula.h"
#include "chemistry/formula_composition.h"

namespace compounds {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isSign(char c) { return c == '+' || c == '-'; }

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The text without its charge: "+", "2-", "++" or "+2" at the end. The digits
// before a sign are a charge only after a closing bracket: in "NO2-" they count
// oxygens.
std::string_view withoutCharge(std::string_view text, std::string& fault) {
    if (text.empty()) return text;
    std::size_t end = text.size();
    if (isSign(text.back())) {
        while (end > 0 && isSign(text[end - 1])) {
            if (text[end - 1] != text.back()) {
                fault = "\"" + std::string(text) + "\": a charge is either + or -, not both.";
                return {};
            }
            --end;
        }
        std::size_t digits = end;
        while (digits > 0 && isDigit(text[digits - 1])) --digits;
        if (digits < end && digits > 0 && text[digits - 1] == ']') end = digits;
        return text.substr(0, end);
    }
    const std::size_t sign = text.find_last_of("+-");
    if (sign != std::string_view::npos &&
        std::all_of(text.begin() + static_cast<std::ptrdiff_t>(sign) + 1, text.end(), isDigit))
        return text.substr(0, sign);
    return text;
}

// "[C5H14NO]" without its brackets; "[13C]H4" keeps its own: a bracket that opens
// on a digit holds an isotope.
std::string_view withoutEnclosingBrackets(std::string_view text) {
    if (text.size() < 2 || text.front() != '[' || isDigit(text[1])) return text;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '[') ++depth;
        if (text[i] == ']' && --depth == 0) return i + 1 == text.size() ? text.substr(1, text.size() - 2) : text;
    }
    return text;
}

// Deuterium and OpenMS's isotopes in the bracket form the formula reader takes:
// "D" (not the start of Db, Ds, Dy) and "(2)H" become "[2H]"; "(1)H", the
// ordinary hydrogen written beside deuterium, becomes "H".
std::string bracketedIsotopes(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == 'D' && (i + 1 == text.size() || !isLower(text[i + 1]))) {
            out += "[2H]";
            continue;
        }
        if (c == '(') {
            std::size_t j = i + 1;
            while (j < text.size() && isDigit(text[j])) ++j;
            if (j > i + 1 && j + 1 < text.size() && text[j] == ')' && isUpper(text[j + 1])) {
                const std::string_view massNumber = text.substr(i + 1, j - i - 1);
                std::size_t k = j + 2;
                while (k < text.size() && isLower(text[k])) ++k;
                const std::string_view symbol = text.substr(j + 1, k - j - 1);
                if (massNumber == "1" && symbol == "H")
                    out += "H";
                else
                    out.append("[").append(massNumber).append(symbol).append("]");
                i = k - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// The element table's name of an isotope row the formula reader names "81Br":
// the name the heavy-isotope rows go by ("35Br"), so that its Hill formula is the
// one a hit over such a row writes. Empty when no element set can hold it.
std::string_view heavyRowName(std::string_view readerName) {
    std::size_t digits = 0;
    int massNumber = 0;
    while (digits < readerName.size() && isDigit(readerName[digits]))
        massNumber = massNumber * 10 + (readerName[digits++] - '0');
    const std::string_view symbol = readerName.substr(digits);
    for (const elements::HeavyIsotope& heavy : elements::HeavyIsotopeTable())
        if (heavy.massNumber == massNumber && elements::SymbolForName(heavy.parent) == symbol) return heavy.name;
    return {};
}

}  // namespace

NeutralFormula NeutralHillFormula(std::string_view text) {
    NeutralFormula result;
    const std::string_view given = trimmed(text);
    if (given.empty()) {
        result.fault = "The formula is empty.";
        return result;
    }
    const std::string_view atoms = withoutEnclosingBrackets(withoutCharge(given, result.fault));
    if (!result.fault.empty()) return result;
    if (atoms.empty()) {
        result.fault = "\"" + std::string(given) + "\": a charge without a formula.";
        return result;
    }
    std::vector<results::CompositionRow> rows;
    try {
        rows = results::CompositionFromFormula(bracketedIsotopes(atoms));
    } catch (const refusal::Refusal& refused) {
        result.fault = refused.what;
        return result;
    }
    std::vector<elements::NamedCount> named;
    named.reserve(rows.size());
    bool anyAtom = false;
    for (const results::CompositionRow& row : rows) {
        std::string_view name = row.name;
        if (isDigit(name.front())) {
            name = heavyRowName(row.name);
            if (name.empty()) {
                result.fault = "\"" + std::string(given) + "\": [" + row.name +
                               "] is an isotope that no element set holds.";
                return result;
            }
        }
        anyAtom = anyAtom || row.count > 0;
        named.push_back({name, row.count});
    }
    if (!anyAtom) {
        result.fault = "\"" + std::string(given) + "\": the formula holds no atoms.";
        return result;
    }
    result.hill = elements::HillFormula(named);
    return result;
}

}  // namespace compounds
