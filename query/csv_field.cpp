/*
 * Writes one text field under two separate tests: a start that a spreadsheet would run forces an
 * apostrophe and quotes, while a separator, quote or line end forces quotes alone.
 */
#include "query/csv_field.h"

#include <charconv>

namespace query {

namespace {

// The whole text must parse, so "-5" and "+1e3" are numbers, while "-5a" and a lone "+" are not.
bool isNumber(std::string_view text) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;  // from_chars takes '-' but not '+'
    double value = 0.0;
    const auto [end, ec] = std::from_chars(first, last, value);
    return first != last && ec == std::errc() && end == last;
}

bool runsAsFormula(std::string_view field) {
    if (field.empty()) return false;
    switch (field.front()) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '\t':
        case '\r':
            return !isNumber(field);
        default:
            return false;
    }
}

bool needsQuotes(std::string_view field, char separator = ',') {
    for (char c : field)
        if (c == separator || c == '"' || c == '\r' || c == '\n') return true;
    return false;
}

}  // namespace

// Judges by the comma, the default separator of needsQuotes.
bool CsvFieldNeedsCare(std::string_view field) { return runsAsFormula(field) || needsQuotes(field); }

void AppendCsvField(std::string& out, std::string_view field, char separator) {
    const bool formula = runsAsFormula(field);
    if (!formula && !needsQuotes(field, separator)) {
        out.append(field);
        return;
    }
    out += '"';
    // The apostrophe goes inside the quotes: =A"1 is written as "'=A""1".
    if (formula) out += '\'';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace query
