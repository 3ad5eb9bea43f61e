// The m/z, DBE and natural isotope pattern of a composition, computed the way the
// search weighs a hit, so the rows of the isotope view line up with the hit list.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "chemistry/composition.h"
#include "refusal/refusal.h"

namespace results {

// Isotopologues below this fraction of the most abundant one are left out.
inline constexpr double kPeakThreshold = 0.001;

// The sum of exact mass times count over the rows, in row order.
double CompositionMass(std::span<const CompositionRow> rows);
// Its m/z at the signed charge, converted as the search converts (MassToCharge).
double CompositionMz(std::span<const CompositionRow> rows, int charge);
// (2 + sum of count * (valence - 2)) / 2 + charge / 2.
double CompositionDbe(std::span<const CompositionRow> rows, int charge);

struct IsotopePeak {
    double mass;       // u, of the isotopologue
    double mz;         // at the charge asked for
    double abundance;  // percent of the most abundant isotopologue (which has 100)
    int nominalOffset; // k of "M+k": whole mass units above the monoisotopic mass
    std::string label; // "M+1  8.72 %"
    // Which isotopes the isotopologue holds beyond those the rows' exact masses stand
    // for, in Hill order: "13C1", "13C1 15N1", "18O1", "37Cl2"; empty for the
    // isotopologue of those isotopes alone (the monoisotopic peak).
    std::string isotopologue;
};

// One peak per isotopologue with at least kPeakThreshold of the most abundant
// one's abundance, in ascending m/z, from natural (IUPAC) abundances. Rows whose
// name is no element of the periodic table (user-defined names, unfolded isotope
// rows such as "13C") count as one isotope at their exact mass. The peak made of
// the isotopes the rows' exact masses stand for has exactly CompositionMass(rows);
// the spacings to the others are the isotopes' true mass differences. Empty for a
// composition without atoms. Throws refusal::Refusal for a negative count, naming
// its row.
std::vector<IsotopePeak> IsotopePattern(std::span<const CompositionRow> rows, int charge);

// The m/z and abundance of each peak of IsotopePattern, in the same order, without
// the labels and isotopologue names: what scoring many candidates needs. A
// `threshold` above kPeakThreshold (a fraction of the most abundant isotopologue)
// leaves out more of the weak peaks, and IsoSpec never computes them: what a
// spectrum whose weakest peak is far above kPeakThreshold needs.
struct PatternPoint {
    double mz;
    double abundance;  // percent of the most abundant isotopologue
};
std::vector<PatternPoint> IsotopePatternPoints(std::span<const CompositionRow> rows, int charge,
                                               double threshold = kPeakThreshold);

// "M+k  nn.nn %" ("M-2  ..." below the monoisotopic mass), abundance in percent.
std::string PeakLabel(int nominalOffset, double abundancePercent);

}  // namespace results
