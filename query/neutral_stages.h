// The stages of a find that concern the neutral molecule behind a measured ion:
// one window per adduct (the measured m/z carried over to M's mass), the adduct's
// feasibility, the plausibility rules and only-plausible. A request that uses
// none of them is searched by RunFind exactly as before.
#pragma once

#include <memory>
#include <string>

#include "query/find_request.h"
#include "query/hit_batch.h"
#include "search/plausibility_rules.h"

namespace query {

class NeutralStages {
public:
    explicit NeutralStages(const FindRequest& request);

    // Whether the request asks for adducts, rules or only-plausible.
    bool active() const { return active_; }

    // Why the request cannot run as asked, in words (an adduct beside a charge,
    // rules for an ion of no named adduct); empty when it can.
    std::string checkRequest() const;
    // The same for the searches of one measured mass (the element set's faults).
    std::string checkMass(double mass) const;

    // Searches one measured mass through these stages and appends its hits to
    // `found` in the order the search finds them, with the adduct, neutral-mass
    // and failed-rules columns the request asks for. `plainPlan` is the mass's
    // plan of the plain search, used when there are no adducts.
    void search(double mass, search::SearchPlan& plainPlan, HitBatch& found, search::SearchStop& stop) const;

private:
    const FindRequest& request_;
    bool active_;
    search::RulesMode rules_;  // the rules applied: the request's, or the common ranges for only-plausible
    std::unique_ptr<search::PlausibilityRules> judge_;
};

}  // namespace query
