// The stages of a find that concern the neutral molecule behind a measured ion:
// one window per adduct (the measured m/z carried over to M's mass), the adduct's
// feasibility, the plausibility rules and only-plausible, then the molecule's
// known compounds and known-only. A request that uses none of them is searched by
// RunFind exactly as before.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "query/find_request.h"
#include "query/hit_batch.h"
#include "query/known_lookup.h"
#include "search/adduct_search.h"
#include "search/plausibility_rules.h"

namespace query {

class NeutralStages {
public:
    explicit NeutralStages(const FindRequest& request);

    // Whether the request asks for adducts, rules or only-plausible: stages that
    // keep a mass's hits until its search is done. The known-compounds stage
    // judges each hit alone and runs on the hits as they stream too (append).
    bool active() const { return active_; }

    // Why the searches of one measured mass cannot run as asked (the element
    // set's faults), in words; empty when they can. The request as a whole is
    // checked before, by CheckFindRequest (query/request_check.h).
    std::string checkMass(double mass) const;

    // One search of a measured mass as these stages run it: the plain search,
    // or one adduct's neutral search. Its hits are independent of each other, so
    // a part may be walked in pieces on several threads, each hit judged by
    // `keep` alone.
    struct Part {
        search::SearchPlan plan;
        search::SearchSettings settings;
        std::size_t adduct = 0;                             // its index in the request, for an adduct's
        std::shared_ptr<const search::AdductSearch> ion;  // null: the plain search
    };
    // The parts of one measured mass's search, in the order their hits are
    // found: the adducts last first (the hits are delivered in the reverse of
    // that order, so each adduct's come in the order given, each newest first).
    // A part that can find nothing is left out. `plainPlan` is the mass's plan of
    // the plain search, used when there are no adducts.
    std::vector<Part> parts(double mass, const search::SearchPlan& plainPlan) const;
    // Appends a hit of `part`'s walk to `found`, with the adduct, neutral-mass,
    // failed-rules and known columns the request asks for, unless a stage drops it.
    void keep(const Part& part, const search::HitView& hit, HitBatch& found) const;
    // Appends a hit of the plain search, when no stage keeps hits, with its known
    // column when the request has one, unless known-only drops it.
    void append(const search::HitView& hit, HitBatch& found) const {
        std::span<const compounds::Compound> known;
        if (!lookUp(hit.counts, known)) return;
        found.append(hit);
        if (known_.active()) found.known.push_back(known);
    }

private:
    // The compounds of a hit's neutral counts into `known`; false when known-only
    // drops the hit. Inline: on the plain path it runs for every hit.
    bool lookUp(std::span<const int> neutralCounts, std::span<const compounds::Compound>& known) const {
        if (!known_.active()) return true;
        known = known_.find(neutralCounts);
        return !request_.knownOnly || !known.empty();
    }

    const FindRequest& request_;
    bool active_;
    bool showRules_;  // the Rules column is asked for
    search::RulesMode rules_;  // the rules applied: the request's, or the common ranges for only-plausible
    std::unique_ptr<search::PlausibilityRules> judge_;
    KnownLookup known_;
};

}  // namespace query
