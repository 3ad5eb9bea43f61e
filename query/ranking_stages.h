// The last stages of a find: the evidence about every hit (its m/z error, its
// isotope pattern against the measured spectrum, its fragmentation tree from the
// MS/MS spectrum: query/evidence_terms.h), each hit's share of it, then the sort
// of each mass's hits and the top N. A request that uses none of them is
// delivered exactly as before: every hit, newest first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "query/evidence_terms.h"
#include "query/find_request.h"
#include "query/hit_batch.h"
#include "query/thread_team.h"

namespace query {

class RankingStages {
public:
    explicit RankingStages(const FindRequest& request);
    ~RankingStages();

    // Why one measured mass cannot be scored as asked, in words: an m/z tolerance as wide as half the
    // isotope spacing of an ion it is scored as, or wider, would match one peak
    // at several isotope steps.
    std::string checkMass(double mass) const;

    // Weighs the evidence about each hit of `found`: the isotopeScore and
    // matchedPeaks columns when the request has a spectrum, the MS/MS columns
    // when it has fragment spectra, the logLikelihood column when it sorts by
    // score. `found` holds hits of one measured mass with their adduct column
    // when there are adducts.
    void score(HitBatch& found) const;
    // Each hit's share of the evidence among all the hits of one measured mass
    // (its stores together, each scored), into their score columns, when the
    // request sorts by score.
    void share(std::span<HitBatch> stores) const;

    // Whether the hits are sorted by a key; otherwise they come in the results
    // table's order (the reverse of the search's), the first top() of them.
    bool sorts() const { return request_.sort != SortKey::None; }
    // How many hits of a mass are kept, 0 for all.
    std::size_t top() const { return request_.top; }

    // Keeps of one piece of a mass's search (its stores, in the search's order)
    // only the hits that can be among the mass's first top(): the piece's first
    // top() in delivery order, still in the search's order, in one store. Thus
    // the top N of a mass holds N hits a piece however many the search finds.
    // Scores the stores first when the sort is by score, and keeps the evidence
    // of the hits left out (for the shares of all the mass's hits). Nothing
    // changes without a top.
    void keepLeading(std::vector<HitBatch>& piece) const;

    // The hits of one measured mass in delivery order, when sorted: the results
    // table's order (the reverse of the search's) sorted stably by the request's
    // key, the first `top`. The hits are those of `stores` in the search's order;
    // `out` gets each as HitRef: its store in the high 32 bits, its index in
    // that store in the low. Sorted on the team's threads, to the same order on
    // every number of them.
    using HitRef = std::uint64_t;
    void order(std::span<const HitBatch> stores, ThreadTeam& team, std::vector<HitRef>& out) const;

private:
    const FindRequest& request_;
    std::vector<std::unique_ptr<EvidenceTerm>> terms_;
};

}  // namespace query
