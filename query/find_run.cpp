#include "query/find_run.h"

#include <vector>

#include "query/neutral_stages.h"
#include "query/ranking_stages.h"

namespace query {

namespace {

// The mass's hits, found in the search's order, delivered in `order` (the results
// table's, or the ranking's), batch by batch.
bool deliverInOrder(const HitBatch& found, const std::vector<std::size_t>& order, const BatchConsumer& consumer) {
    HitBatch batch;
    std::size_t left = order.size();
    do {
        batch.reset(found.query, found.measuredMass, found.elementCount);
        const std::size_t take = std::min(left, kBatchHits);
        for (std::size_t i = 0; i < take; ++i) {
            const std::size_t hit = order[order.size() - left + i];
            batch.errorPpm.push_back(found.errorPpm[hit]);
            batch.dbe.push_back(found.dbe[hit]);
            batch.formulaMass.push_back(found.formulaMass[hit]);
            const auto counts = found.countsOf(hit);
            batch.counts.insert(batch.counts.end(), counts.begin(), counts.end());
            if (!found.adduct.empty()) batch.adduct.push_back(found.adduct[hit]);
            if (!found.neutralMass.empty()) batch.neutralMass.push_back(found.neutralMass[hit]);
            if (!found.failedRules.empty()) batch.failedRules.push_back(found.failedRules[hit]);
            if (!found.isotopeScore.empty()) batch.isotopeScore.push_back(found.isotopeScore[hit]);
            if (!found.matchedPeaks.empty()) batch.matchedPeaks.push_back(found.matchedPeaks[hit]);
        }
        left -= take;
        batch.endsQuery = left == 0;
        if (consumer.prepare) consumer.prepare(batch);
        if (!consumer.deliver(batch)) return false;
    } while (left > 0);
    return true;
}

}  // namespace

FindOutcome RunFind(const FindRequest& request, const BatchConsumer& consumer,
                    const std::function<bool()>& stopRequested) {
    FindOutcome outcome;
    const NeutralStages neutral(request);
    const RankingStages ranking(request);
    outcome.error = neutral.checkRequest();
    if (outcome.error.empty()) outcome.error = ranking.checkRequest();
    if (!outcome.error.empty()) return outcome;
    std::vector<search::SearchPlan> plans;
    plans.reserve(request.masses.size());
    for (double mass : request.masses) {
        plans.push_back(search::PlanSearch(request.elements, SettingsFor(request, mass)));
        outcome.error = plans.back().ok() ? neutral.checkMass(mass) : plans.back().error;
        if (!outcome.error.empty()) return outcome;
    }
    if (consumer.begin && !consumer.begin()) {
        outcome.deliveryFailed = true;
        return outcome;
    }
    search::SearchStop stop;
    stop.requested = stopRequested;
    HitBatch found;
    std::vector<std::size_t> order;
    for (std::size_t q = 0; q < request.masses.size(); ++q) {
        found.reset(q, request.masses[q], request.elements.size());
        if (neutral.active())
            neutral.search(request.masses[q], plans[q], found, stop);
        else
            search::RunSearch(plans[q], SettingsFor(request, request.masses[q]), [&found](const search::HitView& hit) { found.append(hit); },
                      stop);
        ranking.score(found);
        ranking.order(found, order);
        if (!deliverInOrder(found, order, consumer)) {
            outcome.deliveryFailed = true;
            return outcome;
        }
        if (stop.stopped) {
            outcome.stopped = true;
            outcome.stoppedAt = q;
            return outcome;
        }
    }
    return outcome;
}

}  // namespace query
