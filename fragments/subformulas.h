// The subformulas of a candidate ion that a fragment peak's m/z can stand for:
// every composition with at most the ion's atoms of each element whose m/z at a
// fragment charge lies in the peak's window. Found by the search engine itself,
// with each element's count bounded by the candidate's, so a peak costs one
// small, bounded search.
#pragma once

#include <span>
#include <vector>

#include "chemistry/composition.h"
#include "search/search_setup.h"

namespace fragments {

struct Subformula {
    std::vector<int> counts;  // one per row of the candidate ion, in its row order
    int charge = 0;           // signed, the sign of the precursor's
    double mz = 0.0;          // its theoretical m/z
    double errorPpm = 0.0;    // measured minus theoretical, over the measured m/z
    double rdbe = 0.0;        // rings plus double bonds of the ion (x.5 for an even-electron ion)
};

// The ring-and-double-bond equivalent of counts over rows: 1 + sum c (v - 2) / 2.
double RingsPlusDoubleBonds(std::span<const results::CompositionRow> rows, std::span<const int> counts);

// No stable molecule or ion has fewer rings and double bonds than an ion of
// hydrogen-saturated atoms, H3O+ or NH4+, whose value is -0.5: a subformula
// below it is no fragment.
inline constexpr double kLeastRdbe = -0.5;

// The m/z of the ion of `rows` (their counts) at signed `charge`; its mass when
// the charge is 0.
double IonMzOf(std::span<const results::CompositionRow> rows, int charge);

class SubformulaFinder {
public:
    // `ion`: the candidate ion's rows with its counts (the precursor); `charge`:
    // its signed charge, not 0. A fragment may carry any charge from 1 to the
    // precursor's, of the precursor's sign.
    SubformulaFinder(std::span<const results::CompositionRow> ion, int charge);

    // The precursor's own theoretical m/z.
    double precursorMz() const { return precursorMz_; }
    int charge() const { return charge_; }
    std::size_t rows() const { return rows_.size(); }
    std::span<const results::CompositionRow> ionRows() const { return rows_; }
    const results::CompositionRow& row(std::size_t i) const { return rows_[i]; }

    // The subformulas within `ppm` of `mz`, lighter charges first, in the
    // engine's order within each; those with a ring-and-double-bond equivalent
    // below -0.5 (no structure can have it) are left out.
    std::vector<Subformula> find(double mz, double ppm) const;

private:
    std::vector<results::CompositionRow> rows_;
    std::vector<std::size_t> present_;         // the rows with atoms, the search's rows
    std::vector<search::ElementRow> searched_;  // those rows, bounded by the candidate's counts
    mutable std::vector<search::SearchPlan> plans_;  // per fragment charge 1..|charge|
    int charge_;
    double precursorMz_ = 0.0;
};

}  // namespace fragments
