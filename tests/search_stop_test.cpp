// A search stopped from outside ends early with the first hits of the full search,
// whichever walk runs it, and leaves the arrays as it found them.
#include <gtest/gtest.h>

#include <vector>

#include "search/search_setup.h"

namespace {

const std::vector<search::ElementRow> kChnops{{"Carbon", 4, 12.0, 0, -1},     {"Hydrogen", 1, 1.00782504, 0, -1},
                                      {"Nitrogen", 3, 14.003074, 0, -1}, {"Oxygen", 2, 15.994915, 0, -1},
                                      {"Phosphorus", 3, 30.9737634, 0, -1}, {"Sulphur", 2, 31.972074, 0, -1}};
const search::SearchSettings kWide{700.3, 5, 0, {100, false, true}};

using Runner = void (*)(search::SearchPlan&, const search::SearchSettings&, const search::HitSink&, search::SearchStop&);

std::vector<double> run(Runner runner, search::SearchStop& stop, search::SearchPlan& plan) {
    std::vector<double> masses;
    runner(plan, kWide, [&](const search::HitView& hit) { masses.push_back(hit.formulaMass); }, stop);
    return masses;
}

TEST(SearchStop, EndsEarlyWithTheFirstHitsOfTheFullSearch) {
    search::SearchPlan reference = search::PlanSearch(kChnops, kWide);
    std::vector<double> all;
    search::RunPlainSearch(reference, kWide, [&](const search::HitView& hit) { all.push_back(hit.formulaMass); });
    ASSERT_GT(all.size(), 1000u);

    const struct {
        const char* what;
        Runner runner;
    } walks[] = {{"plain", search::RunPlainSearch}, {"fast", search::RunSearch}};
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.what);
        int polls = 0;
        search::SearchStop stop;
        stop.requested = [&polls] { return ++polls == 3; };
        stop.stepsPerPoll = 64;
        search::SearchPlan plan = search::PlanSearch(kChnops, kWide);
        const std::vector<double> partial = run(walk.runner, stop, plan);
        EXPECT_TRUE(stop.stopped);
        EXPECT_EQ(polls, 3);  // asked no more once stopped
        ASSERT_LT(partial.size(), all.size());
        EXPECT_TRUE(std::equal(partial.begin(), partial.end(), all.begin()));
        for (std::size_t i = 0; i < plan.elements.size(); ++i) EXPECT_EQ(plan.elements[i].count, plan.bounds[i].min);

        // Never asked to stop: the whole search.
        search::SearchStop never;
        never.requested = [] { return false; };
        search::SearchPlan again = search::PlanSearch(kChnops, kWide);
        EXPECT_EQ(run(walk.runner, never, again), all);
        EXPECT_FALSE(never.stopped);
    }
}

TEST(SearchStop, FindHitsSaysItWasStopped) {
    search::SearchStop stop;
    stop.requested = [] { return true; };
    stop.stepsPerPoll = 1;
    const search::SearchResult result = search::FindHits(kChnops, kWide, stop);
    EXPECT_TRUE(result.stopped);
    EXPECT_FALSE(result.problem) << result.problem->what;
    EXPECT_FALSE(search::FindHits(kChnops, {195.08765, 5, 1, {}}).stopped);
}

}  // namespace
