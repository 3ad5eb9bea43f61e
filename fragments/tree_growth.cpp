/*
 * Grows a fragmentation tree greedily, one peak at a time. StartFragmentTree makes the precursor
 * ion the root, takes the calibration from its peak and picks the fragment peaks; ExplainPeak then
 * joins at most one node per call, and FinishFragmentTree works out the share of intensity
 * explained. ExplainPeak reads the root, the base intensity and the calibration, so the start must
 * come first. A parent must already be in the tree, which is why the peaks are listed from high
 * m/z to low.
 */
#include "fragments/tree_growth.h"

#include <algorithm>
#include <cmath>

namespace fragments {

namespace {

// Equal counts also pass, so a caller that needs a real loss must test for equality itself. Both
// spans must cover the same rows.
bool contains(std::span<const int> outer, std::span<const int> inner) {
    for (std::size_t i = 0; i < outer.size(); ++i)
        if (inner[i] > outer[i]) return false;
    return true;
}

// A taker of two lambdas, called without a std::function between.
template <typename Take, typename MayWin>
class LambdaTaker final : public SubformulaTaker {
public:
    LambdaTaker(const Take& take, const MayWin& mayWin) : take_(take), mayWin_(mayWin) {}
    void take(const SubformulaView& s) override { take_(s); }
    bool mayWin(double leastErrorPpm, double fragmentTerm) const override { return mayWin_(leastErrorPpm, fragmentTerm); }

private:
    // References, not copies: both lambdas must outlive the taker.
    const Take& take_;
    const MayWin& mayWin_;
};

}  // namespace

// Passes on the whole list without asking mayWin, so the taker must do its own rejecting in take.
void TakeEach(std::span<const Subformula> found, const TreeFeatures& features, const FragmentPriors& priors,
              SubformulaTaker& taker) {
    for (const Subformula& s : found)
        taker.take(SubformulaView{s.counts, s.charge, s.mz, s.errorPpm, s.rdbe, features.fragmentTerm(s, priors)});
}

std::vector<std::size_t> SearchRowOrder(std::span<const results::CompositionRow> rows, std::span<const int> counts) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (counts[i] > 0) order.push_back(i);
    // Stability keeps rows of equal mass in layout order, so that ties between explanations are
    // settled the same way each time.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return rows[a].exactMass < rows[b].exactMass; });
    return order;
}

FragmentTree StartFragmentTree(std::span<const results::CompositionRow> ion, int charge, double precursorMz,
                               std::span<const results::MeasuredPeak> peaks, const FragmentPriors& priors) {
    FragmentTree tree;
    const double precursorWindow = precursorMz * FragmentTolerancePpm(priors, precursorMz) * 1e-6;

    // The fragment peaks: every peak with an intensity up to the precursor's
    // window; the most intense of those inside the window is the precursor's.
    std::ptrdiff_t precursorPeak = -1;
    std::vector<std::size_t> fragmentsPeaks;
    double base = 0.0;
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        const results::MeasuredPeak& peak = peaks[i];
        // Written as a negation so that a NaN intensity is skipped too.
        if (!(peak.intensity > 0.0) || !std::isfinite(peak.intensity) || !std::isfinite(peak.mz)) continue;
        if (peak.mz > precursorMz + precursorWindow) {
            ++tree.peaksAbovePrecursor;
            continue;
        }
        // Counts the precursor's peak and also peaks that the maxPeaks cut drops later, so the
        // explained share is measured against all of them.
        tree.fragmentIntensity += peak.intensity;
        base = std::max(base, peak.intensity);
        if (std::fabs(peak.mz - precursorMz) < precursorWindow &&
            (precursorPeak < 0 || peak.intensity > peaks[static_cast<std::size_t>(precursorPeak)].intensity)) {
            // A peak that loses the precursor's place becomes an ordinary fragment peak. With
            // intensities 10, 40 and 20 inside the window, 10 is taken first, 40 displaces it, and
            // 10 and 20 end up as fragments.
            if (precursorPeak >= 0) fragmentsPeaks.push_back(static_cast<std::size_t>(precursorPeak));
            precursorPeak = static_cast<std::ptrdiff_t>(i);
        } else {
            fragmentsPeaks.push_back(i);
        }
    }

    TreeNode root;
    root.fragment.counts.resize(ion.size());
    for (std::size_t i = 0; i < ion.size(); ++i) root.fragment.counts[i] = ion[i].count;
    root.fragment.charge = charge;
    root.fragment.mz = precursorMz;
    root.fragment.rdbe = RingsPlusDoubleBonds(ion, root.fragment.counts);
    root.peak = precursorPeak;
    if (precursorPeak >= 0) {
        const double measured = peaks[static_cast<std::size_t>(precursorPeak)].mz;
        root.fragment.errorPpm = (measured - precursorMz) / measured * 1e6;
        // The precursor's error stands for the whole spectrum's shift; CalibratedMz divides it out
        // of each peak. Measured at 500.005 against 500.000, it is about 10 ppm, and 500.005 /
        // 1.00001 gives back about 500.000.
        tree.calibrationPpm = root.fragment.errorPpm;
        ++tree.explainedPeaks;
    }
    tree.nodes.push_back(std::move(root));

    // The most intense fragments, heaviest first.
    const auto byIntensity = [&](std::size_t a, std::size_t b) {
        // The index settles equal intensities, so which peaks survive the cut does not depend on
        // how nth_element arranges them.
        return peaks[a].intensity != peaks[b].intensity ? peaks[a].intensity > peaks[b].intensity : a < b;
    };
    if (fragmentsPeaks.size() > static_cast<std::size_t>(priors.maxPeaks)) {
        std::nth_element(fragmentsPeaks.begin(), fragmentsPeaks.begin() + priors.maxPeaks, fragmentsPeaks.end(),
                         byIntensity);
        fragmentsPeaks.resize(static_cast<std::size_t>(priors.maxPeaks));
    }
    std::sort(fragmentsPeaks.begin(), fragmentsPeaks.end(), [&](std::size_t a, std::size_t b) {
        return peaks[a].mz != peaks[b].mz ? peaks[a].mz > peaks[b].mz : a < b;
    });
    tree.fragmentPeaks = std::move(fragmentsPeaks);
    tree.baseIntensity = base;
    return tree;
}

double CalibratedMz(const FragmentTree& tree, double mz) { return mz / (1.0 + tree.calibrationPpm * 1e-6); }

// Scores each subformula the source offers as mass, fragment, intensity and loss terms together,
// the loss term coming from its best parent in the tree. The best one joins as a node; if none
// wins, the tree is left as it was.
void ExplainPeak(FragmentTree& tree, std::size_t p, const SubformulaSource& source, const TreeFeatures& features,
                 const LossBounds& bounds, std::span<const results::MeasuredPeak> peaks,
                 const FragmentPriors& priors) {
    const results::MeasuredPeak& peak = peaks[p];
    const double tolerance = FragmentTolerancePpm(priors, peak.mz);
    const double intensityTerm = IntensityTerm(peak.intensity / tree.baseIntensity, priors);
    std::vector<int> loss(tree.nodes.front().fragment.counts.size());
    TreeNode best;
    // Starting from 0 means that an explanation must score above 0 to join. Until one does,
    // best.peak stays negative and a tie at 0 does not count.
    double bestScore = 0.0;
    std::vector<std::size_t> order;  // the candidate's own search's order of rows, made on the first tie
    // Settles equal scores by lower charge, then by fewer atoms in the first differing row of the
    // search's order, leaving out its first row. The winner therefore does not depend on the order
    // in which a source delivers.
    const auto before = [&](const SubformulaView& s) {
        if (std::abs(s.charge) != std::abs(best.fragment.charge)) return std::abs(s.charge) < std::abs(best.fragment.charge);
        if (order.empty()) order = SearchRowOrder(features.rows(), tree.nodes.front().fragment.counts);
        for (std::size_t k = 1; k < order.size(); ++k)
            if (s.counts[order[k]] != best.fragment.counts[order[k]]) return s.counts[order[k]] < best.fragment.counts[order[k]];
        return false;
    };
    // Whether an explanation scoring `score` takes the place of the best so far.
    const auto wins = [&](double score, const SubformulaView& s) {
        return score > bestScore || (score == bestScore && best.peak >= 0 && before(s));
    };
    const double massBase = MassTermBase(tolerance, priors);
    const auto massTermOf = [&](double errorPpm) {
        const double z = errorPpm / priors.massSigmaPpm;
        // An error of two sigmas costs 0.5 * 2 * 2 = 2 from the base.
        return massBase - 0.5 * z * z;  // MassTerm's own sum
    };
    const auto mayWin = [&](double leastErrorPpm, double fragmentTerm) {
        // An upper bound, from the smallest possible error and the best possible loss. It admits
        // equality because a tie can still win through before, and it tightens as bestScore rises.
        return massTermOf(leastErrorPpm) + fragmentTerm + intensityTerm + bounds.most() >= bestScore;
    };
    const auto take = [&](const SubformulaView& s) {
        const double massTerm = massTermOf(s.errorPpm);
        const double known = massTerm + s.fragmentTerm + intensityTerm;
        if (!wins(known + bounds.most(), s)) return;  // no loss would make it the best
        int parent = -1;
        double lossTerm = 0.0;
        for (std::size_t u = 0; u < tree.nodes.size(); ++u) {
            const Subformula& above = tree.nodes[u].fragment;
            // A fragment can neither gain charge nor atoms from its parent.
            if (std::abs(above.charge) < std::abs(s.charge) || !contains(above.counts, s.counts)) continue;
            if (std::equal(above.counts.begin(), above.counts.end(), s.counts.begin())) {
                if (above.charge == s.charge) return;  // that fragment is in the tree already
                // The same composition at a higher charge would leave an empty loss, so it is no
                // parent, but another node may be.
                continue;
            }
            for (std::size_t i = 0; i < loss.size(); ++i) loss[i] = above.counts[i] - s.counts[i];
            // A parent whose loss cannot reach the best so far would not be the
            // one chosen were this explanation to win, nor make it win.
            if (known + bounds.mostAt(features.mass(loss)) < bestScore) continue;
            const double term = features.lossTerm(loss, priors);
            // The first parent is taken even with a negative term; after that only a strictly
            // better one replaces it, so the earliest node wins a tie.
            if (parent < 0 || term > lossTerm) {
                parent = static_cast<int>(u);
                lossTerm = term;
            }
        }
        if (parent < 0) return;
        const double score = known + lossTerm;
        if (wins(score, s)) {
            bestScore = score;
            // Copied, since the view's counts belong to the source.
            best.fragment.counts.assign(s.counts.begin(), s.counts.end());
            best.fragment.charge = s.charge;
            best.fragment.mz = s.mz;
            // Uses the uncalibrated m/z, whereas massTerm was scored on the calibrated error.
            best.fragment.errorPpm = (peak.mz - s.mz) / peak.mz * 1e6;  // as measured
            best.fragment.rdbe = s.rdbe;
            best.peak = static_cast<std::ptrdiff_t>(p);
            best.parent = parent;
            best.massTerm = massTerm;
            best.lossTerm = lossTerm;
            best.fragmentTerm = s.fragmentTerm;
            best.intensityTerm = intensityTerm;
        }
    };
    LambdaTaker taker(take, mayWin);
    // The source sees the calibrated m/z, while the tolerance comes from the measured one. The
    // taker refers to locals of this call, so the source must not keep it.
    source(p, CalibratedMz(tree, peak.mz), tolerance, taker);
    if (best.peak < 0) return;
    tree.score += best.score();
    ++tree.explainedPeaks;
    tree.nodes.push_back(std::move(best));
}

void FinishFragmentTree(FragmentTree& tree, std::span<const results::MeasuredPeak> peaks) {
    // The same sum, in the same order, as the nodes joined.
    double explained = 0.0;
    for (const TreeNode& node : tree.nodes)
        if (node.peak >= 0) explained += peaks[static_cast<std::size_t>(node.peak)].intensity;
    // With 100 of intensity in total and nodes on peaks of 60 and 30, this is 0.9; with no usable
    // peak it is 0 instead of a division by zero.
    tree.explainedIntensity = tree.fragmentIntensity > 0.0 ? explained / tree.fragmentIntensity : 0.0;
}

}  // namespace fragments
