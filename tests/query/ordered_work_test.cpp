// Items made on the calling thread, worked on the team's others and delivered in
// the order made: every item once and in order on any number of threads, a stop
// ending on whole items, and a failure of any part reaching the caller.
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "query/ordered_work.h"

namespace {

struct Item {
    int number = 0;
    long result = 0;
    bool cut = false;  // its work saw the stop
};

// Work of very different lengths, so that later items often finish first.
long busyWork(int number, const std::function<bool()>& stopped, bool& cut) {
    long sum = 0;
    const int rounds = (number * 7919) % 2000;
    for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < 500; ++k) sum += (k ^ number) % 7;
        if (r % 64 == 0 && stopped()) {
            cut = true;
            return sum;
        }
    }
    return sum;
}

struct Counted {
    int count;
    std::vector<int> delivered;
    query::OrderedWork<Item> work;
    explicit Counted(int n) : count(n) {
        work.make = [this, next = 0](Item& item) mutable {
            if (next == count) return false;
            item.number = next++;
            return true;
        };
        work.work = [](Item& item, const std::function<bool()>& stopped) {
            item.result = busyWork(item.number, stopped, item.cut);
        };
        work.deliver = [this](Item& item) {
            if (item.cut) return false;
            delivered.push_back(item.number);
            return true;
        };
    }
};

TEST(OrderedWork, EveryItemOnceInTheOrderMade) {
    for (unsigned threads : {1u, 2u, 9u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        query::ThreadTeam team(threads);
        // More items than are made ahead, and none at all.
        for (int n : {0, 1, 1000}) {
            Counted run(n);
            EXPECT_FALSE(query::RunOrdered(team, run.work, {}).stopped);
            ASSERT_EQ(run.delivered.size(), static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) ASSERT_EQ(run.delivered[static_cast<std::size_t>(i)], i);
        }
    }
}

TEST(OrderedWork, DeliveryRefusedOrStoppedEndsOnWholeItemsInOrder) {
    for (unsigned threads : {1u, 5u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        query::ThreadTeam team(threads);
        {
            Counted run(500);
            const auto deliver = run.work.deliver;
            run.work.deliver = [&](Item& item) { return deliver(item) && item.number != 40; };
            EXPECT_FALSE(query::RunOrdered(team, run.work, {}).stopped);
            ASSERT_EQ(run.delivered.size(), 41u);
            EXPECT_EQ(run.delivered.back(), 40);
        }
        {
            // Asked on the calling thread; the items delivered are the first ones,
            // each whole.
            Counted run(100000);
            const query::OrderedOutcome outcome =
                query::RunOrdered(team, run.work, [&] { return run.delivered.size() >= 30; });
            EXPECT_TRUE(outcome.stopped);
            EXPECT_GE(run.delivered.size(), 30u);
            EXPECT_LT(run.delivered.size(), 100000u);
            for (std::size_t i = 0; i < run.delivered.size(); ++i) ASSERT_EQ(run.delivered[i], static_cast<int>(i));
        }
    }
}

TEST(OrderedWork, TheFirstFailureOfMakeWorkOrDeliverReachesTheCaller) {
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        query::ThreadTeam team(threads);
        for (const char* part : {"make", "work", "deliver"}) {
            SCOPED_TRACE(part);
            Counted run(300);
            const auto make = run.work.make;
            const auto work = run.work.work;
            const auto deliver = run.work.deliver;
            const std::string which = part;
            int made = 0;
            run.work.make = [&](Item& item) {
                if (which == "make" && made == 200) throw std::runtime_error(part);
                ++made;
                return make(item);
            };
            run.work.work = [&](Item& item, const std::function<bool()>& stopped) {
                if (which == "work" && item.number == 77) throw std::bad_alloc();
                work(item, stopped);
            };
            run.work.deliver = [&](Item& item) {
                if (which == "deliver" && item.number == 50) throw std::runtime_error(part);
                return deliver(item);
            };
            if (which == "work")
                EXPECT_THROW(query::RunOrdered(team, run.work, {}), std::bad_alloc);
            else
                EXPECT_THROW(query::RunOrdered(team, run.work, {}), std::runtime_error);
            // What was delivered before the failure is the first items, in order.
            for (std::size_t i = 0; i < run.delivered.size(); ++i) ASSERT_EQ(run.delivered[i], static_cast<int>(i));
            EXPECT_LE(run.delivered.size(), which == "make" ? 200u : which == "work" ? 77u : 50u);
        }
        // The team still works after a failure.
        Counted run(50);
        query::RunOrdered(team, run.work, {});
        EXPECT_EQ(run.delivered.size(), 50u);
    }
}

}  // namespace
