#include "query/background_find.h"

#include <new>
#include <utility>

namespace query {

BackgroundFind::BackgroundFind(FindRequest request, std::function<void(HitBatch&)> prepare)
    : thread_([this, r = std::move(request), p = std::move(prepare)]() mutable { run(std::move(r), std::move(p)); }) {}

BackgroundFind::~BackgroundFind() {
    {
        std::lock_guard lock(mutex_);
        dropped_ = true;
        waiting_.clear();
        spare_.clear();
    }
    changed_.notify_all();
    thread_.join();
}

void BackgroundFind::run(FindRequest request, std::function<void(HitBatch&)> prepare) {
    BatchConsumer consumer;
    consumer.prepare = std::move(prepare);
    consumer.searching = [this](std::size_t hits) { searched_.store(hits, std::memory_order_relaxed); };
    consumer.progress = [this](double done) { progress_.store(done, std::memory_order_relaxed); };
    // The find keeps its batches to fill again, so each is copied into one of
    // ours, whose memory goes back and forth between the two threads: neither
    // allocates per batch once both are running.
    consumer.deliver = [this](HitBatch& batch) {
        HitBatch copy;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return dropped_ || waiting_.size() < kWaiting; });
            if (dropped_) return false;
            if (!spare_.empty()) {
                copy = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        // The find's batch gets the taken batch's prepared room back, to fill again.
        std::shared_ptr<void> room = std::move(copy.prepared);
        copy = batch;
        batch.prepared = std::move(room);
        {
            std::lock_guard lock(mutex_);
            waiting_.push_back(std::move(copy));
        }
        changed_.notify_one();
        return true;
    };
    const auto stopRequested = [this] {
        std::lock_guard lock(mutex_);
        return stopAsked_ || dropped_;
    };
    FindOutcome outcome;
    bool outOfMemory = false;
    try {
        outcome = RunFind(request, consumer, stopRequested);
    } catch (const std::bad_alloc&) {
        // What was handed over until then is whole; the taker says what happened.
        outOfMemory = true;
    }
    {
        std::lock_guard lock(mutex_);
        outcome_ = std::move(outcome);
        outOfMemory_ = outOfMemory;
        over_ = true;
    }
    changed_.notify_all();
}

bool BackgroundFind::next(HitBatch& batch, std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, wait, [this] { return !waiting_.empty() || over_; });
    if (waiting_.empty()) return false;
    std::swap(batch, waiting_.front());
    // The taker's last batch is filled again by the next hand-over.
    if (spare_.size() < kWaiting) spare_.push_back(std::move(waiting_.front()));
    waiting_.pop_front();
    lock.unlock();
    changed_.notify_one();
    return true;
}

bool BackgroundFind::finished() const {
    std::lock_guard lock(mutex_);
    return over_ && waiting_.empty();
}

void BackgroundFind::stop() {
    std::lock_guard lock(mutex_);
    stopAsked_ = true;
}

FindOutcome BackgroundFind::outcome() const {
    std::lock_guard lock(mutex_);
    return outcome_;
}

bool BackgroundFind::outOfMemory() const {
    std::lock_guard lock(mutex_);
    return outOfMemory_;
}

}  // namespace query
