// Runs a find: every measured mass of the request, in input order, each with its
// hits in the results table's order (newest hit first), handed to a consumer in
// batches. Every mass is checked before the first batch, so a refused request
// delivers nothing at all.
//
// The stages of one mass, in order; a feature adds its stage where it stands here
// and leaves the others alone:
//   window (one per adduct: the measured m/z shifted to the neutral molecule's)
//   -> search -> adduct feasibility -> plausibility rules -> only-plausible
//   -> isotope score -> sort -> top N.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "query/find_request.h"
#include "query/hit_batch.h"

namespace query {

// What RunFind does with the batches. Only `deliver` is required.
struct BatchConsumer {
    // Called once, after every mass has been checked and before any batch; false
    // ends the find at once.
    std::function<bool()> begin;
    // Called for each batch before it is delivered, possibly on several threads at
    // once and out of order: the place for work on a batch alone (formatting its
    // rows into batch.text).
    std::function<void(HitBatch&)> prepare;
    // Called for each batch in output order, one at a time, on RunFind's own
    // thread; false (the output could not be written) ends the find.
    std::function<bool(HitBatch&)> deliver;
    // Called now and then, on the thread searching, while a mass whose hits the
    // later stages keep until it is done (adducts, rules, a score, a sort) is
    // searched, and once when its search is done, with the hits found so far
    // before any stage drops one: what a busy window counts while nothing is
    // delivered yet. It may be empty.
    std::function<void(std::size_t)> searching;
    // Called now and then on RunFind's own thread with the share of the search
    // done so far, from 0 to 1: of the masses, or of the pieces the search of
    // one mass is cut into. It may be empty.
    std::function<void(double)> progress;
};

struct FindOutcome {
    std::string error;            // why the request was refused, in words; nothing was delivered
    bool stopped = false;         // a stop request ended it: the batches delivered begin the full output
    std::size_t stoppedAt = 0;    // then, the index of the mass under way
    bool deliveryFailed = false;  // deliver (or begin) answered false
    bool ok() const { return error.empty() && !stopped && !deliveryFailed; }
};

// `stopRequested` (a Cancel button, Ctrl+C) is asked from RunFind's own thread,
// now and then; it may be empty.
FindOutcome RunFind(const FindRequest& request, const BatchConsumer& consumer,
                    const std::function<bool()>& stopRequested = {});

// Hits per batch: enough that per-batch costs vanish, few enough that the
// batches waiting for their turn on every thread stay a few megabytes.
inline constexpr std::size_t kBatchHits = 1 << 12;

}  // namespace query
