#include "query/ranking_stages.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "elements/element_catalogue.h"
#include "results/composition.h"
#include "search/adduct_search.h"

namespace query {

namespace {

double catalogueMass(const std::string& name) {
    for (const elements::CatalogueEntry& entry : elements::ElementCatalogue())
        if (name == entry.name) return entry.exactMass;
    return NAN;  // not reached: an adduct's atoms are catalogue elements
}

}  // namespace

// The ion each hit stands for: the element rows with its counts at the request's
// charge, or, with adducts, k times M plus the adduct's atoms at the adduct's.
struct RankingStages::Ions {
    struct AdductIon {
        search::AdductComposition composition;
        std::vector<results::CompositionRow> rows;  // the ion's names, counts to fill
        int charge;
    };
    std::vector<results::CompositionRow> plainRows;
    std::vector<AdductIon> adducts;

    explicit Ions(const FindRequest& request) {
        for (const search::ElementRow& row : request.elements)
            plainRows.push_back({row.name, row.valence, row.exactMass, 0});
        std::vector<std::string> names;
        for (const search::ElementRow& row : request.elements) names.push_back(row.name);
        for (const search::Adduct& adduct : request.adducts) {
            search::AdductComposition composition(names, adduct);
            std::vector<results::CompositionRow> rows = plainRows;
            for (std::size_t i = rows.size(); i < composition.ionNames().size(); ++i) {
                const std::string& name = composition.ionNames()[i];
                rows.push_back({name, 0, catalogueMass(name), 0});
            }
            adducts.push_back({std::move(composition), std::move(rows), adduct.charge});
        }
    }
};

RankingStages::RankingStages(const FindRequest& request)
    : request_(request), ions_(request.spectrum ? std::make_unique<Ions>(request) : nullptr) {}

RankingStages::~RankingStages() = default;

std::string RankingStages::checkRequest() const {
    if (request_.sort == SortKey::Score && !request_.spectrum)
        return "--sort score needs a measured spectrum to score against (--spectrum FILE)";
    return {};
}

void RankingStages::score(HitBatch& found) const {
    if (!ions_) return;
    found.isotopeScore.clear();
    found.matchedPeaks.clear();
    // One envelope per charge the hits are ions of: the request's, or each adduct's.
    std::map<int, results::IsotopeScorer> scorers;
    auto scorerFor = [&](int charge) -> const results::IsotopeScorer& {
        auto it = scorers.find(charge);
        if (it == scorers.end())
            it = scorers.emplace(charge, results::IsotopeScorer(*request_.spectrum, found.measuredMass, charge,
                                                                request_.mzTolerance)).first;
        return it->second;
    };
    // Rows to fill with each hit's counts: the elements', and each adduct's ion's.
    std::vector<results::CompositionRow> rows = ions_->plainRows;
    std::vector<std::vector<results::CompositionRow>> adductRows;
    for (const Ions::AdductIon& ion : ions_->adducts) adductRows.push_back(ion.rows);
    std::vector<int> ionCounts;
    for (std::size_t hit = 0; hit < found.size(); ++hit) {
        const std::span<const int> counts = found.countsOf(hit);
        results::IsotopeScore score;
        if (ions_->adducts.empty()) {
            for (std::size_t i = 0; i < rows.size(); ++i) rows[i].count = counts[i];
            score = scorerFor(request_.charge).score(rows);
        } else {
            const auto adduct = static_cast<std::size_t>(found.adduct[hit]);
            ions_->adducts[adduct].composition.ionCounts(counts, ionCounts);
            std::vector<results::CompositionRow>& ionRows = adductRows[adduct];
            for (std::size_t i = 0; i < ionRows.size(); ++i) ionRows[i].count = ionCounts[i];
            score = scorerFor(ions_->adducts[adduct].charge).score(ionRows);
        }
        found.isotopeScore.push_back(score.score);
        found.matchedPeaks.push_back(score.matchedPeaks);
    }
}

namespace {

// A hit's sort key beside its number. Equal keys keep the results table's order,
// the reverse of the search's: the hit found later comes first. With that the
// order is total, so any sort of any cut of the hits gives the one order a
// stable sort of the whole table gives.
struct Keyed {
    double key;
    std::size_t hit;
};

// Hits per chunk below which sorting on one thread is quicker than sharing it.
constexpr std::size_t kParallelSort = 1 << 15;

template <typename Before>
void sortKeyed(std::vector<Keyed>& keyed, std::size_t top, ThreadTeam& team, Before before) {
    const auto less = [&](const Keyed& a, const Keyed& b) {
        if (before(a.key, b.key)) return true;
        if (before(b.key, a.key)) return false;
        return a.hit > b.hit;
    };
    const std::size_t n = keyed.size();
    const std::size_t keep = top == 0 ? n : std::min(n, top);
    const std::size_t chunks = std::clamp<std::size_t>(n / kParallelSort, 1, 2 * static_cast<std::size_t>(team.size()));
    // Each chunk sorted (its first `keep` only, which are all that can be kept of
    // it) and cut to them; then neighbouring chunks merged, pair by pair.
    struct Run {
        std::size_t begin, end;
    };
    std::vector<Run> runs(chunks);
    team.forEach(chunks, [&](std::size_t c) {
        const std::size_t begin = n * c / chunks, end = n * (c + 1) / chunks;
        const std::size_t cut = std::min(end, begin + keep);
        const auto at = [&](std::size_t i) { return keyed.begin() + static_cast<std::ptrdiff_t>(i); };
        // A merge sort even though the order is total: a key that is not a
        // number would leave it no order at all, and a merge sort still stays
        // within the chunk then.
        if (cut == end)
            std::stable_sort(at(begin), at(end), less);
        else
            std::partial_sort(at(begin), at(cut), at(end), less);
        runs[c] = Run{begin, cut};
    });
    std::vector<Keyed> into(n);
    while (runs.size() > 1) {
        std::vector<Run> merged((runs.size() + 1) / 2);
        team.forEach(merged.size(), [&](std::size_t m) {
            const Run a = runs[2 * m];
            const auto from = [&](std::size_t i) { return keyed.begin() + static_cast<std::ptrdiff_t>(i); };
            auto to = into.begin() + static_cast<std::ptrdiff_t>(a.begin);
            if (2 * m + 1 == runs.size()) {
                std::copy(from(a.begin), from(a.end), to);
                merged[m] = a;
                return;
            }
            const Run b = runs[2 * m + 1];
            // Only the first `keep` of the two can be kept.
            std::size_t left = keep;
            auto i = from(a.begin), iEnd = from(a.end), j = from(b.begin), jEnd = from(b.end);
            auto out = to;
            while (left > 0 && (i != iEnd || j != jEnd)) {
                if (j == jEnd || (i != iEnd && !less(*j, *i)))
                    *out++ = *i++;
                else
                    *out++ = *j++;
                --left;
            }
            merged[m] = Run{a.begin, a.begin + static_cast<std::size_t>(out - to)};
        });
        keyed.swap(into);
        runs.swap(merged);
    }
    const Run all = runs.front();
    if (all.begin != 0) std::copy(keyed.begin() + static_cast<std::ptrdiff_t>(all.begin),
                                  keyed.begin() + static_cast<std::ptrdiff_t>(all.end), keyed.begin());
    keyed.resize(all.end - all.begin);
}

}  // namespace

void RankingStages::order(std::span<const HitBatch> stores, std::span<const std::size_t> offsets, ThreadTeam& team,
                          std::vector<std::size_t>& out) const {
    const std::size_t n = offsets.back();
    std::vector<Keyed> keyed(n);
    const auto keys = [&](auto key) {
        team.forEach(stores.size(), [&](std::size_t s) {
            for (std::size_t i = 0; i < stores[s].size(); ++i) keyed[offsets[s] + i] = Keyed{key(stores[s], i), offsets[s] + i};
        });
    };
    const auto ascending = [](double a, double b) { return a < b; };
    switch (request_.sort) {
    case SortKey::None:
        break;
    case SortKey::Error:
        keys([](const HitBatch& b, std::size_t i) { return b.errorPpm[i]; });
        sortKeyed(keyed, request_.top, team, ascending);
        break;
    case SortKey::AbsError:
        keys([](const HitBatch& b, std::size_t i) { return std::fabs(b.errorPpm[i]); });
        sortKeyed(keyed, request_.top, team, ascending);
        break;
    case SortKey::Mass:
        keys([](const HitBatch& b, std::size_t i) { return b.formulaMass[i]; });
        sortKeyed(keyed, request_.top, team, ascending);
        break;
    case SortKey::Score:
        keys([](const HitBatch& b, std::size_t i) { return b.isotopeScore[i]; });
        sortKeyed(keyed, request_.top, team, [](double a, double b) { return a > b; });
        break;
    }
    out.resize(keyed.size());
    for (std::size_t p = 0; p < keyed.size(); ++p) out[p] = keyed[p].hit;
}

}  // namespace query
