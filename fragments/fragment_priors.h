// What makes a fragmentation tree likely: the priors its score is built from,
// each a log-odds of "seen in the tree of the true formula" against "seen in the
// tree of a wrong candidate of the same precursor mass". They are data, fitted
// on measured MS/MS spectra of known compounds (the default set is
// fragments/fragment_priors.tsv, whose header says where it comes from and how
// it was fitted); a text in the same form can replace them.
#pragma once

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>
#include "refusal/refusal.h"

namespace fragments {

// A feature binned by value: bin i covers [lows[i], lows[i + 1]); a value below
// the first edge falls in the first bin, one beyond the last edge in the last.
struct BinnedLogOdds {
    std::vector<double> lows;   // ascending lower edges, one per bin
    std::vector<double> values;  // log-odds per bin
    // 0 for an empty table.
    double at(double x) const;
};

struct FragmentPriors {
    // Fragment m/z tolerance: the larger of a relative and an absolute window.
    double fragmentPpm = 10.0;
    double fragmentAbsolute = 0.002;  // u
    // Spread of the fragment mass error (ppm, a normal law), against errors spread
    // evenly over the window for a wrong explanation.
    double massSigmaPpm = 3.0;
    // The most intense fragment peaks that are explained; weaker ones are left
    // out of the tree (and of the explained share only through the total).
    int maxPeaks = 40;

    // Losses seen often, by their formula in Hill order ("H2O", "CH2O2").
    // Looked up by a formula written in place, without a string made for it.
    struct FormulaHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view formula) const { return std::hash<std::string_view>{}(formula); }
    };
    std::unordered_map<std::string, double, FormulaHash, std::equal_to<>> commonLoss;
    // Any other loss: by its mass (u) and its own ring-and-double-bond equivalent.
    BinnedLogOdds lossMass;
    BinnedLogOdds lossRdbe;
    // The fragment: its ring-and-double-bond equivalent, its ratio of heteroatoms
    // (everything but C and H) to carbon (a fragment without carbon counts as
    // ratio 100), and whether it is an odd-electron ion (1) or not (0).
    BinnedLogOdds fragmentRdbe;
    BinnedLogOdds fragmentHetero;
    BinnedLogOdds fragmentRadical;
    // The explained peak's intensity relative to the most intense fragment peak.
    BinnedLogOdds intensity;
    // What a tree's log-odds weighs in the combined score beside the m/z error,
    // by the precursor's m/z: the peaks of a tree are not independent evidence,
    // and their sum claims more than they know, the more so the more peaks and
    // subformulas a heavy precursor has. A weight, not a log-odds; see TreeWeight.
    BinnedLogOdds treeWeight;
};

// The weight of a tree's log-odds for a precursor at m/z `mz`: 1 (the
// log-odds as they are) when the priors have no tree_weight table.
double TreeWeight(const FragmentPriors& priors, double mz);

// Reads the line form of fragment_priors.tsv: "setting NAME VALUE",
// "loss FORMULA LOGODDS", "bin TABLE LOW LOGODDS" (bins of a table in ascending
// order of LOW), blank lines and "#" comments. Throws refusal::Refusal, naming the text and
// the line.
FragmentPriors ReadFragmentPriors(std::istream& in, const std::string& name);

// The priors fitted on the development spectra, read once from the text built
// into the program.
const FragmentPriors& DefaultFragmentPriors();

}  // namespace fragments
