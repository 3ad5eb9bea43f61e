#include "fragments/shared_subformulas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>

#include "fragments/subformulas.h"
#include "search/enumeration.h"
#include "search/search_setup.h"

namespace fragments {

namespace {

// A margin far above the rounding of any sum a search forms, far below any
// window: every composition in the windows is found.
constexpr double kMarginPpm = 1e-3;

search::AcceptanceSettings everyComposition() {
    search::AcceptanceSettings acceptance;
    acceptance.maxDbe = std::numeric_limits<double>::infinity();
    acceptance.showAll = true;
    return acceptance;
}

std::vector<search::ElementRow> boundedRows(std::span<const results::CompositionRow> layout, std::span<const int> bounds,
                                            std::vector<std::size_t>& rowOf) {
    std::vector<search::ElementRow> rows;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        if (bounds[i] <= 0) continue;
        rowOf.push_back(i);
        rows.push_back(search::ElementRow{layout[i].name, layout[i].valence, layout[i].exactMass, 0, bounds[i]});
    }
    return rows;
}

}  // namespace

std::optional<std::vector<std::size_t>> SearchOrder(std::span<const results::CompositionRow> layout,
                                                    std::span<const int> bounds) {
    std::vector<std::size_t> rowOf;
    const std::vector<search::ElementRow> rows = boundedRows(layout, bounds, rowOf);
    search::SearchSettings settings;
    settings.acceptance = everyComposition();
    const search::SearchPlan plan = search::PlanSearch(rows, settings);
    if (rows.empty() || !plan.ok()) return std::nullopt;
    std::vector<std::size_t> order;
    for (const SearchElement& element : plan.elements) order.push_back(rowOf[static_cast<std::size_t>(element.row - 1)]);
    return order;
}

CandidateSearch::CandidateSearch(std::span<const results::CompositionRow> layout, std::span<const int> counts,
                                 std::span<const std::size_t> order)
    : counts_(counts.begin(), counts.end()) {
    // The candidate's own search has its rows with atoms, sorted as the group's
    // are: a stable sort keeps their order in any subset.
    for (const std::size_t row : order) {
        if (counts_[row] <= 0) continue;
        SearchElement element{};
        element.valence = layout[row].valence;
        element.exactMass = layout[row].exactMass;
        element.row = static_cast<int>(row + 1);
        elements_.push_back(element);
        bounds_.push_back(ElementBound{layout[row].exactMass, 0, counts_[row], 0});
    }
}

SharedSubformulas::SharedSubformulas(std::span<const results::CompositionRow> layout, std::span<const int> bounds,
                                     int charge, double low, double high, const TreeFeatures& features,
                                     const FragmentPriors& priors)
    : width_(layout.size()), charge_(charge) {
    std::vector<std::size_t> rowOf;
    const std::vector<search::ElementRow> rows = boundedRows(layout, bounds, rowOf);
    if (rows.empty() || charge == 0 || !(low > 0.0 && high >= low && std::isfinite(high))) return;
    search::SearchSettings settings;
    settings.mass = (low + high) / 2.0;
    settings.ppm = (high - low) / 2.0 / settings.mass * 1e6 + kMarginPpm;
    settings.charge = charge;
    settings.acceptance = everyComposition();
    search::SearchPlan plan = search::PlanSearch(rows, settings);
    if (!plan.ok()) return;

    std::vector<int> found;
    std::vector<double> mz, rdbe, term;
    std::vector<int> full(width_, 0);
    search::RunSearch(plan, settings, [&](const search::HitView& hit) {
        for (std::size_t i = 0; i < rowOf.size(); ++i) full[rowOf[i]] = hit.counts[i];
        const double r = RingsPlusDoubleBonds(layout, full);
        if (r < kLeastRdbe) return;
        found.insert(found.end(), full.begin(), full.end());
        mz.push_back(hit.formulaMass);
        rdbe.push_back(r);
        term.push_back(features.fragmentTerm(full, r, priors));
    });
    if (!plan.ok()) return;

    const std::size_t n = mz.size();
    // Equal m/z in any order: a tree takes the same explanation in any order.
    std::vector<std::pair<double, std::size_t>> sorted(n);
    for (std::size_t i = 0; i < n; ++i) sorted[i] = {mz[i], i};
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::size_t> byMz(n);
    for (std::size_t i = 0; i < n; ++i) byMz[i] = sorted[i].second;
    counts_.resize(found.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t from = byMz[i];
        std::copy_n(found.begin() + static_cast<std::ptrdiff_t>(from * width_), width_,
                    counts_.begin() + static_cast<std::ptrdiff_t>(i * width_));
        mz_.push_back(mz[from]);
        rdbe_.push_back(rdbe[from]);
        fragmentTerm_.push_back(term[from]);
        mostFragmentTerm_ = std::max(mostFragmentTerm_, term[from]);
    }

    wordsPerSet_ = (n + 63) / 64;
    for (const std::size_t row : rowOf) {
        RowBits bits{row, 0, {}};
        for (std::size_t i = 0; i < n; ++i) bits.most = std::max(bits.most, counts_[i * width_ + row]);
        bits.words.assign(static_cast<std::size_t>(bits.most) * wordsPerSet_, 0);
        // The entries with exactly v atoms into set v, then each set takes in those below it.
        for (std::size_t i = 0; i < n; ++i) {
            const int v = counts_[i * width_ + row];
            if (v < bits.most) bits.words[static_cast<std::size_t>(v) * wordsPerSet_ + i / 64] |= std::uint64_t{1} << (i % 64);
        }
        for (int v = 1; v < bits.most; ++v)
            for (std::size_t w = 0; w < wordsPerSet_; ++w)
                bits.words[static_cast<std::size_t>(v) * wordsPerSet_ + w] |=
                    bits.words[static_cast<std::size_t>(v - 1) * wordsPerSet_ + w];
        rowBits_.push_back(std::move(bits));
    }
    ok_ = true;
}

void SharedSubformulas::find(const CandidateSearch& candidate, double mz, double ppm, SubformulaTaker& taker) const {
    if (!ok_ || candidate.empty() || size() == 0) return;
    if (!(mz > 0.0 && std::isfinite(mz) && ppm > 0.0 && std::isfinite(ppm))) return;
    const std::span<const int> own = candidate.counts();

    // The entries near the candidate's window that it has the atoms for.
    const double margin = mz * (ppm + kMarginPpm) * 1e-6;
    const std::size_t first =
        static_cast<std::size_t>(std::lower_bound(mz_.begin(), mz_.end(), mz - margin) - mz_.begin());
    const std::size_t last = static_cast<std::size_t>(std::upper_bound(mz_.begin(), mz_.end(), mz + margin) - mz_.begin());
    if (first >= last) return;
    const std::size_t w0 = first / 64, words = (last + 63) / 64 - w0;
    std::vector<const std::uint64_t*> sets;  // of the rows the candidate has fewer atoms of than some entry
    for (const RowBits& bits : rowBits_) {
        const int most = std::max(own[bits.row], 0);
        if (most < bits.most) sets.push_back(bits.words.data() + static_cast<std::size_t>(most) * wordsPerSet_ + w0);
    }
    const auto maskOf = [&](std::size_t w) {
        std::uint64_t mask = ~std::uint64_t{0};
        if (w == 0) mask &= ~std::uint64_t{0} << (first % 64);
        if (w + 1 == words && last % 64 != 0) mask &= ~(~std::uint64_t{0} << (last % 64));
        for (const std::uint64_t* set : sets) mask &= set[w];
        return mask;
    };

    // The candidate's own enumeration: the engine's fill count and acceptance of
    // each of them, with the numbers its own search would report.
    std::vector<SearchElement> elements = candidate.elements_;
    std::vector<ElementBound> bounds = candidate.bounds_;
    for (ElementBound& bound : bounds) bound.charge = charge_;
    std::vector<int> rowCounts(width_, 0);
    std::size_t entry = 0;
    const auto fillRow = static_cast<std::size_t>(elements.front().row - 1);
    const search::Enumeration e{
        elements.data(), bounds.data(), static_cast<int>(elements.size()), mz, ppm, everyComposition(),
        [&](const search::HitView& hit) {
            if (elements.front().count != counts_[entry * width_ + fillRow]) return;
            const std::span<const int> counts(counts_.data() + entry * width_, width_);
            taker.take(SubformulaView{counts, charge_, hit.formulaMass, hit.errorPpm, rdbe_[entry], fragmentTerm_[entry]});
        },
        rowCounts, nullptr};
    const search::HitTest test(e, charge_);
    // From the window's middle out, so that the best explanations come first,
    // and no further on a side once even its nearest entries could not win.
    const std::size_t middle =
        static_cast<std::size_t>(std::lower_bound(mz_.begin() + static_cast<std::ptrdiff_t>(first),
                                                  mz_.begin() + static_cast<std::ptrdiff_t>(last), mz) -
                                 mz_.begin()) / 64 - w0;
    bool sideDone[2] = {false, false};  // below the middle word, above it
    for (std::size_t step = 0; step < 2 * words && !(sideDone[0] && sideDone[1]); ++step) {
        const bool above = step % 2 == 0;
        const std::size_t w = above ? middle + step / 2 : middle - (step + 1) / 2;
        if (w >= words || sideDone[above]) continue;  // past either end (an index below 0 wraps round)
        if (w != middle) {
            // The word's entry nearest to the middle.
            const std::size_t nearest = above ? std::max(first, (w0 + w) * 64) : std::min(last, (w0 + w + 1) * 64) - 1;
            const double error = std::fabs(mz - mz_[nearest]) / mz * 1e6;
            if (!taker.mayWin(std::max(error - kMarginPpm, 0.0), mostFragmentTerm_)) {
                sideDone[above] = true;
                continue;
            }
        }
        for (std::uint64_t bits = maskOf(w); bits != 0; bits &= bits - 1) {
            entry = (w0 + w) * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            // Its error as the group's search found it, within kMarginPpm of the
            // candidate's own: enough to tell that it cannot win.
            const double error = std::fabs(mz - mz_[entry]) / mz * 1e6;
            if (!taker.mayWin(std::max(error - kMarginPpm, 0.0), fragmentTerm_[entry])) continue;
            // The sum OUT forms: from 0, in the search's order.
            double partial = 0.0;
            for (std::size_t k = 1; k < elements.size(); ++k) {
                elements[k].count = counts_[entry * width_ + static_cast<std::size_t>(elements[k].row - 1)];
                partial += elements[k].exactMass * elements[k].count;
            }
            test.report(e, partial);
        }
    }
}

}  // namespace fragments
