// RunFind and the CSV writer: masses in input order, each mass's hits in the
// results table's order, nothing delivered for a refused request, and rows that
// read as the results table shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "elements/hill_formula.h"
#include "query/find_run.h"
#include "query/hit_csv.h"
#include "search/adduct.h"
#include "tests/test_helpers.h"

namespace {

using query::FindRequest;
using query::HitBatch;

std::vector<search::ElementRow> chno() {
    return {{"Carbon", 4, 12.0, 0, -1}, {"Hydrogen", 1, 1.00782504, 0, -1}, {"Nitrogen", 3, 14.003074, 0, -1},
            {"Oxygen", 2, 15.994915, 0, -1}};
}

FindRequest request(std::vector<double> masses, double ppm, int charge) {
    FindRequest r;
    r.elements = chno();
    r.masses = std::move(masses);
    r.ppm = ppm;
    r.charge = charge;
    return r;
}

// Everything a find delivers, batch by batch, with the CSV each batch made.
struct Delivered {
    query::FindOutcome outcome;
    std::vector<HitBatch> batches;
    bool begun = false;
    std::string csv;
};

Delivered run(const FindRequest& r, std::size_t failAtBatch = SIZE_MAX, std::function<bool()> stop = {}) {
    Delivered d;
    const query::HitCsvWriter writer(r);
    query::BatchConsumer consumer;
    consumer.begin = [&] {
        d.begun = true;
        writer.header(d.csv);
        return true;
    };
    consumer.prepare = [&writer](HitBatch& batch) { writer.rows(batch, batch.text); };
    consumer.deliver = [&](HitBatch& batch) {
        if (d.batches.size() == failAtBatch) return false;
        d.csv += batch.text;
        d.batches.push_back(batch);
        return true;
    };
    d.outcome = query::RunFind(r, consumer, stop);
    return d;
}

// The hits of one mass as FindHits gives them: the results table's order.
std::vector<search::Hit> expectedHits(const FindRequest& r, double mass) {
    return search::FindHits(r.elements, query::SettingsFor(r, mass)).hits;
}

TEST(RunFind, MassesInInputOrderEachInTheResultsTableOrder) {
    FindRequest r = request({195.08765, 194.08038, 3000.0, 195.08765}, 20, 1);
    r.acceptance.showAll = true;
    const Delivered d = run(r);
    ASSERT_TRUE(d.outcome.ok()) << d.outcome.error;
    std::size_t b = 0;
    for (std::size_t q = 0; q < r.masses.size(); ++q) {
        SCOPED_TRACE("mass " + std::to_string(r.masses[q]));
        const std::vector<search::Hit> want = expectedHits(r, r.masses[q]);
        std::vector<search::Hit> got;
        bool ended = false;
        for (; !ended && b < d.batches.size(); ++b) {
            const HitBatch& batch = d.batches[b];
            EXPECT_EQ(batch.query, q);
            EXPECT_EQ(batch.measuredMass, r.masses[q]);
            ended = batch.endsQuery;
            for (std::size_t i = 0; i < batch.size(); ++i) {
                const auto counts = batch.countsOf(i);
                got.push_back(search::Hit{batch.measuredMass, batch.errorPpm[i], batch.dbe[i], batch.formulaMass[i],
                                  std::vector<int>(counts.begin(), counts.end())});
            }
        }
        EXPECT_TRUE(ended);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].counts, want[i].counts) << "hit " << i;
            EXPECT_EQ(got[i].errorPpm, want[i].errorPpm) << "hit " << i;
            EXPECT_EQ(got[i].formulaMass, want[i].formulaMass) << "hit " << i;
            EXPECT_EQ(got[i].dbe, want[i].dbe) << "hit " << i;
        }
    }
    EXPECT_EQ(b, d.batches.size());
    // The wide mass comes in several batches, none of them over the batch size.
    EXPECT_GT(expectedHits(r, 3000.0).size(), query::kBatchHits);
    for (const HitBatch& batch : d.batches) EXPECT_LE(batch.size(), query::kBatchHits);
}

TEST(RunFind, RefusedRequestDeliversNothing) {
    // The second mass asks for more atoms than a count holds.
    const Delivered d = run(request({195.08765, 1e12, 194.08038}, 5, 1));
    EXPECT_NE(d.outcome.error.find("too large to search"), std::string::npos) << d.outcome.error;
    EXPECT_FALSE(d.begun);
    EXPECT_TRUE(d.batches.empty());
    // A long list is checked in parts on several threads: the first mass refused
    // is the one named, whichever part comes to it.
    FindRequest many = request(std::vector<double>(40000, 195.08765), 5, 1);
    many.masses[20000] = 1e12;
    many.masses[30000] = 1e13;
    many.jobs = 4;
    const Delivered first = run(many);
    EXPECT_EQ(first.outcome.error, run(request({1e12}, 5, 1)).outcome.error);
    EXPECT_NE(first.outcome.error, run(request({1e13}, 5, 1)).outcome.error);
    EXPECT_FALSE(first.begun);
}

TEST(RunFind, NoMassesIsAnEmptyFind) {
    for (unsigned jobs : {1u, 4u}) {
        FindRequest none = request({}, 5, 1);
        none.jobs = jobs;
        const Delivered d = run(none);
        EXPECT_TRUE(d.outcome.error.empty()) << d.outcome.error;
        EXPECT_TRUE(d.begun);
        EXPECT_TRUE(d.batches.empty());
    }
}

TEST(RunFind, FailedDeliveryAndStopEndTheFind) {
    const FindRequest r = request({195.08765, 194.08038, 193.0731}, 20, 1);
    const Delivered failed = run(r, 1);
    EXPECT_TRUE(failed.outcome.deliveryFailed);
    EXPECT_EQ(failed.batches.size(), 1u);

    FindRequest wide = request({3000.0, 195.08765}, 5, 0);
    wide.acceptance.showAll = true;
    const Delivered full = run(wide);
    const Delivered stopped = run(wide, SIZE_MAX, [] { return true; });
    EXPECT_TRUE(stopped.outcome.stopped);
    EXPECT_EQ(stopped.outcome.stoppedAt, 0u);
    // What was written before the stop is the start of the whole output.
    EXPECT_EQ(full.csv.compare(0, stopped.csv.size(), stopped.csv), 0);
    EXPECT_LT(stopped.csv.size(), full.csv.size());
    // Checking a long peak list takes seconds; a stop asked meanwhile ends the
    // find before its first line.
    const FindRequest many = request(std::vector<double>(200000, 195.08765), 5, 1);
    const Delivered early = run(many, SIZE_MAX, [] { return true; });
    EXPECT_TRUE(early.outcome.stopped);
    EXPECT_FALSE(early.begun);
    EXPECT_LT(early.outcome.stoppedAt, many.masses.size());
}

// 300 CHNOPS ions of random compositions at +1, 5 ppm.
FindRequest peakList() {
    FindRequest r;
    r.elements = {{"Carbon", 4, 12.0, 0, 60},         {"Hydrogen", 1, 1.00782504, 0, 120},
                  {"Nitrogen", 3, 14.003074, 0, 10},  {"Oxygen", 2, 15.994915, 0, 20},
                  {"Phosphorus", 3, 30.9737634, 0, 3}, {"Sulphur", 2, 31.972074, 0, 3}};
    r.ppm = 5;
    r.charge = 1;
    std::mt19937_64 random(42);
    while (r.masses.size() < 300) {
        double mass = 0.0;
        for (const search::ElementRow& row : r.elements)
            mass += row.exactMass * std::uniform_int_distribution<int>(row.min, row.max)(random);
        const double mz = search::MassToCharge(mass, 1);
        if (mz >= 100.0 && mz <= 1000.0) r.masses.push_back(mz);
    }
    return r;
}

// One wide search: hundreds of thousands of hits from one mass, cut into pieces.
FindRequest wideSearch() {
    FindRequest r;
    r.elements = test_helpers::kWideRows;
    r.masses = {700.3, 250.1};
    r.ppm = 10;
    r.acceptance.showAll = true;
    return r;
}

// One mass whose hits lie below a few dozen carbon counts, some of them holding
// over ten thousand each: the threads share it only if single branches are cut
// too.
FindRequest heavyBranches() {
    FindRequest r;
    r.elements = {{"Carbon", 4, 12.0, 0, -1},          {"Hydrogen", 1, 1.00782504, 0, -1},
                  {"Phosphorus", 3, 30.9737634, 0, 4}, {"Sulphur", 2, 31.972074, 0, 4},
                  {"Fluorine", 1, 18.998405, 0, 4},    {"Chlorine", 1, 34.968849182, 0, 4},
                  {"Bromine", 1, 78.918334961, 0, 4},  {"Iodine", 1, 126.904472351, 0, 4},
                  {"Silicon", 4, 27.976930618, 0, 4},  {"Sodium", 1, 22.9897995, 0, 4},
                  {"Potassium", 1, 38.963710785, 0, 4}};
    r.masses = {800.4};
    r.ppm = 8;
    r.acceptance.showAll = true;
    return r;
}

// In the table's order and, as the GUI asks, bottom row first.
TEST(RunFind, SameBytesForEveryNumberOfThreads) {
    FindRequest bottomFirst = heavyBranches();
    bottomFirst.bottomRowFirst = true;
    for (FindRequest r : {peakList(), wideSearch(), heavyBranches(), bottomFirst}) {
        SCOPED_TRACE(std::to_string(r.masses.size()) + " masses" + (r.bottomRowFirst ? ", bottom row first" : ""));
        r.jobs = 1;
        const std::string one = run(r).csv;
        EXPECT_GT(std::count(one.begin(), one.end(), '\n'), 10000);
        for (unsigned jobs : {2u, 7u}) {
            r.jobs = jobs;
            const std::string many = run(r).csv;
            // Equal as a whole; the first difference is easier to read than two
            // strings of megabytes.
            EXPECT_TRUE(many == one) << jobs << " threads differ at byte "
                                     << std::mismatch(many.begin(), many.end(), one.begin(), one.end()).first - many.begin();
        }
    }
}

// Every hit of a find, mass by mass, with its numbers as they were found.
std::vector<std::vector<search::Hit>> hitsByMass(const Delivered& d) {
    std::vector<std::vector<search::Hit>> hits;
    for (const HitBatch& batch : d.batches) {
        if (hits.size() <= batch.query) hits.resize(batch.query + 1);
        for (std::size_t i = 0; i < batch.size(); ++i) {
            const auto counts = batch.countsOf(i);
            hits[batch.query].push_back(search::Hit{batch.measuredMass, batch.errorPpm[i], batch.dbe[i],
                                                    batch.formulaMass[i], std::vector<int>(counts.begin(), counts.end())});
        }
    }
    return hits;
}

// The masses of a peak list share what their searches build before walking;
// each must still find exactly what it finds when it is asked for alone.
TEST(RunFind, APeakListGivesEachMassTheHitsOfItsOwnFind) {
    FindRequest derived = request({}, 10, -1);  // every maximum derived from the mass
    derived.acceptance.showAll = true;
    std::mt19937_64 random(3);
    while (derived.masses.size() < 120)
        derived.masses.push_back(std::uniform_real_distribution<double>(60.0, 700.0)(random));
    // Sorted, each mass's hits are kept until its search is done: they read the
    // shared tables too.
    FindRequest sorted = peakList();
    sorted.sort = query::SortKey::Error;
    // And each adduct's searches share tables of their own.
    FindRequest ions = peakList();
    ions.charge = 0;
    ions.adducts = {*search::ParseAdduct("[M+H]+").adduct, *search::ParseAdduct("[2M+Na]+").adduct};
    for (FindRequest r : {peakList(), derived, sorted, ions}) {
        SCOPED_TRACE(std::to_string(r.masses.size()) + " masses" + (r.sort != query::SortKey::None ? ", sorted" : "") +
                     (r.adducts.empty() ? "" : ", two adducts"));
        for (unsigned jobs : {1u, 7u}) {
            r.jobs = jobs;
            const std::vector<std::vector<search::Hit>> together = hitsByMass(run(r));
            ASSERT_EQ(together.size(), r.masses.size());
            std::size_t total = 0;
            for (std::size_t q = 0; q < r.masses.size(); ++q) {
                SCOPED_TRACE("mass " + std::to_string(q));
                FindRequest alone = r;
                alone.masses = {r.masses[q]};
                alone.jobs = 1;
                const std::vector<std::vector<search::Hit>> own = hitsByMass(run(alone));
                ASSERT_EQ(own.size(), 1u);
                ASSERT_EQ(together[q].size(), own[0].size());
                for (std::size_t i = 0; i < own[0].size(); ++i) {
                    const search::Hit& a = together[q][i];
                    const search::Hit& b = own[0][i];
                    ASSERT_EQ(a.counts, b.counts) << "hit " << i;
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(a.errorPpm), std::bit_cast<std::uint64_t>(b.errorPpm));
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(a.formulaMass), std::bit_cast<std::uint64_t>(b.formulaMass));
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(a.dbe), std::bit_cast<std::uint64_t>(b.dbe));
                }
                total += own[0].size();
            }
            EXPECT_GT(total, 1000u);
        }
    }
}

TEST(HitCsv, RowsAsTheResultsTableShowsThem) {
    FindRequest r = request({195.08765}, 20, 1);
    EXPECT_EQ(run(r).csv,
              "Measured Mass,Error (ppm),DBE,Formula Mass,Carbon,Hydrogen,Nitrogen,Oxygen,Formula\n"
              "195.087650,-0.01466,6.00,195.087653,8,11,4,2,C8H11N4O2\n"
              "195.087650,6.83272,1.00,195.086317,7,15,0,6,C7H15O6\n"
              "195.087650,13.75433,7.00,195.084967,4,7,10,0,C4H7N10\n");
    r.exact = true;
    r.masses = {195.08765};
    const std::string exact = run(r).csv;
    EXPECT_NE(exact.find("\n195.08765,-0.0146"), std::string::npos) << exact;
    EXPECT_NE(exact.find(",6,195.0876"), std::string::npos) << exact;
}

// Rows of hits made up to reach every edge of the row writer: counts of 0, 1, two
// digits, three and more, below 0; reals at ties, near carries, huge, tiny and
// negative; enough rows to fill its block more than once; CSV and TSV. Each row
// is checked against one put together from printf's digits and the formula of
// its composition.
TEST(HitCsv, RowsAreTheFieldsPrintfAndTheFormulaGive) {
    FindRequest even = request({195.08765}, 5, 1);
    even.elements.push_back({"13C", 4, 13.0033548, 0, 3});
    even.elements.push_back({"Chlorine", 1, 34.968853, 0, 2});
    const double reals[] = {0.0,     -0.0,   0.125,   2.675,         1.005,  9.9999995, 99.999995, -0.000005,
                            -36.5,   700.3,  1e300,   -DBL_MAX,      1e-300, 4.9e-324,  1e9,       123456789.123456789,
                            -2.5e-6, 0x1p52, 1.0000005, 195.0876525, 0.995,  -0.145};
    // Neighbouring counts below 16 are written two at a time: 15 and 16 lie either side.
    const int counts[] = {0, 1, 2, 9, 10, 15, 16, 99, 100, 101, 999, 12345, 2147483647, -1, -16, -100, -2147483647 - 1};
    // DBEs of whole valences are halves, written from a table of their texts over a
    // range: its edges, the steps just outside, values between steps and both zeros.
    const double dbes[] = {-999.5, 999.5, -1000.0, 1000.0, -999.0, 1000.5, -999.75, 999.25, -0.5, 0.5,
                           -0.0,   0.0,   -281.5,  0.25,   -0.25,  1e-300, -1e-300, 4.9e-324, -4.9e-324, 1e300};
    std::mt19937_64 random(2026);
    const auto pick = [&random](const auto& table) { return table[random() % std::size(table)]; };
    for (const char separator : {',', '\t'})
        for (const bool oddCount : {false, true}) {
            SCOPED_TRACE(separator == ',' ? "CSV" : "TSV");
            SCOPED_TRACE(oddCount ? "an odd number of counts" : "an even number of counts");
            FindRequest r = even;
            if (oddCount) r.elements.push_back({"Bromine", 1, 78.918337, 0, 2});
            const query::HitCsvWriter writer(r, separator);
            HitBatch batch;
            batch.reset(0, 195.08765, r.elements.size());
            std::string want;
            std::vector<int> hit(r.elements.size());
            for (int i = 0; i < 3000; ++i) {
                const double error = i % 3 ? pick(reals) : std::ldexp(static_cast<double>(random() % 2000000) - 1e6, -17);
                const double dbe = i % 3 ? (i % 5 ? pick(reals) : pick(dbes)) : 0.5 * static_cast<double>(random() % 4400) - 1100;
                const double mass = i % 3 ? pick(reals) : 100.0 + std::ldexp(static_cast<double>(random() >> 11), -43);
                std::vector<elements::NamedCount> composition;
                std::string row = test_helpers::PrintfFixed(195.08765, 6) + separator +
                                  test_helpers::PrintfFixed(error, 5) + separator + test_helpers::PrintfFixed(dbe, 2) +
                                  separator + test_helpers::PrintfFixed(mass, 6) + separator;
                for (std::size_t e = 0; e < hit.size(); ++e) {
                    hit[e] = i % 2 ? pick(counts) : static_cast<int>(random() % 40) % 13;
                    composition.push_back({r.elements[e].name, hit[e]});
                    row += std::to_string(hit[e]) + separator;
                }
                want += row + elements::HillFormula(composition) + '\n';
                batch.append(search::HitView{195.08765, error, dbe, mass, hit});
            }
            std::string out = "before";
            writer.rows(batch, out);
            ASSERT_EQ(out.substr(0, 6), "before");
            const std::vector<std::string> got = test_helpers::Lines(out.substr(6)), wanted = test_helpers::Lines(want);
            ASSERT_EQ(got.size(), wanted.size());
            for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], wanted[i]) << "row " << i;
            EXPECT_EQ(out.substr(6), want);
        }
}

TEST(HitCsv, NamesWithoutSymbolsAreFieldsThatCannotRun) {
    // Names are taken from a user's file: the header and a formula of names that
    // have no symbol show them as text, quoted where CSV needs it.
    FindRequest r = request({195.08765}, 5, 1);
    r.elements[0].name = "=cmd|' /C calc'!A0";
    r.elements[2].name = "N\"itro";
    const std::string csv = run(r).csv;
    EXPECT_EQ(csv,
              "Measured Mass,Error (ppm),DBE,Formula Mass,\"'=cmd|' /C calc'!A0\",Hydrogen,\"N\"\"itro\",Oxygen,Formula\n"
              "195.087650,-0.01466,6.00,195.087653,8,11,4,2,\"H11O2=cmd|' /C calc'!A08N\"\"itro4\"\n");
}

}  // namespace

// Each mass's hits in the order they were delivered, by formula mass and counts.
using MassHits = std::vector<std::pair<double, std::vector<int>>>;
std::vector<MassHits> hitsPerMass(const Delivered& d, std::size_t masses) {
    std::vector<MassHits> hits(masses);
    for (const HitBatch& batch : d.batches)
        for (std::size_t i = 0; i < batch.size(); ++i) {
            const auto counts = batch.countsOf(i);
            hits[batch.query].emplace_back(batch.formulaMass[i], std::vector<int>(counts.begin(), counts.end()));
        }
    return hits;
}

// A table that puts each new row on top (the GUI's) takes each mass's hits bottom
// row first: the table's order reversed, on every number of threads, with and
// without the stages that keep a mass's hits; a plain search stopped early has
// delivered the first hits it found.
TEST(RunFind, BottomRowFirstReversesEachMassOnEveryNumberOfThreads) {
    FindRequest judged = wideSearch();
    judged.rules = search::RulesMode::Golden;
    for (FindRequest r : {wideSearch(), judged, heavyBranches()}) {
        SCOPED_TRACE(std::string(r.rules == search::RulesMode::Off ? "plain" : "rules") + " at " +
                     std::to_string(r.masses[0]));
        r.jobs = 1;
        std::vector<MassHits> want = hitsPerMass(run(r), r.masses.size());
        for (MassHits& hits : want) std::reverse(hits.begin(), hits.end());
        ASSERT_GT(want[0].size(), 10 * query::kBatchHits);
        r.bottomRowFirst = true;
        for (unsigned jobs : {1u, 2u, 7u}) {
            SCOPED_TRACE(std::to_string(jobs) + " threads");
            r.jobs = jobs;
            const Delivered d = run(r);
            ASSERT_TRUE(d.outcome.ok());
            EXPECT_TRUE(hitsPerMass(d, r.masses.size()) == want);
            // A stop is asked once hits were written; the search that keeps its
            // hits writes none before it is done.
            if (r.rules != search::RulesMode::Off) continue;
            const Delivered stopped = run(r, SIZE_MAX, [] { return true; });
            const std::vector<MassHits> got = hitsPerMass(stopped, r.masses.size());
            // What was delivered is the whole output's beginning: the masses in
            // order, each one whole but the last, which begins as it should.
            for (std::size_t m = 0; m < got.size(); ++m) {
                const std::size_t shown = std::min(got[m].size(), want[m].size());
                EXPECT_TRUE(std::equal(got[m].begin(), got[m].end(), want[m].begin(), want[m].begin() + shown)) << "mass " << m;
                if (m > 0 && !got[m].empty()) {
                    EXPECT_EQ(got[m - 1].size(), want[m - 1].size()) << "mass " << m;
                }
            }
            const auto total = [](const std::vector<MassHits>& masses) {
                std::size_t hits = 0;
                for (const MassHits& m : masses) hits += m.size();
                return hits;
            };
            // A find that says it was not stopped is whole. The output ends with
            // the piece or mass being written when the stop was heard: on one
            // thread that is during the first mass's search; on several, the
            // threads may have found every hit while the writing thread waited
            // for the processor (a loaded machine), so no cut is certain there.
            if (!stopped.outcome.stopped) {
                EXPECT_EQ(total(got), total(want));
            }
            if (jobs == 1) {
                EXPECT_TRUE(stopped.outcome.stopped);
                EXPECT_LT(got[0].size(), want[0].size());
            }
        }
    }
}
