// Items made one at a time on the calling thread (spectra read from a file), each
// worked on by whichever thread of a team is free, and handed on in the order
// they were made, whatever order they finish in: a run's output is the same on
// any number of threads. Each item runs whole on one thread, so a run of many
// small items keeps every thread busy without sharing any item among them.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

#include "query/thread_team.h"

namespace query {

template <typename Item>
struct OrderedWork {
    // The next item into `item`, on the calling thread; false when there is none.
    std::function<bool(Item& item)> make;
    // The work on one item, on any thread; `stopped` says that the run is ending
    // (the item may then be left cut short and say so itself).
    std::function<void(Item& item, const std::function<bool()>& stopped)> work;
    // Each worked item in the order made, on the calling thread; false ends the run.
    std::function<bool(Item& item)> deliver;
    // The memory a worked item holds until delivered, in bytes; none: 0.
    std::function<std::size_t(const Item& item)> weight;
};

struct OrderedOutcome {
    bool stopped = false;  // a stop request ended the run
};

// Items made ahead of the one delivered, per working thread: enough that a slow
// item at the head leaves the others work for a while.
inline constexpr std::size_t kItemsAheadPerThread = 32;
// What worked items waiting for their turn may hold in all before no new item is
// begun (the one at the head always is).
inline constexpr std::size_t kHeldBytes = std::size_t{64} << 20;

// Runs every item the work makes. The team's calling thread makes and delivers;
// its other threads work (a team of one does all three in turn). A stop request
// (asked on the calling thread now and then) ends the run after the items
// already worked whole, in order, have been delivered: the output then ends with
// an item's end. The first exception of make, work or deliver goes on to the
// caller once every thread has stopped.
template <typename Item>
OrderedOutcome RunOrdered(ThreadTeam& team, const OrderedWork<Item>& w, const std::function<bool()>& stopRequested);

namespace ordered_detail {

template <typename Item>
class Run {
public:
    Run(ThreadTeam& team, const OrderedWork<Item>& w, const std::function<bool()>& stopRequested)
        : team_(team), w_(w), stopRequested_(stopRequested) {}

    OrderedOutcome alone() {
        OrderedOutcome outcome;
        const std::function<bool()> stopped = [&] { return asked(); };
        for (;;) {
            if (asked()) break;
            Item item;
            if (!w_.make(item)) break;
            w_.work(item, stopped);
            if (!w_.deliver(item)) break;
        }
        outcome.stopped = stopAsked_;
        return outcome;
    }

    OrderedOutcome together() {
        const std::size_t workers = team_.size() - 1;
        const std::size_t ahead = kItemsAheadPerThread * workers;
        team_.forEach(workers, [&](std::size_t) { workLoop(); }, [&] { lead(ahead); });
        if (failure_) std::rethrow_exception(failure_);
        OrderedOutcome outcome;
        outcome.stopped = stopAsked_;
        return outcome;
    }

private:
    struct Slot {
        Item item;
        bool taken = false;
        bool done = false;
    };

    bool asked() {
        if (!stopAsked_ && stopRequested_) stopAsked_ = stopRequested_();
        return stopAsked_;
    }

    // The calling thread: makes items while there is room, and delivers the
    // head whenever it is done.
    void lead(std::size_t ahead) {
        try {
            leadItems(ahead);
        } catch (...) {
            std::lock_guard lock(mutex_);
            if (!failure_) failure_ = std::current_exception();
        }
        {
            // Whatever is still under way is not delivered: it ends now.
            std::lock_guard lock(mutex_);
            ending_ = true;
            stopping_ = true;
        }
        more_.notify_all();
    }

    void leadItems(std::size_t ahead) {
        bool madeAll = false;
        auto lastAsked = std::chrono::steady_clock::now();
        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastAsked >= kAskEvery) {
                lastAsked = now;
                if (asked()) {
                    windDown();
                    return;
                }
            }
            std::unique_lock lock(mutex_);
            if (failure_) return;
            if (!slots_.empty() && slots_.front().done) {
                Slot head = std::move(slots_.front());
                slots_.pop_front();
                const bool wasFull = held_ >= kHeldBytes;
                held_ -= std::min(held_, w_.weight ? w_.weight(head.item) : 0);
                if (untakenFrom_ > 0) --untakenFrom_;
                lock.unlock();
                if (wasFull) more_.notify_all();  // room for the items held back
                if (!w_.deliver(head.item)) return;
                if (asked()) {
                    windDown();
                    return;
                }
                continue;
            }
            if (!madeAll && slots_.size() < ahead) {
                lock.unlock();
                Slot slot;
                if (!w_.make(slot.item)) {
                    madeAll = true;
                    continue;
                }
                lock.lock();
                slots_.push_back(std::move(slot));
                lock.unlock();
                more_.notify_one();
                continue;
            }
            if (madeAll && slots_.empty()) return;
            // The head is under way: wait for it, asking about stops now and then.
            done_.wait_for(lock, kAskEvery, [&] { return failure_ || slots_.front().done; });
        }
    }

    // After a stop request: the items under way end soon (their work sees the
    // stop), and those done whole before the first one not done are delivered.
    void windDown() {
        std::unique_lock lock(mutex_);
        stopping_ = true;
        more_.notify_all();
        done_.wait(lock, [&] { return failure_ || busy_ == 0; });
        while (!failure_ && !slots_.empty() && slots_.front().done) {
            Slot head = std::move(slots_.front());
            slots_.pop_front();
            if (untakenFrom_ > 0) --untakenFrom_;
            lock.unlock();
            if (!w_.deliver(head.item)) return;
            lock.lock();
        }
    }

    // A working thread: takes the first item not taken, while the items worked
    // and waiting hold little enough memory.
    void workLoop() {
        const std::function<bool()> stopped = [this] { return stopping_.load(std::memory_order_relaxed); };
        std::unique_lock lock(mutex_);
        for (;;) {
            Slot* slot = nullptr;
            more_.wait(lock, [&] {
                if (ending_ || stopping_ || failure_) return true;
                slot = untaken();
                return slot != nullptr;
            });
            if (!slot) return;
            slot->taken = true;
            ++untakenFrom_;
            ++busy_;
            lock.unlock();
            std::exception_ptr failed;
            try {
                w_.work(slot->item, stopped);
            } catch (...) {
                failed = std::current_exception();
            }
            lock.lock();
            --busy_;
            // The deque moves no element when the leader adds or removes at its
            // ends, so the slot is still where it was.
            slot->done = true;
            if (failed && !failure_) failure_ = failed;
            if (!failed) held_ += w_.weight ? w_.weight(slot->item) : 0;
            // The calling thread waits for the head only (or for all to end).
            if (slot == &slots_.front() || failed || stopping_) done_.notify_one();
            if (failed) {
                more_.notify_all();
                return;
            }
        }
    }

    // Under mutex_: the first item not taken, when one may be begun. Items are
    // taken in the order made, so the taken ones are the first untakenFrom_.
    Slot* untaken() {
        if (untakenFrom_ >= slots_.size()) return nullptr;
        if (untakenFrom_ > 0 && held_ >= kHeldBytes) return nullptr;
        return &slots_[untakenFrom_];
    }

    static constexpr std::chrono::milliseconds kAskEvery{50};

    ThreadTeam& team_;
    const OrderedWork<Item>& w_;
    const std::function<bool()>& stopRequested_;
    bool stopAsked_ = false;  // the calling thread's own
    std::mutex mutex_;
    std::condition_variable more_;  // an item was made, room was made, or the run ends
    std::condition_variable done_;  // an item is done, or work failed
    std::deque<Slot> slots_;        // made and not yet delivered, in order
    std::size_t held_ = 0;          // the weight of the items done and waiting
    std::size_t untakenFrom_ = 0;   // slots_'s first item not yet taken
    std::size_t busy_ = 0;          // items being worked on
    bool ending_ = false;
    std::atomic<bool> stopping_{false};  // written under mutex_, read by the work too
    std::exception_ptr failure_;
};

}  // namespace ordered_detail

template <typename Item>
OrderedOutcome RunOrdered(ThreadTeam& team, const OrderedWork<Item>& w, const std::function<bool()>& stopRequested) {
    ordered_detail::Run<Item> run(team, w, stopRequested);
    return team.size() == 1 ? run.alone() : run.together();
}

}  // namespace query
