// A fragmentation tree grown one fragment peak at a time, with the subformulas
// of each peak from a source of the caller's: the candidate's own bounded search
// (BuildFragmentTree), or one search shared by all the candidates of a
// precursor (BuildFragmentTrees). Both grow the same tree from the same
// subformulas in the same order.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "chemistry/composition.h"
#include "chemistry/measured_peaks.h"
#include "fragments/fragment_priors.h"
#include "fragments/fragmentation_tree.h"

namespace fragments {

// One explanation of a fragment peak a tree may take. `counts` (over the ion's
// rows) is valid only during the call it is given in.
struct SubformulaView {
    std::span<const int> counts;
    int charge = 0;
    double mz = 0.0;        // its theoretical m/z
    double errorPpm = 0.0;  // against the m/z searched, the calibrated one
    double rdbe = 0.0;
    double fragmentTerm = 0.0;  // TreeFeatures::fragmentTerm of it
};
// What a tree makes of the explanations a source gives it for one peak.
class SubformulaTaker {
public:
    virtual ~SubformulaTaker() = default;
    virtual void take(const SubformulaView& subformula) = 0;
    // False when no explanation with an m/z error of at least `leastErrorPpm`
    // (in size) and fragment term `fragmentTerm` can be the peak's best any
    // more: a source may then leave it out.
    virtual bool mayWin(double leastErrorPpm, double fragmentTerm) const = 0;
};
// Gives `taker` the subformulas of peak `peak` (an index into the spectrum's
// peaks) whose m/z lies within `ppm` of `mz`, each once, in any order: the tree
// takes the same one whatever the order.
using SubformulaSource = std::function<void(std::size_t peak, double mz, double ppm, SubformulaTaker& taker)>;

// Gives `taker` each of a candidate's own subformulas (SubformulaFinder::find).
void TakeEach(std::span<const Subformula> found, const TreeFeatures& features, const FragmentPriors& priors,
              SubformulaTaker& taker);

// The rows of an ion with atoms (counts over `rows`) in the order its
// subformula search sorts them: by exact mass, stably.
std::vector<std::size_t> SearchRowOrder(std::span<const results::CompositionRow> rows, std::span<const int> counts);

// The tree of an ion (rows with counts, signed charge, its theoretical m/z)
// before any fragment: its root on the precursor peak, the calibration, and the
// fragment peaks it will try in tree.fragmentPeaks, heaviest first.
FragmentTree StartFragmentTree(std::span<const results::CompositionRow> ion, int charge, double precursorMz,
                               std::span<const results::MeasuredPeak> peaks, const FragmentPriors& priors);

// The m/z at which a tree looks for the subformulas of a peak measured at `mz`:
// where the precursor peak's own error puts it, since an instrument off by some
// ppm is off by about as much on every peak.
double CalibratedMz(const FragmentTree& tree, double mz);

// Lets peak `peak`, the next of tree.fragmentPeaks, join the tree with its best
// explanation, or stay out when none scores above 0. Of explanations that score
// the same, the one the candidate's own search finds first: lighter charges
// first, then by the counts of its rows with atoms sorted by mass, the lightest
// left out (it is solved from the mass), the heavier rows the faster.
// `bounds` (of the same features and priors) spare the loss terms of the
// explanations and parents that could not win.
void ExplainPeak(FragmentTree& tree, std::size_t peak, const SubformulaSource& source, const TreeFeatures& features,
                 const LossBounds& bounds, std::span<const results::MeasuredPeak> peaks,
                 const FragmentPriors& priors);

// The explained share, once every fragment peak has been tried.
void FinishFragmentTree(FragmentTree& tree, std::span<const results::MeasuredPeak> peaks);

}  // namespace fragments
