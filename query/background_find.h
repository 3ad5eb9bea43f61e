// A find run on a thread of its own, its batches taken one at a time, in output
// order, by the thread that started it: the GUI's thread, which keeps answering
// its windows between two batches and never waits long for one. RunFind still
// spreads the search over every core it is asked for.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "query/find_run.h"

namespace query {

class BackgroundFind {
public:
    // Starts RunFind on `request` at once. `prepare` is the consumer's prepare
    // (work on a batch alone, on the find's threads); it may be empty.
    explicit BackgroundFind(FindRequest request, std::function<void(HitBatch&)> prepare = {});
    // Ends the find if it still runs, dropping what was not taken, and waits for
    // its thread.
    ~BackgroundFind();
    BackgroundFind(const BackgroundFind&) = delete;
    BackgroundFind& operator=(const BackgroundFind&) = delete;

    // Waits at most `wait` for the next batch. True with the batch in `batch`;
    // false when none came in time, or when the find is over (finished()).
    bool next(HitBatch& batch, std::chrono::milliseconds wait);
    // Over, and every batch it delivered taken.
    bool finished() const;
    // Asks the find to end soon. The batches it has made until then still come,
    // and they begin its full output.
    void stop();
    // Once finished(): how it ended. A find that ran out of memory is told apart
    // from one refused or stopped.
    FindOutcome outcome() const;
    bool outOfMemory() const;
    // While a mass whose hits the stages keep is searched (adducts, rules), the
    // hits found so far; nothing of it is delivered before its search is done,
    // unless the request asks for its hits as found.
    std::size_t searched() const { return searched_.load(std::memory_order_relaxed); }
    // The share of the search done so far, from 0 to 1 (BatchConsumer::progress).
    double progress() const { return progress_.load(std::memory_order_relaxed); }

private:
    void run(FindRequest request, std::function<void(HitBatch&)> prepare);

    // Batches made and not yet taken; a few are enough to keep every thread busy
    // while the taker writes one, and memory stays flat.
    static constexpr std::size_t kWaiting = 8;

    mutable std::mutex mutex_;
    // A batch came, one was taken, or the find ended. One thread hands over and
    // one takes, and never both wait at once: the one waiting is the one woken.
    std::condition_variable changed_;
    std::deque<HitBatch> waiting_;
    std::vector<HitBatch> spare_;  // taken batches, their memory kept for the next
    bool stopAsked_ = false;
    bool dropped_ = false;  // the taker is gone: nothing more is handed over
    bool over_ = false;
    bool outOfMemory_ = false;
    FindOutcome outcome_;
    std::atomic<std::size_t> searched_{0};
    std::atomic<double> progress_{0.0};
    std::thread thread_;
};

}  // namespace query
