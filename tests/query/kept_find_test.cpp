// The finds that keep a mass's hits (adducts, rules, only-plausible, an isotope
// score, a sort, the top N) searched, scored, sorted and formatted on several
// threads: the same bytes as on one for every stage, sorted hits in the order a
// stable sort of the results table's order gives (ties included), and a stop or
// a refused batch that ends the find on the first hits of the walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "query/find_run.h"
#include "query/hit_csv.h"
#include "query/kept_find.h"
#include "query/thread_team.h"
#include "chemistry/simulated_peaks.h"
#include "tests/test_helpers.h"

namespace {

using query::FindRequest;
using query::HitBatch;
using query::SortKey;

search::Adduct adduct(const char* text) { return *search::ParseAdduct(text).adduct; }

// 700.3 Da over eight elements at 10 ppm: hundreds of thousands of hits, cut
// into more than a hundred pieces on seven threads.
FindRequest wide() {
    FindRequest r;
    r.elements = test_helpers::kWideRows;
    r.masses = {700.3};
    r.ppm = 10;
    r.acceptance.showAll = true;
    return r;
}

// A CHNOS ion near 361 Da at 20 ppm, a few thousand hits, against the spectrum of
// one of them: most hits match it poorly.
FindRequest scored() {
    FindRequest r;
    r.elements = {{"Carbon", 4, 12.0, 0, -1},
                  {"Hydrogen", 1, 1.00782504, 0, -1},
                  {"Nitrogen", 3, 14.003074, 0, -1},
                  {"Oxygen", 2, 15.994915, 0, -1},
                  {"Sulphur", 2, 31.972074, 0, 3}};
    const std::vector<results::CompositionRow> ion = {
        {"Carbon", 4, 12.0, 20}, {"Hydrogen", 1, 1.00782504, 25}, {"Nitrogen", 3, 14.003074, 2},
        {"Oxygen", 2, 15.994915, 4}, {"Sulphur", 2, 31.972074, 0}};
    results::SpectrumSimulation simulation;
    simulation.seed = 11;
    r.spectrum = std::make_shared<const results::MeasuredSpectrum>(results::SimulateSpectrum(ion, 1, simulation));
    double mass = 0.0;
    for (const results::CompositionRow& row : ion) mass += row.exactMass * row.count;
    r.masses = {search::MassToCharge(mass, 1)};
    r.ppm = 20;
    r.charge = 1;
    r.acceptance.showAll = true;
    return r;
}

struct Delivered {
    query::FindOutcome outcome;
    std::string csv;
    HitBatch all;  // every hit delivered, in order
};

Delivered run(const FindRequest& r) {
    Delivered d;
    d.all.reset(0, 0.0, r.elements.size());
    const query::HitCsvWriter writer(r);
    query::BatchConsumer consumer;
    consumer.begin = [&] {
        writer.header(d.csv);
        return true;
    };
    consumer.prepare = [&writer](HitBatch& batch) { writer.rows(batch, batch.text); };
    consumer.deliver = [&](HitBatch& batch) {
        d.csv += batch.text;
        for (std::size_t h = 0; h < batch.size(); ++h) d.all.appendHitOf(batch, h);
        return true;
    };
    d.outcome = query::RunFind(r, consumer);
    return d;
}

std::size_t firstDifference(const std::string& a, const std::string& b) {
    return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

TEST(KeptFind, EveryStageGivesTheSameBytesOnEveryNumberOfThreads) {
    const struct Case {
        const char* what;
        FindRequest request;
    } cases[] = {
        {"two adducts", [] { FindRequest r = wide(); r.adducts = {adduct("[M+H]+"), adduct("[M+Na]+")}; return r; }()},
        {"rules", [] { FindRequest r = wide(); r.rules = search::RulesMode::Golden; return r; }()},
        {"only plausible, bottom row first",
         [] {
             FindRequest r = wide();
             r.onlyPlausible = true;
             r.bottomRowFirst = true;
             return r;
         }()},
        {"adducts, extended rules, sorted by |error|, top 5000",
         [] {
             FindRequest r = wide();
             r.adducts = {adduct("[M-H]-"), adduct("[2M+H]+")};
             r.rules = search::RulesMode::GoldenExtended;
             r.sort = SortKey::AbsError;
             r.top = 5000;
             return r;
         }()},
        {"sorted by error, two masses",
         [] {
             FindRequest r = wide();
             r.masses = {700.3, 250.1};
             r.sort = SortKey::Error;
             return r;
         }()},
        {"sorted by mass, bottom row first",
         [] {
             FindRequest r = wide();
             r.sort = SortKey::Mass;
             r.bottomRowFirst = true;
             return r;
         }()},
        {"top 10 unsorted", [] { FindRequest r = wide(); r.top = 10; return r; }()},
        {"scored", scored()},
        {"sorted by score, top 100",
         [] {
             FindRequest r = scored();
             r.sort = SortKey::Score;
             r.top = 100;
             return r;
         }()},
        {"no hits", [] { FindRequest r = wide(); r.masses = {0.5}; r.rules = search::RulesMode::Golden; return r; }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FindRequest r = c.request;
        r.jobs = 1;
        const Delivered one = run(r);
        ASSERT_TRUE(one.outcome.ok()) << one.outcome.error;
        for (unsigned jobs : {2u, 7u, 16u}) {
            r.jobs = jobs;
            const Delivered many = run(r);
            EXPECT_TRUE(many.outcome.ok());
            EXPECT_TRUE(many.csv == one.csv)
                << jobs << " threads differ at byte " << firstDifference(many.csv, one.csv) << " of " << one.csv.size();
        }
    }
}

// The key a sort orders by, as the results table's columns give it.
double keyOf(const HitBatch& hits, std::size_t h, SortKey key) {
    switch (key) {
    case SortKey::Error: return hits.errorPpm[h];
    case SortKey::AbsError: return std::fabs(hits.errorPpm[h]);
    case SortKey::Mass: return hits.formulaMass[h];
    case SortKey::Score:  // ranked by the evidence, ties by |error|: ranking_stages_test.cpp
    case SortKey::None: break;
    }
    return 0.0;
}

// The same at 50 ppm: more than 200,000 hits, which a sort shares out among
// threads in several runs.
FindRequest wider() {
    FindRequest r = wide();
    r.ppm = 50;
    return r;
}

// A sort cut among threads still gives what one stable sort of the whole
// unsorted output gives, the top N of it included. (The score's order breaks
// ties by |error| and formula, not by the table's order; the same bytes on any
// number of threads is the test above.)
TEST(KeptFind, SortedHitsAreTheStableSortOfTheTablesOrder) {
    const struct Case {
        const char* what;
        FindRequest request;
        SortKey key;
        std::size_t top;
    } cases[] = {
        {"error", wider(), SortKey::Error, 0},
        {"|error|, top 150000 of more than 200000", wider(), SortKey::AbsError, 150000},
        {"|error|, top 70000", wider(), SortKey::AbsError, 70000},
        {"mass, top 3", wide(), SortKey::Mass, 3},
        {"error, top 2000", wider(), SortKey::Error, 2000},
        {"unsorted, top 2500", wider(), SortKey::None, 2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FindRequest r = c.request;
        r.jobs = 1;
        const Delivered table = run(r);
        std::vector<std::size_t> want(table.all.size());
        for (std::size_t i = 0; i < want.size(); ++i) want[i] = i;
        std::stable_sort(want.begin(), want.end(), [&](std::size_t a, std::size_t b) {
            return keyOf(table.all, a, c.key) < keyOf(table.all, b, c.key);
        });
        if (c.top != 0 && want.size() > c.top) want.resize(c.top);
        r.sort = c.key;
        r.top = c.top;
        for (unsigned jobs : {1u, 7u}) {
            SCOPED_TRACE(std::to_string(jobs) + " threads");
            r.jobs = jobs;
            const Delivered sorted = run(r);
            ASSERT_EQ(sorted.all.size(), want.size());
            for (std::size_t p = 0; p < want.size(); ++p) {
                const auto got = sorted.all.countsOf(p), expected = table.all.countsOf(want[p]);
                ASSERT_TRUE(std::equal(got.begin(), got.end(), expected.begin(), expected.end())) << "position " << p;
                ASSERT_EQ(std::bit_cast<std::uint64_t>(sorted.all.errorPpm[p]),
                          std::bit_cast<std::uint64_t>(table.all.errorPpm[want[p]]));
            }
        }
    }
}

// Sorted by score, a top N that each piece cuts down while it is searched is
// still the first N of the whole ranking, with the shares they have among all
// the mass's hits, on any number of threads.
TEST(KeptFind, ATopNByScoreIsTheRankingsFirstNWithTheirShares) {
    FindRequest r = scored();
    r.ppm = 400;  // thousands of hits: a piece's chunks fill and are cut down while it is searched
    r.sort = SortKey::Score;
    r.jobs = 1;
    const Delivered all = run(r);
    ASSERT_GT(all.all.size(), 3000u);
    for (const std::size_t top : {std::size_t{1}, std::size_t{40}}) {
        for (unsigned jobs : {1u, 7u}) {
            SCOPED_TRACE(std::to_string(top) + " of them on " + std::to_string(jobs) + " threads");
            r.top = top;
            r.jobs = jobs;
            const Delivered cut = run(r);
            ASSERT_EQ(cut.all.size(), top);
            for (std::size_t p = 0; p < top; ++p) {
                const auto got = cut.all.countsOf(p), expected = all.all.countsOf(p);
                ASSERT_TRUE(std::equal(got.begin(), got.end(), expected.begin(), expected.end())) << "position " << p;
                EXPECT_NEAR(cut.all.score[p], all.all.score[p], 1e-12 + 1e-9 * all.all.score[p]) << "position " << p;
            }
        }
    }
}

// FindKeptMass itself, on a team of one and of eight: a stop asked at once, and
// a batch that is refused.
struct Direct {
    query::KeptOutcome outcome;
    std::vector<std::vector<int>> hits;
    std::size_t batches = 0;
    std::vector<double> progress;  // each share of the search told, in turn
};

// `stopped` is given the batches handed over so far.
Direct findDirectly(const FindRequest& r, unsigned threads, const std::function<bool(std::size_t)>& stopped,
                    std::size_t refuseBatch = SIZE_MAX) {
    const query::NeutralStages neutral(r);
    const query::RankingStages ranking(r);
    const search::SearchPlan plan = search::PlanSearch(r.elements, query::SettingsFor(r, r.masses[0]));
    query::ThreadTeam team(threads);
    Direct d;
    query::BatchConsumer consumer;
    consumer.progress = [&d](double done) { d.progress.push_back(done); };
    d.outcome = query::FindKeptMass(query::KeptMass{0, r.masses[0], plan, r.elements.size(), r.bottomRowFirst, r.asFound},
                                    neutral,
                                    ranking, team, consumer, [&] { return stopped(d.batches); }, [&](HitBatch& batch) {
                                        if (d.batches == refuseBatch) return false;
                                        ++d.batches;
                                        for (std::size_t h = 0; h < batch.size(); ++h)
                                            d.hits.emplace_back(batch.countsOf(h).begin(), batch.countsOf(h).end());
                                        return true;
                                    });
    return d;
}

TEST(KeptFind, AStopOrARefusedBatchEndsOnTheFirstHitsOfTheWalk) {
    FindRequest r = wide();
    r.rules = search::RulesMode::Golden;
    r.bottomRowFirst = true;  // unsorted: the walk's own order
    const Direct whole = findDirectly(r, 1, [](std::size_t) { return false; });
    ASSERT_FALSE(whole.outcome.stopped);
    ASSERT_GT(whole.batches, 5u);
    for (unsigned threads : {1u, 8u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        // On several threads the stop is asked as the threads begin; a machine
        // busy elsewhere may let them end the search first, which then ends
        // whole. A few tries see it cut short.
        bool cut = false;
        for (int attempt = 0; attempt < 5 && !cut; ++attempt) {
            const Direct stopped = findDirectly(r, threads, [](std::size_t) { return true; });
            cut = stopped.outcome.stopped;
            EXPECT_EQ(stopped.hits.size() < whole.hits.size(), cut);
            EXPECT_TRUE(std::equal(stopped.hits.begin(), stopped.hits.end(), whole.hits.begin()));
        }
        EXPECT_TRUE(cut);

        const Direct refused = findDirectly(r, threads, [](std::size_t) { return false; }, 3);
        EXPECT_TRUE(refused.outcome.refused);
        EXPECT_EQ(refused.batches, 3u);
        EXPECT_TRUE(std::equal(refused.hits.begin(), refused.hits.end(), whole.hits.begin()));
    }
}

// Hits handed over as they are found (the GUI's table shows them as they come)
// are the hits of the whole search in the walk's order, on any number of
// threads, and the share of the search told never falls and ends whole. A stop
// then keeps every hit found: on one thread, asked once the first batch came,
// it cuts the search that a find handing its hits over at the end (nothing
// comes before its search is done) runs to its end.
TEST(KeptFind, HitsHandedOverAsFoundComeInTheWalksOrderAndAStopKeepsThemAll) {
    FindRequest r = wide();
    r.adducts = {adduct("[M+H]+"), adduct("[M+Na]+")};
    r.rules = search::RulesMode::Golden;
    r.bottomRowFirst = true;
    const auto never = [](std::size_t) { return false; };
    const Direct whole = findDirectly(r, 1, never);
    ASSERT_FALSE(whole.outcome.stopped);
    ASSERT_GT(whole.batches, 5u);
    r.asFound = true;
    for (unsigned threads : {1u, 8u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const Direct live = findDirectly(r, threads, never);
        EXPECT_FALSE(live.outcome.stopped);
        EXPECT_TRUE(live.hits == whole.hits);
        ASSERT_FALSE(live.progress.empty());
        EXPECT_TRUE(std::is_sorted(live.progress.begin(), live.progress.end()));
        EXPECT_EQ(live.progress.back(), 1.0);

        const Direct cut = findDirectly(r, threads, [](std::size_t batches) { return batches > 0; });
        EXPECT_GT(cut.batches, 0u);
        EXPECT_TRUE(std::equal(cut.hits.begin(), cut.hits.end(), whole.hits.begin()));
        if (threads == 1) {
            EXPECT_TRUE(cut.outcome.stopped);
            EXPECT_LT(cut.hits.size(), whole.hits.size());
        }
    }
    r.asFound = false;
    const Direct atTheEnd = findDirectly(r, 1, [](std::size_t batches) { return batches > 0; });
    EXPECT_FALSE(atTheEnd.outcome.stopped);
    EXPECT_EQ(atTheEnd.hits.size(), whole.hits.size());
}

}  // namespace
