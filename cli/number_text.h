// Strict readings of numbers typed on the command line or read from a peak list:
// the whole text is the number, or it is refused with a reason in words.
#pragma once

#include <optional>
#include <string>

#include "fileio/number_text.h"

namespace cli {

// The real and the measured mass are read as the core reads a peak list's.
using fileio::ReadMeasuredMass;
using fileio::ReadReal;

// text as a whole decimal number with an optional sign ("+1", "-2"), blanks
// around it as every number takes them (fileio::WithoutBlanks), or nothing.
std::optional<int> ReadWholeNumber(const std::string& text);

// A whole limit or default as the help and the messages write it (10, 1000000).
std::string WholeText(double value);

}  // namespace cli
