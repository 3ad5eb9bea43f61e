/*
 * Turns what a request asks for into a list of evidence terms, and the sums they build up into
 * each hit's share. Each term prepares what depends on the request alone in its constructor;
 * weigh() is const and keeps its working storage local, so several threads can weigh batches with
 * the same term. The terms add to logLikelihood, where an empty column means that nothing is
 * ranked, and some fill columns of their own either way. ShareEvidence needs the finished sums of
 * all the batches of one mass, so it comes after every term. The request must outlive the terms,
 * as some keep references into it.
 */
#include "query/evidence_terms.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "chemistry/composition.h"
#include "chemistry/formula_prior.h"
#include "chemistry/hit_ion.h"
#include "chemistry/isotope_evidence.h"
#include "compounds/known_preference.h"
#include "elements/element_catalogue.h"
#include "elements/element_symbols.h"
#include "fragments/candidate_trees.h"
#include "fragments/fragmentation_tree.h"
#include "fragments/subformulas.h"
#include "search/adduct_search.h"

namespace query {

namespace {

// The m/z error of each hit, normally spread with the instrument's mass accuracy.
class MassErrorTerm final : public EvidenceTerm {
public:
    explicit MassErrorTerm(double accuracyPpm) : accuracy_(accuracyPpm) {}
    void weigh(HitBatch& found) const override {
        if (found.logLikelihood.empty()) return;
        for (std::size_t hit = 0; hit < found.size(); ++hit) {
            // The logarithm of a normal density without its constant, which is the same for each
            // hit and cancels in the shares. An error of 4 ppm at an accuracy of 2 ppm gives z = 2
            // and adds -2.
            const double z = found.errorPpm[hit] / accuracy_;
            found.logLikelihood[hit] += -0.5 * z * z;
        }
    }

private:
    double accuracy_;
};

// A formula that a database holds: ln K more evidence than one it does not.
class KnownPreferenceTerm final : public EvidenceTerm {
public:
    KnownPreferenceTerm() : logOdds_(compounds::KnownPreferenceLogOdds()) {}
    void weigh(HitBatch& found) const override {
        // The known column has to be filled before this term runs; without it no hit gains
        // anything. A hit whose entry is empty is left as it was, since only the difference
        // between hits counts.
        if (found.logLikelihood.empty() || found.known.empty()) return;
        for (std::size_t hit = 0; hit < found.size(); ++hit)
            if (!found.known[hit].empty()) found.logLikelihood[hit] += logOdds_;
    }

private:
    double logOdds_;
};

// How plausible each hit's formula is before any measurement: the prior's ln
// odds from its carbons and the other elements it weighs per carbon. Rows that
// are no element of the prior (a user's own names, isotope rows) count for none.
class FormulaPriorTerm final : public EvidenceTerm {
public:
    explicit FormulaPriorTerm(const FindRequest& request) : prior_(chemistry::FormulaPrior::Fitted()) {
        const std::vector<std::string>& symbols = prior_.symbols();
        for (const search::ElementRow& row : request.elements) {
            // Names are resolved once here, so that weigh() handles only indices for each hit.
            // Carbon is tested first because logOdds takes its count as an argument of its own.
            const std::optional<std::string_view> symbol = elements::SymbolForName(row.name);
            int slot = kNone;
            if (symbol && *symbol == "C") slot = kCarbon;
            else if (symbol)
                for (std::size_t i = 0; i < symbols.size(); ++i)
                    if (symbols[i] == *symbol) slot = static_cast<int>(i);
            slots_.push_back(slot);
        }
    }
    void weigh(HitBatch& found) const override {
        if (found.logLikelihood.empty()) return;
        std::vector<int> counts(prior_.symbols().size());
        for (std::size_t hit = 0; hit < found.size(); ++hit) {
            const std::span<const int> row = found.countsOf(hit);
            // The vector is reused from hit to hit, so the counts of the hit before must be
            // cleared.
            std::fill(counts.begin(), counts.end(), 0);
            int carbon = 0;
            for (std::size_t i = 0; i < slots_.size() && i < row.size(); ++i) {
                // Added, not assigned: rows that resolve to the same symbol are counted together.
                if (slots_[i] == kCarbon) carbon += row[i];
                else if (slots_[i] >= 0) counts[static_cast<std::size_t>(slots_[i])] += row[i];
            }
            found.logLikelihood[hit] += prior_.logOdds(carbon, counts);
        }
    }

private:
    // Both marks are negative, so that a slot of 0 or more is always an index into the prior's
    // symbols.
    static constexpr int kNone = -1;
    static constexpr int kCarbon = -2;
    const chemistry::FormulaPrior& prior_;
    std::vector<int> slots_;  // per element row: the prior's symbol index, kCarbon or kNone
};

// The mass of an atom that the adduct brings and no element row of the request supplies. The
// search is linear, but runs only while the term is built.
double catalogueMass(const std::string& name) {
    for (const elements::CatalogueEntry& entry : elements::ElementCatalogue())
        if (name == entry.name) return entry.exactMass;
    return NAN;  // not reached: an adduct's atoms are catalogue elements
}

// The isotope pattern of each hit's ion against the spectrum's window at the
// measured mass: Isotope Score and Matched Peaks, and its ln-likelihood.
class IsotopePatternTerm final : public EvidenceTerm {
public:
    // The request must have a spectrum, as it is dereferenced here; EvidenceTermsFor checks that
    // first.
    explicit IsotopePatternTerm(const FindRequest& request)
        : spectrum_(*request.spectrum), charge_(request.charge) {
        settings_.instrument = request.instrument;
        settings_.mzTolerance = request.mzTolerance;
        settings_.resolutionGiven = request.resolutionGiven;
        for (const search::ElementRow& row : request.elements) plainRows_.push_back({row.name, row.valence, row.exactMass, 0});
        std::vector<std::string> names;
        for (const search::ElementRow& row : request.elements) names.push_back(row.name);
        for (const search::Adduct& adduct : request.adducts) {
            search::AdductComposition composition(names, adduct);
            std::vector<results::CompositionRow> rows = plainRows_;
            // The ion's names are taken to begin with the request's, in the same order, so only
            // those after them need new rows. Rows C, H, O with an adduct that brings Na become C,
            // H, O, Na.
            for (std::size_t i = rows.size(); i < composition.ionNames().size(); ++i) {
                const std::string& name = composition.ionNames()[i];
                rows.push_back({name, 0, catalogueMass(name), 0});
            }
            adducts_.push_back({std::move(composition), std::move(rows), adduct.charge});
        }
    }

    void weigh(HitBatch& found) const override {
        // Emptied first because the loop appends one value per hit in batch order; leftovers would
        // shift the columns against the hits.
        found.isotopeScore.clear();
        found.matchedPeaks.clear();
        // One window per charge the hits are ions of: the request's, or each adduct's.
        std::map<int, chemistry::PatternEvidenceScorer> scorers;
        // Makes a charge's scorer when a hit first needs it and shares it among the later hits of
        // that charge. The scorers belong to this call because they depend on the batch's measured
        // mass. The returned reference stays good while others are added, as a std::map does not
        // move its elements.
        auto scorerFor = [&](int charge) -> const chemistry::PatternEvidenceScorer& {
            auto it = scorers.find(charge);
            if (it == scorers.end())
                it = scorers.emplace(charge, chemistry::PatternEvidenceScorer(spectrum_, found.measuredMass, charge, settings_))
                         .first;
            return it->second;
        };
        // Copies for this call: only the counts change from hit to hit, and writing them into the
        // members would let threads disturb each other.
        std::vector<results::CompositionRow> rows = plainRows_;
        std::vector<std::vector<results::CompositionRow>> adductRows;
        for (const AdductIon& ion : adducts_) adductRows.push_back(ion.rows);
        std::vector<int> ionCounts;
        const bool ranked = !found.logLikelihood.empty();
        for (std::size_t hit = 0; hit < found.size(); ++hit) {
            const std::span<const int> counts = found.countsOf(hit);
            chemistry::PatternEvidence evidence;
            if (adducts_.empty()) {
                for (std::size_t i = 0; i < rows.size(); ++i) rows[i].count = counts[i];
                evidence = scorerFor(charge_).score(rows);
            } else {
                const auto adduct = static_cast<std::size_t>(found.adduct[hit]);
                // The batch counts the candidate's own atoms, but the spectrum shows the ion:
                // C6H12O6 as [M+H]+ is scored as C6H13O6. The counts come in the order of the
                // ion's names, which the rows below follow.
                adducts_[adduct].composition.ionCounts(counts, ionCounts);
                std::vector<results::CompositionRow>& ionRows = adductRows[adduct];
                for (std::size_t i = 0; i < ionRows.size(); ++i) ionRows[i].count = ionCounts[i];
                evidence = scorerFor(adducts_[adduct].charge).score(ionRows);
            }
            // Both columns are filled whether or not the hits are ranked.
            found.isotopeScore.push_back(evidence.isotopeScore);
            found.matchedPeaks.push_back(evidence.matchedPeaks);
            if (ranked) found.logLikelihood[hit] += evidence.logLikelihood;
        }
    }

private:
    struct AdductIon {
        search::AdductComposition composition;
        std::vector<results::CompositionRow> rows;  // the ion's names, counts to fill
        int charge;
    };
    // Refers to the spectrum the request holds, without sharing its ownership.
    const results::MeasuredSpectrum& spectrum_;
    int charge_;
    chemistry::PatternSettings settings_;
    std::vector<results::CompositionRow> plainRows_;
    std::vector<AdductIon> adducts_;
};

// Each hit's fragmentation tree from the MS/MS spectrum of its mass: MS/MS
// Score, Explained Peaks and Explained Intensity, and the tree's log-odds.
class FragmentTreeTerm final : public EvidenceTerm {
public:
    explicit FragmentTreeTerm(const FindRequest& request)
        : request_(request) {}

    void weigh(HitBatch& found) const override {
        // Sized in advance, not appended to, because the hits are visited adduct by adduct and so
        // out of batch order.
        found.msmsScore.assign(found.size(), 0.0);
        found.explainedPeaks.assign(found.size(), 0);
        found.explainedIntensity.assign(found.size(), 0.0);
        // A single MS/MS spectrum serves every query; otherwise there must be one entry per query,
        // and query 2 takes the third.
        const std::shared_ptr<const results::MeasuredSpectrum>& spectrum =
            request_.msms.size() == 1 ? request_.msms.front() : request_.msms[found.query];
        // A query whose entry is null is scored against no peaks, so its columns are still filled.
        // Being static, the empty spectrum outlives the span taken from it.
        static const results::MeasuredSpectrum kNoPeaks;
        const std::span<const results::MeasuredPeak> peaks = (spectrum ? *spectrum : kNoPeaks).peaks;
        const bool ranked = !found.logLikelihood.empty();
        // Scales the tree's score for the ranking only; the MS/MS Score column shows it unscaled.
        const double weight = fragments::TreeWeight(fragments::DefaultFragmentPriors(), found.measuredMass);
        // The hits as one adduct share their ion's rows, and so one subformula
        // search per fragment peak.
        std::map<int, std::vector<std::size_t>> byAdduct;
        // Without adducts all the hits fall into one group under -1, which stands for no adduct
        // below.
        for (std::size_t hit = 0; hit < found.size(); ++hit)
            byAdduct[request_.adducts.empty() ? -1 : found.adduct[hit]].push_back(hit);
        for (const auto& [adductIndex, hits] : byAdduct) {
            const search::Adduct* adduct =
                adductIndex < 0 ? nullptr : &request_.adducts[static_cast<std::size_t>(adductIndex)];
            std::vector<results::CompositionRow> layout;
            std::vector<int> counts;
            int charge = 0;
            for (const std::size_t hit : hits) {
                const results::HitIon ion = results::HitIonOf(request_.elements, found.countsOf(hit), adduct, request_.charge);
                // The first hit's rows stand for the whole group, since the same elements and
                // adduct give the same rows and only the counts differ.
                if (hit == hits.front()) {
                    layout = ion.rows;
                    charge = ion.charge;
                }
                // Counts lie end to end, hit by hit: two hits of three rows make six values, the
                // second hit's starting at index 3.
                for (const results::CompositionRow& row : ion.rows) counts.push_back(row.count);
            }
            // Tree i belongs to hits[i]. With no rows the counts are empty too and cannot tell how
            // many hits there are, hence the replacement below.
            std::vector<fragments::FragmentTree> trees = fragments::BuildFragmentTrees(layout, charge, counts, peaks);
            // Ions of no rows at all (no element to search): the root alone each.
            if (layout.empty())
                trees.assign(hits.size(), fragments::BuildFragmentTree(fragments::SubformulaFinder({}, charge), peaks));
            for (std::size_t i = 0; i < hits.size(); ++i) {
                const std::size_t hit = hits[i];
                found.msmsScore[hit] = trees[i].score;
                found.explainedPeaks[hit] = trees[i].explainedPeaks;
                found.explainedIntensity[hit] = trees[i].explainedIntensity;
                if (ranked) found.logLikelihood[hit] += weight * trees[i].score;
            }
        }
    }

private:
    const FindRequest& request_;
};

}  // namespace

std::vector<std::unique_ptr<EvidenceTerm>> EvidenceTermsFor(const FindRequest& request) {
    std::vector<std::unique_ptr<EvidenceTerm>> terms;
    // The mass error and the formula prior fill no column of their own, so they are made only for
    // ranking by score. The isotope and MS/MS terms are made for any sort, because their columns
    // are shown regardless.
    if (request.sort == SortKey::Score) terms.push_back(std::make_unique<MassErrorTerm>(request.instrument.massAccuracyPpm));
    if (request.spectrum) terms.push_back(std::make_unique<IsotopePatternTerm>(request));
    if (!request.msms.empty()) terms.push_back(std::make_unique<FragmentTreeTerm>(request));
    if (request.preferKnown && request.known) terms.push_back(std::make_unique<KnownPreferenceTerm>());
    if (request.sort == SortKey::Score && request.formulaPrior) terms.push_back(std::make_unique<FormulaPriorTerm>(request));
    return terms;
}

void ShareEvidence(std::span<HitBatch> stores) {
    // The largest ln-likelihood is subtracted before exp, which leaves the shares unchanged but
    // avoids underflow. For -1000 and -1001, exp alone would give 0 for both and a division 0/0;
    // relative to the top they are 1 and 0.368, so the shares are 0.731 and 0.269.
    double top = -std::numeric_limits<double>::infinity();
    for (const HitBatch& store : stores) {
        for (double ll : store.logLikelihood) top = std::max(top, ll);
        // Hits left out of a store still count towards the whole. A leftOutSum of 0 means there
        // are none, and leftOutTop is then ignored.
        if (store.leftOutSum > 0.0) top = std::max(top, store.leftOutTop);
    }
    double total = 0.0;
    for (const HitBatch& store : stores) {
        for (double ll : store.logLikelihood) total += std::exp(ll - top);
        // leftOutSum is relative to its own store's leftOutTop, so it is rescaled to the common
        // top: a sum of 1.5 with a top 1 lower adds 0.55. The shares of the hits kept then add up
        // to less than 1.
        if (store.leftOutSum > 0.0) total += store.leftOutSum * std::exp(store.leftOutTop - top);
    }
    for (HitBatch& store : stores) {
        // A store without ln-likelihoods gets an empty score column. If no store has any, total
        // may be 0, but nothing is divided by it.
        store.score.resize(store.logLikelihood.size());
        for (std::size_t i = 0; i < store.logLikelihood.size(); ++i)
            store.score[i] = std::exp(store.logLikelihood[i] - top) / total;
    }
}

}  // namespace query
