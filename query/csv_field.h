// Text fields of the CSV files we write (element names, formulas of names that
// have no symbol), so that a CSV reader and a spreadsheet both take them as the
// text they are.
#pragma once

#include <string>
#include <string_view>

namespace query {

// Appends `field` by the usual CSV rules: as it is, or in double quotes with every
// quote doubled when it holds a comma, a quote or a line end. A field that a
// spreadsheet would run as a formula (it starts with '=', '+', '-', '@', a tab or a
// carriage return and is not a number) gets a leading apostrophe, which
// spreadsheets show as text, and is quoted.
void AppendCsvField(std::string& out, std::string_view field, char separator = ',');
// With separator '\t' the same rules give the tab-separated form: a field is quoted
// when it holds a tab (not a comma), a quote or a line end.

// Whether AppendCsvField writes `field` other than as it is.
bool CsvFieldNeedsCare(std::string_view field);

}  // namespace query
