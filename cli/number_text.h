// Strict readings of numbers typed on the command line or read from a peak list:
// the whole text is the number, or it is refused with a reason in words.
#pragma once

#include <optional>
#include <string>

namespace cli {

// text as a finite real, read as peak list fields are; otherwise throws fileio::Problem
// "<where> <text>: <reason>".
double ReadReal(const std::string& where, const std::string& text);

// text as a measured mass: a finite real above 0.
double ReadMeasuredMass(const std::string& where, const std::string& text);

// text as a whole decimal number with an optional sign ("+1", "-2"), or nothing.
std::optional<int> ReadWholeNumber(const std::string& text);

}  // namespace cli
