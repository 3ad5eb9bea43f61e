// The find of one measured mass whose later stages need all of its hits before
// the first is handed over (a sort, the top N) or judge each hit on its own
// (adducts, the plausibility rules, the isotope score): its searches cut into
// pieces and walked on a team of threads, each piece into a store of its own,
// each hit judged and scored on the thread that found it; then the hits ordered,
// and the batches copied and prepared on the team and handed over in order.
// Whatever the team's size, the same hits come in the same order.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>

#include "query/find_run.h"
#include "query/hit_batch.h"
#include "query/neutral_stages.h"
#include "query/ranking_stages.h"
#include "query/thread_team.h"
#include "search/fast_enumeration.h"
#include "search/search_setup.h"

namespace query {

struct KeptMass {
    std::size_t query;               // the mass's index in the request
    double mass;
    const search::SearchPlan& plan;  // its plain search, planned
    std::size_t elementCount;
    bool bottomRowFirst;
    bool asFound = false;  // as FindRequest::asFound says, when no top N is asked
    // The walk's tables the masses of the request share, if built: the plain
    // search (no adduct) reads `tables`, an adduct's search those of its index
    // in the request, instead of building its own.
    std::shared_ptr<const search::WalkTables> tables = nullptr;
    std::span<const std::shared_ptr<const search::WalkTables>> adductTables = {};
};

struct KeptOutcome {
    bool stopped = false;  // a stop ended the search: the batches handed over hold its first hits
    bool refused = false;  // emit answered false
};

// `stopped`, `emit` and the consumer's `searching` are called on the calling
// thread only, `prepare` on any. With a team of more than one thread the calling
// thread leads: it asks about stops, counts the hits and hands the batches on
// while the others search and format.
KeptOutcome FindKeptMass(const KeptMass& mass, const NeutralStages& neutral, const RankingStages& ranking,
                         ThreadTeam& team, const BatchConsumer& consumer, const std::function<bool()>& stopped,
                         const std::function<bool(HitBatch&)>& emit);

}  // namespace query
