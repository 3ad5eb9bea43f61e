// The last stages of a find: the isotope score of every hit against the measured
// spectrum, then the sort of each mass's hits and the top N. A request that uses
// none of them is delivered exactly as before: every hit, newest first.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "query/find_request.h"
#include "query/hit_batch.h"

namespace query {

class RankingStages {
public:
    explicit RankingStages(const FindRequest& request);
    ~RankingStages();

    // Why the request cannot run as asked (a sort by score without a spectrum), in
    // words; empty when it can.
    std::string checkRequest() const;

    // Fills `found`'s isotopeScore and matchedPeaks columns, one entry per hit,
    // when the request has a spectrum. `found` holds the hits of one measured mass
    // with their adduct column when there are adducts.
    void score(HitBatch& found) const;

    // The indices of `found`'s hits in delivery order: the results table's order
    // (the reverse of the search's), sorted by the request's key, the first `top`.
    void order(const HitBatch& found, std::vector<std::size_t>& out) const;

private:
    struct Ions;
    const FindRequest& request_;
    std::unique_ptr<Ions> ions_;  // how each hit's counts become its ion's composition
};

}  // namespace query
