// What the isotope manipulation view shows for one hit: the hit itself, its
// monoisotopic parent (heavy-isotope rows folded into their elements) and the
// natural isotope pattern that parent should show in the spectrum. Plain values
// in and out; the panel code only writes these rows into the table.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "results/composition.h"

namespace results {

inline constexpr const char* kSelectedHitLabel = "Selected hit";
inline constexpr const char* kMonoisotopicLabel = "Monoisotopic";

struct IsotopeViewRow {
    std::string label;    // the leading column
    double formulaMass;   // m/z at the search's charge
    double dbe;
    std::vector<int> counts;  // one per element row, in element-table order
};

struct IsotopeViewRows {
    std::vector<IsotopeViewRow> rows;
    // Why the isotope pattern is missing, in words for the user; empty when it is there.
    std::string patternError;
};

// `hit` holds the element rows with the hit's counts; `hitFormulaMass` and `hitDbe`
// are the hit's numbers as the results table shows them, so the first row reads
// exactly like the row the user picked. Rows: the hit, its monoisotopic parent,
// then one row per isotope peak of the parent in ascending m/z (labelled
// "M+k  nn.nn %"), each with the parent's DBE and counts, since every peak is the
// same elemental composition. When the pattern cannot be computed only the first
// two rows are given, with the reason.
IsotopeViewRows isotopeViewRows(std::span<const CompositionRow> hit, double hitFormulaMass,
                                double hitDbe, int charge);

}  // namespace results
