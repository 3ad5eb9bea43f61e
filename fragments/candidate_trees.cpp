#include "fragments/candidate_trees.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>

#include "fragments/shared_subformulas.h"
#include "fragments/subformulas.h"
#include "fragments/tree_growth.h"

namespace fragments {

namespace {

std::vector<results::CompositionRow> withCounts(std::span<const results::CompositionRow> layout,
                                                std::span<const int> counts) {
    std::vector<results::CompositionRow> rows(layout.begin(), layout.end());
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].count = counts[i];
    return rows;
}

}  // namespace

std::vector<FragmentTree> BuildFragmentTrees(std::span<const results::CompositionRow> layout, int charge,
                                             std::span<const int> counts, std::span<const results::MeasuredPeak> peaks,
                                             const FragmentPriors& priors) {
    const std::size_t width = layout.size();
    if (width == 0) return {};  // how many, no count can tell
    const std::size_t n = counts.size() / width;
    const auto countsOf = [&](std::size_t c) { return counts.subspan(c * width, width); };
    std::vector<FragmentTree> trees;
    trees.reserve(n);

    // The order the candidates' own searches sort their rows in; a set of rows
    // no search takes leaves each candidate to its own.
    std::vector<int> most(width, 0);
    for (std::size_t c = 0; c < n; ++c)
        for (std::size_t i = 0; i < width; ++i) most[i] = std::max(most[i], countsOf(c)[i]);
    const std::optional<std::vector<std::size_t>> order = charge != 0 ? SearchOrder(layout, most) : std::nullopt;
    if (!order) {
        for (std::size_t c = 0; c < n; ++c)
            trees.push_back(BuildFragmentTree(SubformulaFinder(withCounts(layout, countsOf(c)), charge), peaks, priors));
        return trees;
    }

    std::vector<CandidateSearch> searches;
    searches.reserve(n);
    for (std::size_t c = 0; c < n; ++c) {
        const std::vector<results::CompositionRow> ion = withCounts(layout, countsOf(c));
        trees.push_back(StartFragmentTree(ion, charge, IonMzOf(ion, charge), peaks, priors));
        searches.emplace_back(layout, countsOf(c), *order);
    }
    const TreeFeatures features(layout);
    const LossBounds bounds(features, priors);

    // Every candidate tries its peaks heaviest first, and so do all together:
    // one peak's subformulas at a time, for the candidates that try it.
    std::vector<std::size_t> all;
    for (const FragmentTree& tree : trees) all.insert(all.end(), tree.fragmentPeaks.begin(), tree.fragmentPeaks.end());
    std::sort(all.begin(), all.end(), [&](std::size_t a, std::size_t b) {
        return peaks[a].mz != peaks[b].mz ? peaks[a].mz > peaks[b].mz : a < b;
    });
    all.erase(std::unique(all.begin(), all.end()), all.end());
    std::vector<std::size_t> next(n, 0);  // each candidate's next peak in its own list
    std::vector<std::size_t> users;
    std::vector<std::unique_ptr<SubformulaFinder>> ownFinders(n);
    const int sign = charge > 0 ? 1 : -1;
    for (const std::size_t p : all) {
        users.clear();
        for (std::size_t c = 0; c < n; ++c)
            if (next[c] < trees[c].fragmentPeaks.size() && trees[c].fragmentPeaks[next[c]] == p) users.push_back(c);
        const double tolerance = FragmentTolerancePpm(priors, peaks[p].mz);
        // The window that holds every user's, and the most atoms any of them has.
        double low = std::numeric_limits<double>::infinity(), high = -low;
        std::fill(most.begin(), most.end(), 0);
        for (const std::size_t c : users) {
            const double mz = CalibratedMz(trees[c], peaks[p].mz);
            low = std::min(low, mz - mz * tolerance * 1e-6);
            high = std::max(high, mz + mz * tolerance * 1e-6);
            for (std::size_t i = 0; i < width; ++i) most[i] = std::max(most[i], countsOf(c)[i]);
        }
        std::vector<SharedSubformulas> shared;
        bool ok = true;
        for (int z = 1; z <= std::abs(charge) && ok; ++z) {
            shared.emplace_back(layout, most, sign * z, low, high, features, priors);
            ok = shared.back().ok();
        }
        for (const std::size_t c : users) {
            ++next[c];
            SubformulaSource source;
            if (ok) {
                source = [&](std::size_t, double mz, double ppm, SubformulaTaker& taker) {
                    for (const SharedSubformulas& one : shared) one.find(searches[c], mz, ppm, taker);
                };
            } else {
                // Not reached with the rows of a search; kept exact all the same.
                if (!ownFinders[c])
                    ownFinders[c] = std::make_unique<SubformulaFinder>(withCounts(layout, countsOf(c)), charge);
                source = [&](std::size_t, double mz, double ppm, SubformulaTaker& taker) {
                    TakeEach(ownFinders[c]->find(mz, ppm), features, priors, taker);
                };
            }
            ExplainPeak(trees[c], p, source, features, bounds, peaks, priors);
        }
    }
    for (FragmentTree& tree : trees) FinishFragmentTree(tree, peaks);
    return trees;
}

}  // namespace fragments
