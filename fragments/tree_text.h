// A fragmentation tree written for a chemist to check: one line per explained
// peak, heaviest first, the precursor's first, as rows for a table and as CSV.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "chemistry/composition.h"
#include "chemistry/measured_peaks.h"
#include "fragments/fragmentation_tree.h"

namespace fragments {

// One explained peak: the peak's m/z and intensity (none for a root whose peak
// is missing: its m/z is then the precursor's own), the fragment ion's formula
// in Hill order, its m/z error as measured (none without a peak) and the
// formula its parent lost to give it (empty for the root).
struct ExplainedPeak {
    std::ptrdiff_t peak = -1;  // index into the spectrum's peaks, -1 for none
    double mz = 0.0;
    std::optional<double> intensity;
    std::string fragment;
    std::optional<double> errorPpm;
    std::string loss;
};
// `ion` and `peaks` are those the tree was built from.
std::vector<ExplainedPeak> ExplainedPeaks(const FragmentTree& tree, std::span<const results::CompositionRow> ion,
                                          std::span<const results::MeasuredPeak> peaks);

// "C8H10N4O2 as [M+H]+: MS/MS Score 12.4440, Explained Peaks 4, Explained
// Intensity 0.9848": the candidate (its formula and, when given, the adduct) and
// the tree's three figures as the find's columns show them.
std::string FragmentTreeHeadline(const std::string& candidate, const FragmentTree& tree);

// The header "m/z,Intensity,Fragment,Error (ppm),Loss" and a line per node:
// the peak's m/z (six decimals) and intensity (as short as it reads back),
// the fragment ion's formula in Hill order, its m/z error as measured (two
// decimals) and the formula its parent lost to give it (empty for the root).
// A root whose peak is missing shows the precursor's own m/z and leaves the
// intensity and error empty. `ion` and `peaks` are those the tree was built from.
std::string FragmentTreeCsv(const FragmentTree& tree, std::span<const results::CompositionRow> ion,
                            std::span<const results::MeasuredPeak> peaks);

}  // namespace fragments
