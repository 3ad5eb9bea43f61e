#include "query/ranking_stages.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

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

void RankingStages::order(const HitBatch& found, std::vector<std::size_t>& out) const {
    const std::size_t n = found.size();
    out.resize(n);
    // The results table shows the newest hit first.
    for (std::size_t i = 0; i < n; ++i) out[i] = n - 1 - i;
    auto sortBy = [&](auto key, auto before) {
        std::stable_sort(out.begin(), out.end(), [&](std::size_t a, std::size_t b) { return before(key(a), key(b)); });
    };
    const auto ascending = [](double a, double b) { return a < b; };
    switch (request_.sort) {
    case SortKey::None:
        break;
    case SortKey::Error:
        sortBy([&](std::size_t h) { return found.errorPpm[h]; }, ascending);
        break;
    case SortKey::AbsError:
        sortBy([&](std::size_t h) { return std::fabs(found.errorPpm[h]); }, ascending);
        break;
    case SortKey::Mass:
        sortBy([&](std::size_t h) { return found.formulaMass[h]; }, ascending);
        break;
    case SortKey::Score:
        sortBy([&](std::size_t h) { return found.isotopeScore[h]; }, [](double a, double b) { return a > b; });
        break;
    }
    if (request_.top != 0 && out.size() > request_.top) out.resize(request_.top);
}

}  // namespace query
