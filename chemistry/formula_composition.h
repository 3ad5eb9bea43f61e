// A formula written as the results' Formula column writes it ("C8H11N4O2",
// "C7[13C]H11N4O2") read back into composition rows, so that a hit's formula, or
// one typed by the user, gives its isotope pattern. Plain C++.
#pragma once

#include <stdexcept>
#include <string_view>
#include <vector>

#include "chemistry/composition.h"
#include "refusal/refusal.h"

namespace results {

// Longest formula text read; no molecule that is weighed needs more.
inline constexpr std::size_t kMaxFormulaTextLength = 1000;

// The rows of a formula: symbols of the periodic table with their counts (a
// missing count is 1), and heavy isotopes as "[13C]" with theirs. Each element
// gives one row at its catalogue name, exact mass and valence, each heavy isotope
// one row named "13C" at that isotope's mass and its element's valence; rows come
// in the order their symbols first appear, a repeated symbol adding to its row.
// Throws refusal::Refusal, its message quoting the part at fault, for an empty text, an unknown symbol or isotope, a
// count that is not a whole number of atoms, or anything else in the text.
std::vector<CompositionRow> CompositionFromFormula(std::string_view text);

}  // namespace results
