#include "query/kept_find.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "search/fast_enumeration.h"

namespace query {

namespace {

// Pieces per thread of the team: enough that a heavy piece does not leave the
// others idle at the end.
constexpr std::size_t kPiecesPerThread = 16;

// Hits per store of a piece's hits.
constexpr std::size_t kChunkHits = 1024;

// Room for a chunk's hits in every column `like` fills.
void reserveLike(HitBatch& batch, const HitBatch& like) {
    const auto reserve = [](auto& column, const auto& used, std::size_t n) {
        if (!used.empty()) column.reserve(n);
    };
    reserve(batch.errorPpm, like.errorPpm, kChunkHits);
    reserve(batch.dbe, like.dbe, kChunkHits);
    reserve(batch.formulaMass, like.formulaMass, kChunkHits);
    reserve(batch.counts, like.counts, kChunkHits * like.elementCount);
    reserve(batch.adduct, like.adduct, kChunkHits);
    reserve(batch.neutralMass, like.neutralMass, kChunkHits);
    reserve(batch.failedRules, like.failedRules, kChunkHits);
}

// One piece of one part of the mass's search.
struct Piece {
    std::size_t part;
    std::size_t piece;
};

// What the pieces' hits are: one store per piece, in the order the search finds
// them; the hit i of store s is the mass's hit offsets[s] + i.
struct Found {
    std::vector<HitBatch> stores;
    std::vector<std::size_t> offsets;  // stores.size() + 1 entries
    std::size_t size() const { return offsets.back(); }

    // The store that holds hit g, starting the look-up at `s` (the last answer),
    // since a batch reads runs of neighbouring hits.
    std::size_t storeOf(std::size_t g, std::size_t s) const {
        if (g >= offsets[s] && g < offsets[s + 1]) return s;
        return static_cast<std::size_t>(std::upper_bound(offsets.begin(), offsets.end(), g) - offsets.begin()) - 1;
    }
};


// What the leader of a team and the threads it leads tell each other while a
// stage runs: a piece searched or a batch made, or a thread that failed.
struct Signal {
    std::mutex mutex;
    std::condition_variable changed;
    bool broken = false;  // an item threw: the leader stops waiting for it

    void notify() {
        { std::lock_guard lock(mutex); }
        changed.notify_all();
    }
    // Runs an item; an exception ends every wait before it goes on.
    template <typename Body>
    void guard(Body&& body) {
        try {
            body();
        } catch (...) {
            {
                std::lock_guard lock(mutex);
                broken = true;
            }
            changed.notify_all();
            throw;
        }
    }
};

// How often the leader asks about a stop while the others search.
constexpr std::chrono::milliseconds kLeaderPoll{20};

}  // namespace

KeptOutcome FindKeptMass(const KeptMass& mass, const NeutralStages& neutral, const RankingStages& ranking,
                         ThreadTeam& team, const BatchConsumer& consumer, const std::function<bool()>& stopped,
                         const std::function<bool(HitBatch&)>& emit) {
    KeptOutcome outcome;
    const bool led = team.size() > 1;
    const unsigned threads = led ? team.size() - 1 : 1;  // those that search and format
    std::vector<NeutralStages::Part> parts = neutral.parts(mass.mass, mass.plan);
    std::vector<std::unique_ptr<search::SplitSearch>> splits(parts.size());
    std::vector<Piece> pieces;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        NeutralStages::Part& part = parts[p];
        if (part.plan.elements.empty()) continue;  // nothing to walk
        std::vector<int> scratch(part.plan.elements.size());
        const search::Enumeration e = search::EnumerationOf(part.plan, part.settings, {}, scratch);
        const std::shared_ptr<const search::WalkTables> shared =
            part.ion == nullptr ? mass.tables
                                : (part.adduct < mass.adductTables.size() ? mass.adductTables[part.adduct] : nullptr);
        splits[p] = std::make_unique<search::SplitSearch>(e, shared, threads);
        if (led) splits[p]->split(kPiecesPerThread * threads);
        for (std::size_t k = 0; k < splits[p]->pieces(); ++k) pieces.push_back(Piece{p, k});
    }

    // The search, piece by piece. A stop winds every piece down; the hits kept
    // are then those of the pieces before the first one cut short, and its own
    // first hits: the first hits of the whole walk.
    std::vector<std::vector<HitBatch>> stores(pieces.size());
    std::vector<char> whole(pieces.size(), 0);
    std::atomic<bool> halt{false};
    std::atomic<std::size_t> hitsSoFar{0};
    std::atomic<std::size_t> piecesDone{0};
    Signal signal;
    // Handed over as found: the pieces whose search has ended, their hits
    // scored (set by the thread that searched it), and the first piece the
    // calling thread has not handed over yet.
    const bool live = mass.asFound;
    std::unique_ptr<std::atomic<bool>[]> ended(new std::atomic<bool>[pieces.size()]());
    std::size_t nextToHand = 0;
    // Asked by whoever checks for a stop: the leader, or the one thread.
    const auto askStop = [&] {
        if (consumer.searching) consumer.searching(hitsSoFar.load(std::memory_order_relaxed));
        if (consumer.progress && !pieces.empty())
            consumer.progress(static_cast<double>(piecesDone.load(std::memory_order_relaxed)) /
                              static_cast<double>(pieces.size()));
        if (!halt.load(std::memory_order_relaxed) && stopped()) halt.store(true);
        return halt.load(std::memory_order_relaxed);
    };
    const auto searchPiece = [&](std::size_t i) {
        if (halt.load(std::memory_order_relaxed)) return;
        const NeutralStages::Part& part = parts[pieces[i].part];
        std::vector<HitBatch>& chunks = stores[i];
        chunks.emplace_back().reset(mass.query, mass.mass, mass.elementCount);
        std::vector<SearchElement> own = part.plan.elements;
        std::vector<int> rowCounts(own.size());
        std::size_t counted = 0;  // of this piece's hits, those added to hitsSoFar
        std::size_t inFull = 0;   // this piece's hits in its full chunks
        const auto count = [&] {
            const std::size_t mine = inFull + chunks.back().size();
            hitsSoFar.fetch_add(mine - counted, std::memory_order_relaxed);
            counted = mine;
        };
        search::SearchStop stop;
        stop.requested = [&] {
            count();
            return led ? halt.load(std::memory_order_relaxed) : askStop();
        };
        std::size_t stored = 0;  // of this piece's hits, those in its full chunks now
        const search::HitSink sink = [&](const search::HitView& hit) {
            neutral.keep(part, hit, chunks.back());
            if (chunks.back().size() < kChunkHits) return;
            // A full chunk stays where it is, and the next is made just large
            // enough: no hit is copied again and little room is left unused.
            inFull += kChunkHits;
            stored += kChunkHits;
            // Of the top N only the piece's leading N are kept, once twice
            // that many are held.
            if (ranking.top() != 0 && stored >= 2 * ranking.top()) {
                ranking.keepLeading(chunks);
                stored = chunks.back().size();
            }
            HitBatch next;
            next.reset(mass.query, mass.mass, mass.elementCount);
            reserveLike(next, chunks.back());
            chunks.push_back(std::move(next));
        };
        const search::Enumeration e = search::EnumerationOf(own, part.plan, part.settings, sink, rowCounts, &stop);
        splits[pieces[i].part]->run(pieces[i].piece, e, false);
        count();
        ranking.keepLeading(chunks);
        if (stop.stopped) {
            halt.store(true);
            // Handed over as found, the piece cut short goes with what it found.
            if (live)
                for (HitBatch& chunk : chunks) ranking.score(chunk);
            return;
        }
        whole[i] = 1;
        for (HitBatch& chunk : chunks) ranking.score(chunk);
    };
    // As found: the hits of the pieces whose search has ended, each once those
    // before it have gone, in the search's order and in batches as full as they
    // come, on the calling thread; so the same hits come in the same order as
    // when the mass is delivered whole, bottom row first.
    HitBatch out;
    out.reset(mass.query, mass.mass, mass.elementCount);
    const auto handOut = [&](bool last) {
        out.endsQuery = last;
        if (consumer.prepare) consumer.prepare(out);
        const bool taken = emit(out);
        out.reset(mass.query, mass.mass, mass.elementCount);
        if (!taken) {
            outcome.refused = true;
            halt.store(true);
        }
        return taken;
    };
    const auto handOverEnded = [&] {
        for (; nextToHand < pieces.size() && !outcome.refused && ended[nextToHand].load(std::memory_order_acquire);
             ++nextToHand) {
            const std::size_t i = nextToHand;
            for (const HitBatch& chunk : stores[i])
                for (std::size_t h = 0; h < chunk.size(); ++h) {
                    out.appendHitOf(chunk, h);
                    if (out.size() == kBatchHits && !handOut(false)) return;
                }
            std::vector<HitBatch>().swap(stores[i]);
        }
    };
    const auto searchAndTell = [&](std::size_t i) {
        searchPiece(i);
        ended[i].store(true, std::memory_order_release);
        piecesDone.fetch_add(1);
    };
    if (led) {
        team.forEach(pieces.size(),
                     [&](std::size_t i) {
                         signal.guard([&] { searchAndTell(i); });
                         signal.notify();
                     },
                     [&] {
                         signal.guard([&] {
                             askStop();
                             std::unique_lock lock(signal.mutex);
                             while (!signal.broken && piecesDone.load() < pieces.size()) {
                                 signal.changed.wait_for(lock, kLeaderPoll);
                                 lock.unlock();
                                 askStop();
                                 if (live) handOverEnded();
                                 lock.lock();
                             }
                         });
                     });
    } else {
        team.forEach(pieces.size(), [&](std::size_t i) {
            searchAndTell(i);
            if (live) handOverEnded();
        });
    }
    if (consumer.progress) consumer.progress(1.0);
    if (live) {
        // Every hit found goes over; a stop asked as the last pieces ended
        // leaves the search whole.
        outcome.stopped = halt.load() && std::find(whole.begin(), whole.end(), 0) != whole.end();
        if (!outcome.refused) handOverEnded();
        if (!outcome.refused) handOut(!outcome.stopped);
        if (consumer.searching) consumer.searching(hitsSoFar.load());
        return outcome;
    }
    Found found;
    std::size_t kept = pieces.size();
    // A stop asked as the last pieces ended leaves the search whole.
    const std::size_t firstCut = static_cast<std::size_t>(std::find(whole.begin(), whole.end(), 0) - whole.begin());
    if (halt.load() && firstCut < pieces.size()) {
        outcome.stopped = true;
        kept = firstCut + 1;
    }
    std::size_t unscored = SIZE_MAX;  // the first chunk of the piece cut short
    for (std::size_t i = 0; i < kept; ++i) {
        if (!whole[i]) unscored = found.stores.size();
        for (HitBatch& chunk : stores[i]) found.stores.push_back(std::move(chunk));
    }
    stores.clear();
    // The piece cut short is scored here, on what it found.
    if (unscored < found.stores.size())
        team.forEach(found.stores.size() - unscored, [&](std::size_t c) { ranking.score(found.stores[unscored + c]); });
    ranking.share(found.stores);
    found.offsets.assign(1, 0);
    for (const HitBatch& store : found.stores) found.offsets.push_back(found.offsets.back() + store.size());
    const std::size_t n = found.size();
    // The hits found, those a top N left out of the stores included.
    if (consumer.searching) consumer.searching(outcome.stopped ? n : hitsSoFar.load());

    // The order: without a sort, the reverse of the search's (the results
    // table's, newest first); hit g at delivery position p is then n - 1 - p.
    std::vector<RankingStages::HitRef> order;
    if (ranking.sorts()) ranking.order(found.stores, team, order);
    const std::size_t delivered = ranking.sorts() ? order.size() : std::min(n, ranking.top() == 0 ? n : ranking.top());
    const std::size_t batches = std::max<std::size_t>(1, (delivered + kBatchHits - 1) / kBatchHits);
    const auto makeBatch = [&](std::size_t b, HitBatch& batch) {
        batch.reset(mass.query, mass.mass, mass.elementCount);
        const std::size_t begin = b * kBatchHits, end = std::min(delivered, begin + kBatchHits);
        std::size_t s = 0;
        for (std::size_t p = begin; p < end; ++p) {
            const std::size_t i = mass.bottomRowFirst ? delivered - 1 - p : p;
            if (ranking.sorts()) {
                batch.appendHitOf(found.stores[order[i] >> 32], order[i] & 0xffffffffu);
                continue;
            }
            const std::size_t g = n - 1 - i;
            s = found.storeOf(g, s);
            batch.appendHitOf(found.stores[s], g - found.offsets[s]);
        }
        batch.endsQuery = b + 1 == batches && !outcome.stopped;
        if (consumer.prepare) consumer.prepare(batch);
    };
    if (!led) {
        HitBatch batch;
        for (std::size_t b = 0; b < batches; ++b) {
            makeBatch(b, batch);
            if (!emit(batch)) {
                outcome.refused = true;
                return outcome;
            }
        }
        return outcome;
    }

    // The batches are copied and prepared by the team, a few per thread ahead of
    // the one being handed on, and handed on in order by the leader.
    const std::size_t window = 2 * static_cast<std::size_t>(threads);
    std::vector<HitBatch> ready(window);
    std::vector<std::size_t> madeFor(window, SIZE_MAX);  // the batch each place holds, when made
    std::size_t handed = 0;  // batches handed on; under signal.mutex
    bool refused = false;    // under signal.mutex
    team.forEach(batches,
                 [&](std::size_t b) {
                     {
                         std::unique_lock lock(signal.mutex);
                         signal.changed.wait(lock, [&] { return refused || signal.broken || b < handed + window; });
                         if (refused || signal.broken) return;
                     }
                     signal.guard([&] { makeBatch(b, ready[b % window]); });
                     {
                         std::lock_guard lock(signal.mutex);
                         madeFor[b % window] = b;
                     }
                     signal.changed.notify_all();
                 },
                 [&] { signal.guard([&] {
                     for (std::size_t b = 0; b < batches; ++b) {
                         {
                             std::unique_lock lock(signal.mutex);
                             signal.changed.wait(lock, [&] { return signal.broken || madeFor[b % window] == b; });
                             if (signal.broken) return;
                         }
                         const bool taken = emit(ready[b % window]);
                         {
                             std::lock_guard lock(signal.mutex);
                             if (taken)
                                 ++handed;
                             else
                                 refused = true;
                         }
                         signal.changed.notify_all();
                         if (!taken) return;
                     }
                 }); });
    outcome.refused = refused;
    return outcome;
}

}  // namespace query
