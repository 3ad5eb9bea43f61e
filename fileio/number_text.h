// The leading-number readings of text from files and dialogs: what atoi and atof
// read, without their undefined results. The element file reader, the element
// dialogs and the formula text all read numbers with these. (The strict readings
// of a whole field, for peak lists and the command line, are ParseFiniteReal in
// fileio/peak_lines.h.)
#pragma once

#include <optional>
#include <string_view>

namespace fileio {

// The leading decimal integer of text as atoi reads it: blanks skipped, an
// optional sign, then the digits that follow; 0 when there are none. nullopt when
// the digits name a value an int does not hold.
std::optional<int> LeadingInteger(std::string_view text);

// The leading real of text as atof reads it: blanks skipped, then the longest
// prefix strtod takes; 0 when there is none. A value beyond the range of a double
// reads as plus or minus infinity (HUGE_VAL), where atof's result is undefined.
double LeadingReal(std::string_view text);

}  // namespace fileio
