#include "query/neutral_stages.h"

#include "search/adduct_search.h"

namespace query {

NeutralStages::NeutralStages(const FindRequest& request)
    : request_(request),
      active_(!request.adducts.empty() || request.rules != search::RulesMode::Off || request.onlyPlausible),
      rules_(request.rules != search::RulesMode::Off ? request.rules
             : request.onlyPlausible             ? search::RulesMode::Golden
                                                 : search::RulesMode::Off) {
    if (rules_ != search::RulesMode::Off) judge_ = std::make_unique<search::PlausibilityRules>(request.elements, rules_);
}

std::string NeutralStages::checkRequest() const {
    if (!request_.adducts.empty() && request_.charge != 0)
        return "An adduct carries the charge of its ion: give the adducts without a charge.";
    if (rules_ != search::RulesMode::Off && request_.adducts.empty() && request_.charge != 0)
        return "The plausibility rules judge a neutral molecule, and an ion of charge " + std::to_string(request_.charge) +
               " is none: name the adduct it was measured as (for example [M+H]+) instead of the charge.";
    return {};
}

std::string NeutralStages::checkMass(double mass) const {
    for (const search::Adduct& adduct : request_.adducts) {
        std::string error = search::CheckAdductSearch(request_.elements, SettingsFor(request_, mass), adduct);
        if (!error.empty()) return error;
    }
    return {};
}

void NeutralStages::search(double mass, search::SearchPlan& plainPlan, HitBatch& found, search::SearchStop& stop) const {
    const bool showRules = request_.rules != search::RulesMode::Off;
    // Judges a hit's neutral molecule; false when only-plausible drops it.
    const auto judged = [&](std::span<const int> counts, double neutralMass) {
        if (!judge_) return true;
        const search::FailedRules failed = judge_->judge(counts, neutralMass);
        if (request_.onlyPlausible && failed != 0) return false;
        if (showRules) found.failedRules.push_back(failed);
        return true;
    };
    const search::SearchSettings settings = SettingsFor(request_, mass);
    if (request_.adducts.empty()) {
        search::RunSearch(plainPlan, settings, [&](const search::HitView& hit) {
            if (judged(hit.counts, hit.formulaMass)) found.append(hit);
        }, stop);
        return;
    }
    // The hits are delivered in the reverse of the order found, so the adducts
    // are searched last first: each adduct's hits then come in the order given,
    // each newest first.
    for (std::size_t a = request_.adducts.size(); a-- > 0 && !stop.stopped;) {
        search::RunAdductSearch(request_.elements, settings, request_.adducts[a], [&](const search::AdductHitView& hit) {
            if (!judged(hit.ion.counts, hit.neutralMass)) return;
            found.append(hit.ion);
            found.adduct.push_back(static_cast<int>(a));
            found.neutralMass.push_back(hit.neutralMass);
        }, &stop);
    }
}

}  // namespace query
