// A few threads that share out the work of one find's stage: a loop over
// independent items (pieces of a search, batches to format) taken by whichever
// thread is free. The threads are started once for a whole find, so that each
// stage costs a wake-up of them rather than their start.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace query {

class ThreadTeam {
public:
    // `threads` counts the calling thread; 1 runs everything on it. Fewer are
    // used when the system gives no more.
    explicit ThreadTeam(unsigned threads);
    ~ThreadTeam();
    ThreadTeam(const ThreadTeam&) = delete;
    ThreadTeam& operator=(const ThreadTeam&) = delete;

    // The threads there are, the calling one included.
    unsigned size() const { return static_cast<unsigned>(helpers_.size()) + 1; }

    // Runs body(item) for every item in [0, count), taken in rising order by
    // whichever thread is free. With a `leader`, the calling thread runs it
    // instead of taking items (to watch and hand on what the others make), and
    // only the other threads take them; without helpers the items then run
    // first and the leader after them. Returns when the leader and every item
    // are done. The first exception of any item or of the leader (memory running
    // out) is thrown here once all threads have stopped; the items not yet begun
    // are then not run.
    void forEach(std::size_t count, const std::function<void(std::size_t item)>& body,
                 const std::function<void()>& leader = {});

private:
    void stop();
    void help();
    void take();

    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable wake_;  // a loop began, or the team ends
    std::condition_variable idle_;  // a helper finished its share of a loop
    const std::function<void(std::size_t)>* body_ = nullptr;
    std::size_t count_ = 0;
    std::size_t next_ = 0;  // the next item to take
    std::size_t loop_ = 0;  // counts the loops begun
    unsigned busy_ = 0;     // helpers still in the current loop
    bool quit_ = false;
    std::exception_ptr failure_;
};

}  // namespace query
