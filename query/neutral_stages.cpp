#include "query/neutral_stages.h"

#include <algorithm>

#include "search/adduct_search.h"

namespace query {

NeutralStages::NeutralStages(const FindRequest& request)
    : request_(request),
      active_(!request.adducts.empty() || request.rules != search::RulesMode::Off || request.onlyPlausible),
      showRules_(request.rules != search::RulesMode::Off),
      rules_(request.rules != search::RulesMode::Off ? request.rules
             : request.onlyPlausible             ? search::RulesMode::Golden
                                                 : search::RulesMode::Off),
      known_(request) {
    if (rules_ != search::RulesMode::Off) judge_ = std::make_unique<search::PlausibilityRules>(request.elements, rules_);
}

std::string NeutralStages::checkMass(double mass) const {
    for (const search::Adduct& adduct : request_.adducts) {
        std::string error = search::CheckAdductSearch(request_.elements, SettingsFor(request_, mass), adduct);
        if (!error.empty()) return error;
    }
    return {};
}

std::vector<NeutralStages::Part> NeutralStages::parts(double mass, const search::SearchPlan& plainPlan) const {
    std::vector<Part> parts;
    const search::SearchSettings settings = SettingsFor(request_, mass);
    if (request_.adducts.empty()) {
        parts.push_back(Part{plainPlan, settings, 0, nullptr});
        return parts;
    }
    for (std::size_t a = request_.adducts.size(); a-- > 0;) {
        auto ion = std::make_shared<const search::AdductSearch>(request_.elements, settings, request_.adducts[a]);
        if (!ion->runs()) continue;
        parts.push_back(Part{ion->plan(), ion->neutralSettings(), a, ion});
    }
    return parts;
}

void NeutralStages::keep(const Part& part, const search::HitView& hit, HitBatch& found) const {
    search::AdductHitView ion{};
    if (part.ion != nullptr && !part.ion->ionHit(hit, ion)) return;
    const search::HitView& kept = part.ion != nullptr ? ion.ion : hit;
    const double neutralMass = part.ion != nullptr ? ion.neutralMass : hit.formulaMass;
    // The rules judge the neutral molecule; only-plausible drops what fails.
    search::FailedRules failed = 0;
    if (judge_) {
        const bool preCharged = part.ion != nullptr && part.ion->adduct().preCharged;
        failed = judge_->judge(hit.counts, neutralMass, preCharged ? part.ion->adduct().charge : 0);
        if (request_.onlyPlausible && failed != 0) return;
    }
    // Looked up by the neutral molecule's formula: a list names molecules, not ions.
    std::span<const compounds::Compound> known;
    if (!lookUp(hit.counts, known)) return;
    found.append(kept);
    if (showRules_) found.failedRules.push_back(failed);
    if (part.ion != nullptr) {
        found.adduct.push_back(static_cast<int>(part.adduct));
        found.neutralMass.push_back(neutralMass);
    }
    if (known_.active()) found.known.push_back(known);
}

}  // namespace query
