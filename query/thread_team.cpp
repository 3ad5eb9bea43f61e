#include "query/thread_team.h"

#include <system_error>
#include <utility>

namespace query {

ThreadTeam::ThreadTeam(unsigned threads) {
    if (threads <= 1) return;
    try {
        helpers_.reserve(threads - 1);
        for (unsigned t = 1; t < threads; ++t) helpers_.emplace_back([this] { help(); });
    } catch (const std::system_error&) {
        // The system gives no more threads: the work is shared among those
        // there are.
    } catch (...) {
        // Memory ran out: the helpers started end before the failure goes on.
        stop();
        throw;
    }
}

ThreadTeam::~ThreadTeam() { stop(); }

void ThreadTeam::stop() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
    helpers_.clear();
}

void ThreadTeam::forEach(std::size_t count, const std::function<void(std::size_t)>& body,
                         const std::function<void()>& leader) {
    if (helpers_.empty() || (count <= 1 && !leader)) {
        for (std::size_t item = 0; item < count; ++item) body(item);
        if (leader) leader();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        body_ = &body;
        count_ = count;
        next_ = 0;
        failure_ = nullptr;
        busy_ = static_cast<unsigned>(helpers_.size());
        ++loop_;
    }
    wake_.notify_all();
    std::exception_ptr leaderFailure;
    try {
        if (leader)
            leader();
        else
            take();
    } catch (...) {
        leaderFailure = std::current_exception();
        std::lock_guard lock(mutex_);
        next_ = count_;  // nothing more is begun
    }
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return busy_ == 0; });
    body_ = nullptr;
    if (leaderFailure) std::rethrow_exception(leaderFailure);
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void ThreadTeam::help() {
    std::size_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return quit_ || loop_ != seen; });
            if (quit_) return;
            seen = loop_;
        }
        take();
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        idle_.notify_one();
    }
}

// Takes items until none is left or one has failed.
void ThreadTeam::take() {
    for (;;) {
        std::size_t item;
        {
            std::lock_guard lock(mutex_);
            if (failure_ || next_ >= count_) return;
            item = next_++;
        }
        try {
            (*body_)(item);
        } catch (...) {
            std::lock_guard lock(mutex_);
            if (!failure_) failure_ = std::current_exception();
        }
    }
}

}  // namespace query
