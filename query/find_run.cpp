#include "query/find_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "query/kept_find.h"
#include "query/neutral_stages.h"
#include "query/ranking_stages.h"
#include "query/request_check.h"
#include "query/thread_team.h"
#include "search/fast_enumeration.h"

namespace query {

namespace {

// When to ask the caller whether to stop (Ctrl+C, Cancel): each time hits have
// been written since it was last asked, and at least every quarter of a second
// while none are. A find that is stopped thus always ends on what was written.
class StopPoller {
public:
    explicit StopPoller(const std::function<bool()>& requested)
        : requested_(requested), last_(std::chrono::steady_clock::now()) {}
    void written(std::size_t hits) { fresh_ = fresh_ || hits > 0; }
    bool ask() {
        if (stopped_ || !requested_) return stopped_;
        const auto now = std::chrono::steady_clock::now();
        if (!fresh_ && now - last_ < kInterval) return false;
        fresh_ = false;
        last_ = now;
        stopped_ = requested_();
        return stopped_;
    }

private:
    static constexpr std::chrono::milliseconds kInterval{250};
    const std::function<bool()>& requested_;
    std::chrono::steady_clock::time_point last_;
    bool fresh_ = false;
    bool stopped_ = false;
};

// The search of one measured mass, planned and checked.
struct Query {
    search::SearchPlan plan;
    search::SearchSettings settings;
    std::unique_ptr<search::SplitSearch> split;  // made up front only when the search is cut into pieces
};

// The searches of the request's masses, planned as they are reached, so that a
// peak list of millions of masses holds a plan a task rather than one a mass.
// A find of fewer masses than threads keeps every mass's plan (their searches
// are cut into pieces up front).
class MassPlans {
public:
    explicit MassPlans(const FindRequest& request) : request_(request) {}

    // Plans mass q into `into`; the refusal in words when it cannot be
    // searched. The first mass's plan is the one the others are derived from.
    std::string plan(std::size_t q, Query& into) const {
        into.settings = SettingsFor(request_, request_.masses[q]);
        // The masses differ only in what they derive from the mass.
        into.plan = base_ ? search::ReplanSearch(*base_, request_.elements, into.settings)
                          : search::PlanSearch(request_.elements, into.settings);
        into.split.reset();
        return into.plan.ok() ? std::string() : into.plan.problem->what;
    }
    // Plans the first mass, from which the others are derived; the refusal.
    std::string planFirst() {
        Query first;
        std::string error = plan(0, first);
        if (error.empty()) base_ = std::make_unique<search::SearchPlan>(std::move(first.plan));
        return error;
    }
    // Plans and keeps every mass.
    void keepAll() {
        kept_.resize(request_.masses.size());
        for (std::size_t q = 0; q < kept_.size(); ++q) plan(q, kept_[q]);
    }
    std::vector<Query>& kept() { return kept_; }
    std::size_t size() const { return request_.masses.size(); }

    // Mass q's search: the one kept, or planned into `scratch`.
    Query& at(std::size_t q, Query& scratch) {
        if (!kept_.empty()) return kept_[q];
        plan(q, scratch);
        return scratch;
    }

private:
    const FindRequest& request_;
    std::unique_ptr<search::SearchPlan> base_;
    std::vector<Query> kept_;
};

// One unit of work and of output: a whole query, or one piece of a query's
// search. Tasks are numbered in output order.
struct Task {
    std::size_t query;
    std::size_t piece;  // of the query's split search, when it has one
    bool whole;         // the worker makes the query's search itself and runs all of it
    bool endsQuery;     // the task's last batch is the query's last
    std::size_t queryEnd = 0;  // whole tasks: the masses query..queryEnd-1, one after the other
};

// The query's search, as the walk sees it (no sink, no stop).
search::Enumeration enumerationOf(Query& q, std::span<int> scratch) {
    return search::EnumerationOf(q.plan, q.settings, {}, scratch);
}

search::SplitSearch makeSplit(Query& q, const std::shared_ptr<const search::WalkTables>& tables = nullptr,
                              unsigned threads = 1) {
    std::vector<int> scratch(q.plan.elements.size());
    return search::SplitSearch(enumerationOf(q, scratch), tables, threads);
}

// The stages that need more than one hit at a time: the neutral molecule's
// (adducts, rules), the isotope score and the ranking.
struct Stages {
    const NeutralStages& neutral;
    const RankingStages& ranking;
    bool keepHits;  // some stage is on: a mass's hits are kept until it is done
    bool bottomRowFirst;  // each mass's hits in the reverse of the table's order
    bool asFound;         // kept hits handed over piece by piece (FindRequest::asFound)
    // The walk's tables, built once for every mass of the request, when the
    // masses' searches can share them: of the plain search, and of each
    // adduct's (by its index in the request).
    std::shared_ptr<const search::WalkTables> tables;
    std::vector<std::shared_ptr<const search::WalkTables>> adductTables;
};

// The mass's hits through the stages that keep them (query/kept_find.h), on the
// task's own thread: the masses of a long peak list share the threads mass by
// mass.
template <typename Emit>
void runKeptTask(Query& q, const Task& task, const Stages& stages, const std::function<bool()>& stopped,
                 std::size_t elementCount, const BatchConsumer& consumer, Emit&& emit, bool& wasStopped) {
    ThreadTeam team(1);
    // The pipeline tells the progress of its tasks; this one runs on a thread of its own.
    BatchConsumer quiet = consumer;
    quiet.progress = nullptr;
    const KeptOutcome outcome =
        FindKeptMass(KeptMass{task.query, q.settings.mass, q.plan, elementCount, stages.bottomRowFirst, stages.asFound,
                              stages.tables, stages.adductTables},
                     stages.neutral, stages.ranking, team, quiet, stopped, [&](HitBatch& batch) { return emit(batch); });
    wasStopped = outcome.stopped || outcome.refused;
}

// Runs one task newest first on arrays of its own, handing over a batch whenever
// one is full and the rest at the end. `emit` returns false to end the task.
template <typename Emit>
void runTask(Query& q, const Task& task, const Stages& stages, const std::function<bool()>& stopped,
             std::size_t elementCount, const BatchConsumer& consumer, Emit&& emit, bool& wasStopped) {
    if (stages.keepHits) {
        runKeptTask(q, task, stages, stopped, elementCount, consumer, emit, wasStopped);
        return;
    }
    std::vector<SearchElement> own = q.plan.elements;
    std::vector<int> rowCounts(own.size());
    HitBatch batch;
    batch.reset(task.query, q.settings.mass, elementCount);
    bool refused = false;
    const auto handOver = [&](bool last) {
        batch.endsQuery = last;
        if (consumer.prepare) consumer.prepare(batch);
        if (!emit(batch)) refused = true;
        batch.reset(task.query, q.settings.mass, elementCount);
    };
    search::SearchStop stop;
    stop.requested = [&] { return refused || stopped(); };
    const search::HitSink sink = [&](const search::HitView& hit) {
        stages.neutral.append(hit, batch);
        if (batch.size() == kBatchHits) handOver(false);
    };
    const search::Enumeration e = search::EnumerationOf(own, q.plan, q.settings, sink, rowCounts, &stop);
    const bool newestFirst = !stages.bottomRowFirst;
    if (task.whole) {
        const search::SplitSearch split = makeSplit(q, stages.tables);
        for (std::size_t k = 0; k < split.pieces() && !stop.stopped; ++k)
            split.run(newestFirst ? split.pieces() - 1 - k : k, e, newestFirst);
    } else {
        q.split->run(task.piece, e, newestFirst);
    }
    if (!refused) handOver(task.endsQuery && !stop.stopped);
    // A task whose batches were not all taken did not give its whole output either.
    wasStopped = stop.stopped || refused;
}

// Runs a task: its piece, or each of its whole masses in turn. `stoppedQuery`
// says which mass a stop ended.
template <typename Emit>
void runTaskQueries(MassPlans& queries, const Task& task, const Stages& stages,
                    const std::function<bool()>& stopped, std::size_t elementCount, const BatchConsumer& consumer,
                    Emit&& emit, bool& wasStopped, std::size_t& stoppedQuery) {
    stoppedQuery = task.query;
    Query scratch;
    if (!task.whole) {
        runTask(queries.at(task.query, scratch), task, stages, stopped, elementCount, consumer, emit, wasStopped);
        return;
    }
    for (std::size_t q = task.query; q < std::max(task.queryEnd, task.query + 1) && !wasStopped; ++q) {
        stoppedQuery = q;
        runTask(queries.at(q, scratch), Task{q, 0, true, true, q + 1}, stages, stopped, elementCount, consumer, emit,
                wasStopped);
    }
}

// The tasks of a find in output order, handed to the threads one at a time. The
// pieces of searches cut up front come as listed. The masses of a peak list go
// in runs of consecutive masses made as they are taken, each about as long as
// should give kRunWeight of batches' weight (their hits, and a share for each
// batch; see Pipeline::weightOf) at the rate of the runs searched so far: runs of a
// fixed number of masses held tens of thousands of hits where masses give many,
// more than the buffer lets the tasks after the one being written hold, so that
// those waited and the find ran on about one thread. The runs a find is cut
// into change nothing in its output.
class TaskSource {
public:
    explicit TaskSource(std::vector<Task> listed) : listed_(std::move(listed)), count_(listed_.size()) {}
    TaskSource(std::size_t masses, unsigned threads)
        : masses_(masses), longest_(std::max<std::size_t>(1, masses / (16 * static_cast<std::size_t>(threads)))),
          made_(true) {}

    // The next task and its number, under the pipeline's lock; false when all
    // have been taken.
    bool take(std::size_t& t, Task& task) {
        if (!made_) {
            if (taken_ >= listed_.size()) return false;
            t = taken_++;
            task = listed_[t];
            return true;
        }
        if (nextMass_ >= masses_) return false;
        const std::size_t weight = weightSeen_.load(std::memory_order_relaxed);
        const std::size_t seen = massesSeen_.load(std::memory_order_relaxed);
        // Until a run has been searched, runs of kFirstRun masses.
        std::size_t run = seen == 0 ? kFirstRun : static_cast<std::size_t>(
                                                      static_cast<double>(kRunWeight) * static_cast<double>(seen) /
                                                      static_cast<double>(std::max<std::size_t>(weight, 1)));
        run = std::clamp<std::size_t>(run, 1, longest_);
        const std::size_t end = std::min(masses_, nextMass_ + run);
        task = Task{nextMass_, 0, true, true, end};
        nextMass_ = end;
        t = taken_++;
        if (nextMass_ >= masses_) count_ = taken_;
        return true;
    }
    // Whether every task has been taken; `count` is then how many there are.
    bool allTaken() const { return made_ ? nextMass_ >= masses_ : true; }
    std::size_t count() const { return count_; }
    // The share of the find written once task `written`, the `tasks`th, is: of
    // the tasks listed, or of the masses.
    double shareWritten(std::size_t tasks, const Task& written) const {
        return made_ ? static_cast<double>(written.queryEnd) / static_cast<double>(masses_)
                     : static_cast<double>(tasks) / static_cast<double>(count_);
    }
    // The first mass of the next task to be taken, under the lock.
    std::size_t nextQuery() const { return made_ ? nextMass_ : (taken_ < listed_.size() ? listed_[taken_].query : 0); }
    // A run of `masses` masses searched, whose batches weighed `weight`.
    void searched(std::size_t masses, std::size_t weight) {
        massesSeen_.fetch_add(masses, std::memory_order_relaxed);
        weightSeen_.fetch_add(weight, std::memory_order_relaxed);
    }

    // The weight a run is made to give: a quarter of what the buffer lets each
    // task ahead hold (see Pipeline::bufferLimit), and many times a run's own
    // hand-over cost.
    static constexpr std::size_t kRunWeight = kBatchHits / 2;
    static constexpr std::size_t kFirstRun = 4;

private:
    std::vector<Task> listed_;
    std::size_t masses_ = 0;
    std::size_t longest_ = 1;  // the longest run: several per thread however few hits the masses give
    bool made_ = false;        // runs of masses made as taken, not listed
    std::size_t nextMass_ = 0;
    std::size_t taken_ = 0;
    std::size_t count_ = 0;    // of a listed source, or once all are taken
    std::atomic<std::size_t> massesSeen_{0};
    std::atomic<std::size_t> weightSeen_{0};
};

// Everything the threads of one find share: the tasks' output, kept until it is
// its turn, and what ends the find early.
class Pipeline {
public:
    Pipeline(MassPlans& queries, TaskSource& tasks, const Stages& stages,
             std::size_t elementCount, const BatchConsumer& consumer, unsigned threads)
        : queries_(queries), tasks_(tasks), stages_(stages), elementCount_(elementCount),
          consumer_(consumer), threads_(threads), slots_(2 * aheadLimit()) {}

    // An exception in a thread (memory running out) ends the find: every thread
    // stops, and the exception goes on to the caller, as it would on one thread.
    FindOutcome run(const std::function<bool()>& stopRequested) {
        std::vector<std::thread> workers;
        FindOutcome outcome;
        try {
            for (unsigned t = 0; t < threads_; ++t) workers.emplace_back([this, t] { work(t); });
            outcome = writeInOrder(stopRequested);
        } catch (...) {
            fail(std::current_exception());
        }
        {
            std::lock_guard lock(mutex_);
            abort_ = true;
            wakeEvery();
        }
        for (std::thread& w : workers) w.join();
        if (failure_) std::rethrow_exception(failure_);
        return outcome;
    }

private:
    // Hands the tasks' batches to the consumer in task order.
    FindOutcome writeInOrder(const std::function<bool()>& stopRequested) {
        FindOutcome outcome;
        std::unique_lock lock(mutex_);
        bool stopAsked = false;
        StopPoller poller(stopRequested);
        while (!(tasks_.allTaken() && head_ == tasks_.count())) {
            if (!stopAsked) {
                lock.unlock();
                stopAsked = poller.ask();
                lock.lock();
                // The task being written winds down and hands over what it found,
                // which still begins the output where it belongs.
                if (stopAsked) {
                    abort_ = true;
                    wakeEvery();
                }
            }
            Slot& slot = slotOf(head_);
            changed_.wait_for(lock, std::chrono::milliseconds(20),
                              [&] { return !slot.ready.empty() || slot.done || failure_; });
            if (failure_) break;
            if (!slot.ready.empty()) {
                // Everything the task has handed over so far, taken at once.
                std::vector<HitBatch> taken;
                taken.swap(slot.ready);
                std::size_t weight = 0;
                for (const HitBatch& batch : taken) weight += weightOf(batch);
                lock.unlock();
                for (HitBatch& batch : taken) {
                    // Counted first: a consumer may keep the batch, moving it out.
                    const std::size_t size = batch.size();
                    if (!consumer_.deliver(batch)) {
                        outcome.deliveryFailed = true;
                        break;
                    }
                    poller.written(size);
                }
                lock.lock();
                // Counted as waiting until written, so that what the threads
                // hold in all stays within the buffer's limit.
                const bool wasFull = buffered_ >= bufferLimit();
                buffered_ -= weight;
                recycle(slot.worker, taken);
                if (wasFull) wakeWaitingForRoom();
            }
            if (outcome.deliveryFailed) break;
            if (slot.done && slot.ready.empty()) {
                if (slot.stopped) {
                    outcome.stopped = true;
                    outcome.stoppedAt = slot.stoppedQuery;
                    break;
                }
                // Written: the place serves the task a ring's length later.
                slot.done = false;
                slot.hasTask = false;
                ++head_;
                if (consumer_.progress) consumer_.progress(tasks_.shareWritten(head_, slot.task));
                wakeHeadAndNext();
                // After a stop request the output ends with the task that was
                // being written: what follows it was cut short or never begun.
                if (stopAsked && !(tasks_.allTaken() && head_ == tasks_.count())) {
                    outcome.stopped = true;
                    const Slot& next = slotOf(head_);
                    outcome.stoppedAt = next.hasTask ? next.task.query : tasks_.nextQuery();
                    break;
                }
            }
        }
        return outcome;
    }

    // What the thread of a task waits for, on the task's own condition: its turn
    // (a few tasks ahead of the one being written at most), or room in the
    // buffer. Each thread is woken only when what it waits for may have come;
    // one condition for all woke every thread at every task written, most of
    // them only to sleep again.
    enum class Waiting { none, turn, room };
    template <typename Ready>
    void waitFor(std::unique_lock<std::mutex>& lock, std::size_t t, Waiting what, Ready ready) {
        Slot& slot = slotOf(t);
        while (!ready()) {
            slot.waiting = what;
            slot.wake.wait(lock);
        }
        slot.waiting = Waiting::none;
    }
    // Under mutex_. The new head may write whatever the buffer holds, and one
    // more task comes within its turn.
    void wakeHeadAndNext() {
        for (std::size_t t : {head_, head_ + aheadLimit() - 1})
            if (slotOf(t).waiting != Waiting::none) slotOf(t).wake.notify_one();
    }
    void wakeWaitingForRoom() {
        for (std::size_t t = head_; t < head_ + aheadLimit(); ++t)
            if (slotOf(t).waiting == Waiting::room) slotOf(t).wake.notify_one();
    }
    void wakeEvery() {
        for (Slot& slot : slots_)
            if (slot.waiting != Waiting::none) slot.wake.notify_one();
    }

    // The tasks in flight, each in its place of a ring of them: task t's is
    // t modulo twice the tasks ahead, so that a task taken and waiting for its
    // turn never meets the one before it in that place, which has been written.
    struct Slot {
        Task task{};
        bool hasTask = false;          // taken (task is set) and not yet written
        std::condition_variable wake;  // its task's thread waits here
        Waiting waiting = Waiting::none;
        std::vector<HitBatch> ready;
        bool done = false;
        bool stopped = false;
        std::size_t stoppedQuery = 0;  // when stopped, the mass it was on
        unsigned worker = 0;           // the thread that ran the task
    };

    // Written batches go back to the thread that made them, which fills them
    // again: their memory is then allocated once and freed by the thread that
    // allocated it, where otherwise every batch of a run of tiny searches cost
    // allocations on one thread and frees on another, which contend for the
    // allocator's locks. Only small batches are kept (a full one costs its
    // allocations once for thousands of hits), two batches' worth per thread:
    // with one, much of a run of tiny searches' batches was still freed here.
    void recycle(unsigned worker, std::vector<HitBatch>& batches) {
        Spares& spares = spares_[worker];
        for (HitBatch& batch : batches) {
            if (weightOf(batch) > kBatchHits / 8) continue;
            if (spares.weight + weightOf(batch) > 2 * kBatchHits) break;
            spares.weight += weightOf(batch);
            spares.batches.push_back(std::move(batch));
        }
    }
    Slot& slotOf(std::size_t t) { return slots_[t % slots_.size()]; }

    struct Spares {
        std::vector<HitBatch> batches;
        std::size_t weight = 0;
    };

    void fail(std::exception_ptr error) {
        {
            std::lock_guard lock(mutex_);
            if (!failure_) failure_ = error;
            abort_ = true;
            wakeEvery();
        }
        changed_.notify_all();
    }

    void work(unsigned worker) {
        try {
            workTasks(worker);
        } catch (...) {
            fail(std::current_exception());
        }
    }

    void workTasks(unsigned worker) {
        std::vector<HitBatch> reuse;
        for (;;) {
            std::size_t t = 0;
            Task task{};
            {
                std::unique_lock lock(mutex_);
                if (!tasks_.take(t, task)) return;
                slotOf(t).task = task;
                slotOf(t).hasTask = true;
                // Only a few tasks ahead of the one being written, so that memory
                // stays flat.
                waitFor(lock, t, Waiting::turn, [&] { return abort_ || t < head_ + aheadLimit(); });
                if (abort_) {
                    // Marked as ended only within the tasks ahead, whose places
                    // no other task holds: the one being written is among them,
                    // and the find ends with it.
                    if (t >= head_ + aheadLimit()) return;
                    slotOf(t).done = true;
                    slotOf(t).stopped = true;
                    slotOf(t).stoppedQuery = task.query;
                    lock.unlock();
                    changed_.notify_all();
                    continue;
                }
            }
            std::size_t weight = 0;  // of the task's batches
            bool wasStopped = false;
            // Batches are handed over a batch's worth of hits at a time: the many
            // small batches of a run of tiny searches then cost one hand-over
            // (and at most one wake-up of the writer) instead of one each.
            std::vector<HitBatch> pending;
            std::size_t pendingWeight = 0;
            const auto handOver = [&](std::unique_lock<std::mutex>& lock) {
                // A task that is not the one being written waits while much is
                // waiting to be written; the one being written never waits.
                waitFor(lock, t, Waiting::room, [&] { return abort_ || t == head_ || buffered_ < bufferLimit(); });
                if (abort_ && t != head_) return false;
                slotOf(t).worker = worker;
                std::vector<HitBatch>& ready = slotOf(t).ready;
                if (ready.empty()) {
                    ready.swap(pending);
                } else {
                    for (HitBatch& batch : pending) ready.push_back(std::move(batch));
                    pending.clear();
                }
                buffered_ += pendingWeight;
                pendingWeight = 0;
                Spares& spares = spares_[worker];
                for (HitBatch& batch : spares.batches) reuse.push_back(std::move(batch));
                spares.batches.clear();
                spares.weight = 0;
                return true;
            };
            const auto emit = [&](HitBatch& batch) {
                weight += weightOf(batch);
                pendingWeight += weightOf(batch);
                pending.push_back(std::move(batch));
                // The next batch is filled in the memory of one written before.
                if (!reuse.empty()) {
                    batch = std::move(reuse.back());
                    reuse.pop_back();
                }
                if (pendingWeight < kBatchHits) return true;
                std::unique_lock lock(mutex_);
                if (!handOver(lock)) return false;
                // Only the task being written is waited for; the others are
                // looked at when their turn comes.
                const bool awaited = t == head_;
                lock.unlock();
                if (awaited) changed_.notify_one();
                return true;
            };
            const std::function<bool()> stopped = [this] { return abort_.load(std::memory_order_relaxed); };
            std::size_t stoppedQuery = task.query;
            runTaskQueries(queries_, task, stages_, stopped, elementCount_, consumer_, emit, wasStopped, stoppedQuery);
            if (!wasStopped) tasks_.searched(std::max(task.queryEnd, task.query + 1) - task.query, weight);
            bool awaited = false;
            {
                std::unique_lock lock(mutex_);
                // What is still pending goes with the task's end; a refused
                // hand-over (the find ends) drops it, as emit would have.
                if (!pending.empty() && !handOver(lock)) wasStopped = true;
                slotOf(t).done = true;
                slotOf(t).stopped = wasStopped;
                slotOf(t).stoppedQuery = stoppedQuery;
                awaited = t == head_;
            }
            if (awaited) changed_.notify_one();
        }
    }

    // What a batch counts for against the buffer's limit: its hits, and a share
    // for what a batch holds besides them (its columns and text), so that a run
    // of tiny searches, a batch a mass, is bounded by its memory too: counted as
    // one hit, the batches of a list of 2,000,000 masses held some 300 MB on
    // fifteen threads; more than a few hits' share holds the threads back.
    static std::size_t weightOf(const HitBatch& batch) { return batch.size() + kBatchWeight; }
    static constexpr std::size_t kBatchWeight = 4;
    // Tasks ahead of the one being written: with runs of a few hundred hits,
    // room for the threads to go on while the writing thread is off the
    // processor a while on a busy machine; the buffer bounds their memory.
    std::size_t aheadLimit() const { return 16 * static_cast<std::size_t>(threads_); }
    // In hits: two batches' worth per thread. The pieces of a wide search hold
    // half a batch at most, so this is room for a few finished pieces of every
    // thread while the one being written is under way; with one batch's worth
    // the threads of W4 (20 million hits) waited for room twice as often and the
    // find took 10 % longer. Its peak on fifteen threads is about 110 MB, the
    // 700.3 Da query's about 55 MB.
    std::size_t bufferLimit() const { return 2 * kBatchHits * static_cast<std::size_t>(threads_); }

    MassPlans& queries_;
    TaskSource& tasks_;
    const Stages& stages_;
    const std::size_t elementCount_;
    const BatchConsumer& consumer_;
    const unsigned threads_;
    std::vector<Slot> slots_;
    std::vector<Spares> spares_ = std::vector<Spares>(threads_);  // per thread
    std::mutex mutex_;
    std::condition_variable changed_;  // a slot got a batch or was done
    std::size_t head_ = 0;             // the task being written
    std::size_t buffered_ = 0;         // the weight of the batches waiting to be written
    std::atomic<bool> abort_{false};
    std::exception_ptr failure_;  // the first exception of any thread; under mutex_
};

// About the most hits (entries of the table read, their upper bound) one piece
// of a search cut among the threads holds. The pieces after the one being
// written wait whole in the buffer of a batch's worth per thread, so a piece
// must be well below a batch for every thread to keep working; below a few
// hundred hits the hand-over of each would start to count.
constexpr double kPieceHits = kBatchHits / 2;

// The tasks of a find in output order. With as many masses as threads, the
// masses are shared out in runs of consecutive masses, a few runs per thread, so
// that a long peak list does not pay a hand-over per mass; with fewer, each
// search is cut into pieces for the threads to share, its tables built once
// here. Pieces run newest first, last piece first (or, bottom row first, in the
// search's own order).
std::vector<Task> tasksOf(MassPlans& plans, unsigned threads, bool cut, bool bottomRowFirst) {
    std::vector<Task> tasks;
    if (!cut) {
        const std::size_t masses = plans.size();
        const std::size_t run = std::max<std::size_t>(1, masses / (16 * static_cast<std::size_t>(threads)));
        for (std::size_t q = 0; q < masses; q += run) tasks.push_back(Task{q, 0, true, true, std::min(q + run, masses)});
        return tasks;
    }
    std::vector<Query>& queries = plans.kept();
    for (std::size_t q = 0; q < queries.size(); ++q) {
        // Built before the threads start: on the threads the find was given.
        queries[q].split = std::make_unique<search::SplitSearch>(makeSplit(queries[q], nullptr, threads));
        queries[q].split->split(16 * static_cast<std::size_t>(threads), kPieceHits);
        const std::size_t pieces = queries[q].split->pieces();
        if (pieces == 0) tasks.push_back(Task{q, 0, true, true, q + 1});
        for (std::size_t k = 0; k < pieces; ++k) {
            const std::size_t i = bottomRowFirst ? k : pieces - 1 - k;
            tasks.push_back(Task{q, i, false, k + 1 == pieces, q + 1});
        }
    }
    return tasks;
}

// The walk's tables for all the masses at once, when they can share them (of the
// plain search, and of each adduct's neutral search: `tables` holds the plain
// search's first, then the adducts' in the request's order); each
// mass planned and refused as in MassPlans. The refusal of the first mass that
// cannot be searched, in words. The masses are checked in parts of consecutive
// ones on the find's threads, each part into a builder of its own, joined in
// order: a list of a million masses took a second of one thread here before any
// search began. What comes out is what checking them one by one gives.
// A stop asked meanwhile ends it: `stoppedAt` is then the first mass not checked.
constexpr std::size_t kMassesPerStopPoll = 1 << 12;
constexpr std::size_t kMassesPerPart = 1 << 13;  // fewer are checked on the calling thread alone
std::string sharedTables(MassPlans& plans, const NeutralStages& neutral, const RankingStages& ranking,
                         const FindRequest& request, bool wanted, unsigned threads,
                         std::vector<std::shared_ptr<const search::WalkTables>>& tables,
                         const std::function<bool()>& stopRequested, std::optional<std::size_t>& stoppedAt) {
    tables.assign(1 + request.adducts.size(), nullptr);
    if (plans.size() == 0) return {};
    if (std::string error = plans.planFirst(); !error.empty()) return error;
    struct Part {
        std::vector<search::WalkTablesBuilder> builders;
        std::size_t reached = 0;  // the first mass not checked
        std::string error;        // that of mass `reached`, when it has one
    };
    const std::size_t masses = plans.size();
    const std::size_t partCount = std::clamp<std::size_t>(masses / kMassesPerPart, 1, threads);
    std::vector<Part> parts(partCount);
    for (Part& part : parts) part.builders.resize(tables.size());
    std::atomic<std::size_t> firstRefused{SIZE_MAX};
    std::atomic<bool> halt{false};
    const std::thread::id caller = std::this_thread::get_id();
    const auto check = [&](std::size_t p) {
        Part& part = parts[p];
        const std::size_t begin = masses * p / partCount, end = masses * (p + 1) / partCount;
        Query query;
        std::vector<int> scratch(request.elements.size());
        for (std::size_t q = begin; q < end; ++q) {
            part.reached = q;
            // Only the calling thread asks; the others see what it was told.
            if ((q - begin) % kMassesPerStopPoll == kMassesPerStopPoll - 1 && stopRequested &&
                std::this_thread::get_id() == caller && stopRequested())
                halt = true;
            // Past a mass refused, nothing more is needed.
            if (halt.load(std::memory_order_relaxed) || q > firstRefused.load(std::memory_order_relaxed)) return;
            std::string error = plans.plan(q, query);
            if (error.empty()) error = neutral.checkMass(request.masses[q]);
            if (error.empty()) error = ranking.checkMass(request.masses[q]);
            if (!error.empty()) {
                part.error = std::move(error);
                std::size_t seen = firstRefused.load();
                while (q < seen && !firstRefused.compare_exchange_weak(seen, q)) {
                }
                return;
            }
            if (!wanted) continue;
            if (request.adducts.empty()) {
                part.builders[0].add(enumerationOf(query, scratch));
                continue;
            }
            for (NeutralStages::Part& ion : neutral.parts(request.masses[q], query.plan)) {
                std::vector<int> ionScratch(ion.plan.elements.size());
                part.builders[1 + ion.adduct].add(search::EnumerationOf(ion.plan, ion.settings, {}, ionScratch));
            }
        }
        part.reached = end;
    };
    if (partCount == 1) {
        check(0);
    } else {
        ThreadTeam team(static_cast<unsigned>(partCount));
        team.forEach(partCount, check);
    }
    // In mass order: the first part that ended early says why.
    std::vector<search::WalkTablesBuilder> builders(tables.size());
    for (std::size_t p = 0; p < partCount; ++p) {
        Part& part = parts[p];
        if (!part.error.empty()) return part.error;
        if (part.reached < masses * (p + 1) / partCount) {
            stoppedAt = part.reached;
            return {};
        }
        for (std::size_t t = 0; t < builders.size(); ++t) builders[t].append(std::move(part.builders[t]));
    }
    // The other threads may have checked every part while this one asked about
    // none: asked once more here, a stop still ends the find before its search.
    if (masses > kMassesPerStopPoll && stopRequested && stopRequested()) {
        stoppedAt = 0;
        return {};
    }
    if (wanted)
        for (std::size_t t = 0; t < builders.size(); ++t) tables[t] = builders[t].build(threads);
    return {};
}

// One thread: the tasks in order, each batch delivered as soon as it is full.
FindOutcome runHere(MassPlans& queries, const std::vector<Task>& tasks, const Stages& stages,
                    std::size_t elementCount, const BatchConsumer& consumer,
                    const std::function<bool()>& stopRequested) {
    FindOutcome outcome;
    StopPoller poller(stopRequested);
    const std::function<bool()> stopped = [&] { return poller.ask(); };
    for (const Task& task : tasks) {
        bool wasStopped = false;
        const auto emit = [&](HitBatch& batch) {
            poller.written(batch.size());
            if (consumer.deliver(batch)) return true;
            outcome.deliveryFailed = true;
            return false;
        };
        std::size_t stoppedQuery = task.query;
        runTaskQueries(queries, task, stages, stopped, elementCount, consumer, emit, wasStopped, stoppedQuery);
        if (outcome.deliveryFailed) return outcome;
        if (wasStopped) {
            outcome.stopped = true;
            outcome.stoppedAt = stoppedQuery;
            return outcome;
        }
    }
    return outcome;
}

// Fewer masses whose hits are kept than threads: each mass in turn on every
// thread (query/kept_find.h), this one leading: it asks about stops and delivers
// each batch as soon as its turn comes.
FindOutcome runKeptHere(std::vector<Query>& queries, const Stages& stages, unsigned threads, std::size_t elementCount,
                        const BatchConsumer& consumer, const std::function<bool()>& stopRequested) {
    FindOutcome outcome;
    StopPoller poller(stopRequested);
    const std::function<bool()> stopped = [&] { return poller.ask(); };
    const std::function<bool(HitBatch&)> emit = [&](HitBatch& batch) {
        poller.written(batch.size());
        if (consumer.deliver(batch)) return true;
        outcome.deliveryFailed = true;
        return false;
    };
    // One more than the threads asked for: the leader mostly waits.
    ThreadTeam team(threads + 1);
    std::size_t q = 0;
    // Each mass's share of its pieces, as a share of all the masses.
    BatchConsumer perMass = consumer;
    if (consumer.progress)
        perMass.progress = [&](double done) {
            consumer.progress((static_cast<double>(q) + done) / static_cast<double>(queries.size()));
        };
    for (; q < queries.size(); ++q) {
        const KeptOutcome kept =
            FindKeptMass(KeptMass{q, queries[q].settings.mass, queries[q].plan, elementCount, stages.bottomRowFirst,
                                  stages.asFound},
                         stages.neutral, stages.ranking, team, perMass, stopped, emit);
        if (outcome.deliveryFailed) return outcome;
        if (kept.stopped || kept.refused) {
            outcome.stopped = true;
            outcome.stoppedAt = q;
            return outcome;
        }
    }
    return outcome;
}

}  // namespace

FindOutcome RunFind(const FindRequest& request, const BatchConsumer& consumer,
                    const std::function<bool()>& stopRequested) {
    FindOutcome outcome;
    const NeutralStages neutral(request);
    const RankingStages ranking(request);
    // A front end checks first in its own words; these are for a caller that did not.
    if (const auto refused = CheckFindRequest(request, kKeywordNames, SpectraFrom::EachQuery)) {
        outcome.error = refused->what;
        return outcome;
    }
    const unsigned threads = std::max(1u, std::min<unsigned>(ThreadsFor(request.jobs), 256u));
    const bool keepHits =
        neutral.active() || request.spectrum != nullptr || !request.msms.empty() || request.sort != SortKey::None ||
        request.top != 0;
    // Fewer masses than threads: each search is shared out among the threads,
    // its plan made up front.
    const bool few = threads > 1 && request.masses.size() < threads;
    MassPlans plans(request);
    Stages stages{neutral, ranking, keepHits, request.bottomRowFirst, request.asFound && request.top == 0, nullptr, {}};
    // Masses searched whole (not cut among the threads) read tables built once.
    std::optional<std::size_t> stoppedAt;
    // Kept masses share them too; each adduct's searches share theirs.
    std::vector<std::shared_ptr<const search::WalkTables>> tables;
    outcome.error = sharedTables(plans, neutral, ranking, request, !few && request.masses.size() >= 2, threads, tables,
                                 stopRequested, stoppedAt);
    stages.tables = tables.empty() ? nullptr : tables.front();
    if (tables.size() > 1) stages.adductTables.assign(tables.begin() + 1, tables.end());
    if (!outcome.error.empty()) return outcome;
    if (stoppedAt) {
        outcome.stopped = true;
        outcome.stoppedAt = *stoppedAt;
        return outcome;
    }
    if (few) plans.keepAll();
    if (consumer.begin && !consumer.begin()) {
        outcome.deliveryFailed = true;
        return outcome;
    }
    if (keepHits && few) return runKeptHere(plans.kept(), stages, threads, request.elements.size(), consumer, stopRequested);
    const bool cut = few && !keepHits;
    if (threads == 1)
        return runHere(plans, tasksOf(plans, threads, cut, stages.bottomRowFirst), stages, request.elements.size(),
                       consumer, stopRequested);
    TaskSource tasks = cut ? TaskSource(tasksOf(plans, threads, cut, stages.bottomRowFirst))
                           : TaskSource(plans.size(), threads);
    const std::size_t most = cut ? tasks.count() : plans.size();
    Pipeline pipeline(plans, tasks, stages, request.elements.size(), consumer,
                      static_cast<unsigned>(std::min<std::size_t>(threads, most)));
    return pipeline.run(stopRequested);
}

}  // namespace query
