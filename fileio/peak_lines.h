// Peak lists and measured spectra: text files with one peak a line, "m/z intensity
// ...", the fields separated by blanks, tabs, a comma or a semicolon, as spreadsheet
// and vendor exports write them. Blank lines and lines starting with "#" are skipped.
// Both morvex-cli's --peaks and the measured spectrum read lines this way, so one
// file serves as both.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include "refusal/refusal.h"

namespace fileio {

// A peak line holds an m/z, perhaps an intensity and a note; a longer line is
// refused without being held whole.
inline constexpr std::size_t kMaxPeakLineLength = 4096;

// The fields of one line: from its first character that is no blank or tab, each
// field ends at a blank, tab, comma or semicolon; blanks around one comma or
// semicolon belong to the separator, so "500.1 , 20" has the fields "500.1" and
// "20", while "500.1,,20" has an empty field between them.
using PeakLineFields = std::span<const std::string_view>;

// Splits one line into its fields as above (views into `line`).
void SplitPeakFields(std::string_view line, std::vector<std::string_view>& fields);

// Calls onLine(lineNumber, fields) for every line that is neither blank nor a
// comment, in file order; lines are numbered from 1. Throws refusal::Refusal naming
// `name` when a line is longer than kMaxPeakLineLength or the file cannot be read
// to its end; whatever onLine throws passes through.
void ReadPeakLines(std::istream& in, const std::string& name,
                   const std::function<void(std::size_t lineNumber, PeakLineFields fields)>& onLine);

// "name line N:", the start of every message about one line.
std::string PeakLineWhere(const std::string& name, std::size_t lineNumber);

// The one blank rule of every number a field or an option holds: spaces and tabs
// before and after the value are not part of it (" 5 " is 5); anything else
// around it, or a blank inside it, makes it no number.
std::string_view WithoutBlanks(std::string_view text);

// The finite real number a whole field (or option value) stands for: after the
// blank rule, an optional sign and a decimal real ("195.08765", "-.5", "1e5"),
// read the same whatever the locale (no hexadecimal, no decimal comma). On a
// refusal returns false and sets fault to the reason in words: "not a finite
// number", or out of range for 1e400 and for 1e-400 and the other values too
// small for a double's full precision.
bool ParseFiniteReal(std::string_view field, double& value, const char*& fault);

}  // namespace fileio
