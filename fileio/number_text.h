// The readings of numbers in text from files, dialogs and the command line.
//
// The leading-number readings, what atoi and atof read without their undefined
// results: the element file reader, the element dialogs and the formula text read
// numbers with these.
//
// The strict readings of a whole field (a peak list's mass, an option's value):
// the whole text is the number, or it is refused with a reason in words. They
// build on ParseFiniteReal (fileio/peak_lines.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fileio {

// The leading decimal integer of text as atoi reads it: blanks skipped, an
// optional sign, then the digits that follow; 0 when there are none. nullopt when
// the digits name a value an int does not hold.
std::optional<int> LeadingInteger(std::string_view text);

// The leading real of text as atof reads it in the C locale: blanks skipped, then
// the longest prefix that is a decimal real (an optional sign, digits with a
// point, an exponent); 0 when there is none. It reads the same in every locale,
// and takes no hexadecimal. A value beyond the range of a double reads as plus or
// minus infinity (HUGE_VAL), where atof's result is undefined, and one too small
// for it as 0.
double LeadingReal(std::string_view text);

// text as a finite real, read as peak list fields are; otherwise throws Problem
// "<where> <text>: <reason>" (where: an option's name, or "path line 3:").
double ReadReal(const std::string& where, const std::string& text);

// text as a measured mass: a finite real above 0.
double ReadMeasuredMass(const std::string& where, const std::string& text);

}  // namespace fileio
