// The fragmentation tree of one candidate ion and one MS/MS spectrum: the
// precursor at the root, each explained fragment peak a node holding one of the
// candidate's subformulas, each edge a neutral (or charged) loss from the parent.
// The tree is chosen to explain as much of the spectrum as the priors make
// worthwhile: a peak joins the tree only when its best explanation is more likely
// for the true formula than for a wrong one, so noise peaks, peaks of a charge
// the candidate cannot give and peaks above the precursor stay unexplained and
// cost nothing.
//
// The tree is built from the heaviest fragment down: each peak takes the
// subformula and the parent (any node already in the tree that holds it) with
// the best log-odds, or stays out when no explanation scores above 0. That is a
// greedy answer to the maximum colourful subtree problem; it keeps each
// candidate's tree to a few thousand comparisons, which is what lets every
// candidate of a precursor be scored.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "fragments/fragment_priors.h"
#include "elements/hill_formula.h"
#include "fragments/subformulas.h"
#include "chemistry/measured_peaks.h"

namespace fragments {

struct TreeNode {
    Subformula fragment;       // its errorPpm as measured, before the calibration is taken off
    std::ptrdiff_t peak = -1;  // index into the spectrum's peaks; -1 for a root whose peak is missing
    int parent = -1;           // index into the tree's nodes; -1 for the root
    // Its terms of the tree's score (all 0 for the root).
    double massTerm = 0.0;
    double lossTerm = 0.0;
    double fragmentTerm = 0.0;
    double intensityTerm = 0.0;
    double score() const { return massTerm + lossTerm + fragmentTerm + intensityTerm; }
};

struct FragmentTree {
    std::vector<TreeNode> nodes;  // the root first, then the fragments by descending m/z
    double score = 0.0;           // the log-odds of the whole tree: the sum of its nodes' scores
    int explainedPeaks = 0;       // the peaks the tree explains, the precursor's own among them
    double explainedIntensity = 0.0;  // their share of the fragment intensity, 0 to 1 (0 with none)
    double fragmentIntensity = 0.0;   // the intensity of the peaks at or below the precursor m/z
    int peaksAbovePrecursor = 0;      // peaks that no fragment of the candidate can be
    // The precursor peak's m/z error (0 without one), taken off every fragment's
    // before its mass term: the spectrum's own calibration.
    double calibrationPpm = 0.0;
    // The peaks the tree tried to explain below the root, heaviest first, and the
    // intensity their relative intensities are taken against.
    std::vector<std::size_t> fragmentPeaks;
    double baseIntensity = 0.0;
};

// The fragment m/z tolerance of the priors at m/z `mz`, in ppm.
double FragmentTolerancePpm(const FragmentPriors& priors, double mz);

// The tree of the candidate ion `ion` for `peaks` (in any order; intensities in
// the file's own units). The precursor peak is the most intense within the
// tolerance of the ion's m/z; a spectrum without one still gets a tree rooted at
// the ion.
FragmentTree BuildFragmentTree(const SubformulaFinder& ion, std::span<const results::MeasuredPeak> peaks,
                               const FragmentPriors& priors = DefaultFragmentPriors());

// What a loss and a fragment look like to the priors, for the tree's score and
// for fitting the priors on known compounds.
class TreeFeatures {
public:
    explicit TreeFeatures(std::span<const results::CompositionRow> rows);
    std::span<const results::CompositionRow> rows() const { return rows_; }
    // The loss's formula in Hill order ("H2O"); counts over the rows.
    std::string formula(std::span<const int> counts) const;
    double mass(std::span<const int> counts) const;
    double rdbe(std::span<const int> counts) const;
    // Heteroatoms (neither carbon nor hydrogen) per carbon; 100 without carbon.
    double heteroRatio(std::span<const int> counts) const;

    double lossTerm(std::span<const int> lossCounts, const FragmentPriors& priors) const;
    double fragmentTerm(const Subformula& fragment, const FragmentPriors& priors) const;
    // The same of a fragment given by its counts and ring-and-double-bond equivalent.
    double fragmentTerm(std::span<const int> counts, double rdbe, const FragmentPriors& priors) const;

private:
    std::vector<results::CompositionRow> rows_;
    elements::HillFormulaWriter writer_;
    std::vector<char> carbon_, hydrogen_;
};

// Bounds on what a loss can add to a tree's score, so that a tree spares the
// loss terms that could not change its choice.
class LossBounds {
public:
    LossBounds(const TreeFeatures& features, const FragmentPriors& priors);
    // The most lossTerm gives any loss.
    double most() const { return most_; }
    // The most lossTerm gives a loss of mass `mass` (TreeFeatures::mass).
    double mostAt(double mass) const;

private:
    const FragmentPriors& priors_;
    double most_ = 0.0;
    double mostRdbe_ = 0.0;
    double mostCommon_ = 0.0;
    // The common losses by mass over the rows, with their log-odds; only when
    // every row has a symbol of its own, so that a loss's formula tells its mass.
    bool byMass_ = false;
    std::vector<std::pair<double, double>> common_;
};

// The intensity term of a peak explained at `relative` intensity (to the most
// intense fragment peak), and the mass term of an error of `errorPpm` in a
// window of +-`tolerancePpm`.
double IntensityTerm(double relative, const FragmentPriors& priors);
double MassTerm(double errorPpm, double tolerancePpm, const FragmentPriors& priors);
// Its part that does not depend on the error: MassTerm of an error of 0.
double MassTermBase(double tolerancePpm, const FragmentPriors& priors);

}  // namespace fragments
