// A search stopped from outside ends early with the first hits of the full search,
// whichever walk runs it, and leaves the arrays as it found them.
#include <gtest/gtest.h>

#include <vector>

#include "search/search_setup.h"

namespace {

const std::vector<ElementRow> kChnops{{"Carbon", 4, 12.0, 0, -1},     {"Hydrogen", 1, 1.00782504, 0, -1},
                                      {"Nitrogen", 3, 14.003074, 0, -1}, {"Oxygen", 2, 15.994915, 0, -1},
                                      {"Phosphorus", 3, 30.9737634, 0, -1}, {"Sulphur", 2, 31.972074, 0, -1}};
const SearchSettings kWide{700.3, 5, 0, {100, false, true}};

using Runner = void (*)(SearchPlan&, const SearchSettings&, const HitSink&, SearchStop&);

std::vector<double> run(Runner runner, SearchStop& stop, SearchPlan& plan) {
    std::vector<double> masses;
    runner(plan, kWide, [&](const HitView& hit) { masses.push_back(hit.formulaMass); }, stop);
    return masses;
}

TEST(SearchStop, EndsEarlyWithTheFirstHitsOfTheFullSearch) {
    SearchPlan reference = PlanSearch(kChnops, kWide);
    std::vector<double> all;
    RunPlainSearch(reference, kWide, [&](const HitView& hit) { all.push_back(hit.formulaMass); });
    ASSERT_GT(all.size(), 1000u);

    const struct {
        const char* what;
        Runner runner;
    } walks[] = {{"plain", RunPlainSearch}, {"fast", RunSearch}};
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.what);
        int polls = 0;
        SearchStop stop;
        stop.requested = [&polls] { return ++polls == 3; };
        stop.stepsPerPoll = 64;
        SearchPlan plan = PlanSearch(kChnops, kWide);
        const std::vector<double> partial = run(walk.runner, stop, plan);
        EXPECT_TRUE(stop.stopped);
        EXPECT_EQ(polls, 3);  // asked no more once stopped
        ASSERT_LT(partial.size(), all.size());
        EXPECT_TRUE(std::equal(partial.begin(), partial.end(), all.begin()));
        for (std::size_t i = 0; i < plan.elements.size(); ++i) EXPECT_EQ(plan.elements[i].count, plan.bounds[i].min);

        // Never asked to stop: the whole search.
        SearchStop never;
        never.requested = [] { return false; };
        SearchPlan again = PlanSearch(kChnops, kWide);
        EXPECT_EQ(run(walk.runner, never, again), all);
        EXPECT_FALSE(never.stopped);
    }
}

TEST(SearchStop, FindHitsSaysItWasStopped) {
    SearchStop stop;
    stop.requested = [] { return true; };
    stop.stepsPerPoll = 1;
    const SearchResult result = FindHits(kChnops, kWide, stop);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.error, "");
    EXPECT_FALSE(FindHits(kChnops, {195.08765, 5, 1, {}}).stopped);
}

}  // namespace
