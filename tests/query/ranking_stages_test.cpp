// The isotope score and the ranking stages of a find: the columns they fill, the
// order each sort key gives (ties in the results table's order, or for the score
// by |error|), the shares of the evidence, the top N after only-plausible, and the
// ion an adduct makes being the pattern that is scored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "query/find_run.h"
#include "query/hit_csv.h"
#include "chemistry/isotope_pattern.h"
#include "chemistry/simulated_peaks.h"

namespace {

using query::FindRequest;
using query::HitBatch;
using query::SortKey;

std::vector<search::ElementRow> chno() {
    return {{"Carbon", 4, 12.0, 0, -1}, {"Hydrogen", 1, 1.00782504, 0, -1}, {"Nitrogen", 3, 14.003074, 0, -1},
            {"Oxygen", 2, 15.994915, 0, -1}};
}

std::vector<results::CompositionRow> ionOf(const std::vector<search::ElementRow>& rows, const std::vector<int>& counts) {
    std::vector<results::CompositionRow> ion;
    for (std::size_t i = 0; i < rows.size(); ++i) ion.push_back({rows[i].name, rows[i].valence, rows[i].exactMass, counts[i]});
    return ion;
}

// The spectrum of an ion as an instrument at the default tolerance would show it.
std::shared_ptr<const results::MeasuredSpectrum> spectrumOf(const std::vector<results::CompositionRow>& ion, int charge) {
    results::SpectrumSimulation simulation;
    simulation.seed = 7;
    return std::make_shared<const results::MeasuredSpectrum>(results::SimulateSpectrum(ion, charge, simulation));
}

const std::vector<int> kCaffeineH = {8, 11, 4, 2};  // [M+H]+

FindRequest caffeineRequest() {
    FindRequest r;
    r.elements = chno();
    r.masses = {195.08765};
    r.ppm = 40;
    r.charge = 1;
    r.acceptance.showAll = true;
    // The tolerance the spectra below are simulated at: it merges their fine
    // structure as the simulation does.
    r.mzTolerance = results::MzTolerance{};
    return r;
}

// One mass's hits as delivered, joined over its batches.
struct Hits {
    query::FindOutcome outcome;
    HitBatch all;
    std::string csv;
};

Hits run(const FindRequest& r) {
    Hits d;
    d.all.reset(0, 0.0, r.elements.size());
    const query::HitCsvWriter writer(r);
    query::BatchConsumer consumer;
    consumer.begin = [&] {
        writer.header(d.csv);
        return true;
    };
    consumer.deliver = [&](HitBatch& batch) {
        writer.rows(batch, d.csv);
        for (std::size_t h = 0; h < batch.size(); ++h) d.all.appendHitOf(batch, h);
        return true;
    };
    d.outcome = query::RunFind(r, consumer);
    return d;
}

std::vector<std::vector<int>> countsOf(const HitBatch& b) {
    std::vector<std::vector<int>> out;
    for (std::size_t h = 0; h < b.size(); ++h) out.emplace_back(b.countsOf(h).begin(), b.countsOf(h).end());
    return out;
}

std::string headerOf(const std::string& csv) { return csv.substr(0, csv.find('\n')); }

TEST(FindWithSpectrum, EveryHitScoredAndTheColumnsLast) {
    FindRequest r = caffeineRequest();
    const Hits plain = run(r);
    r.spectrum = spectrumOf(ionOf(r.elements, kCaffeineH), +1);
    const Hits scored = run(r);
    ASSERT_TRUE(scored.outcome.ok()) << scored.outcome.error;
    EXPECT_EQ(headerOf(scored.csv), headerOf(plain.csv) + ",Isotope Score,Matched Peaks");
    // The same hits in the same order, each with a score in [0, 1].
    ASSERT_EQ(countsOf(scored.all), countsOf(plain.all));
    ASSERT_GT(scored.all.size(), 3u);
    ASSERT_EQ(scored.all.isotopeScore.size(), scored.all.size());
    ASSERT_EQ(scored.all.matchedPeaks.size(), scored.all.size());
    std::size_t best = 0;
    for (std::size_t h = 0; h < scored.all.size(); ++h) {
        EXPECT_GE(scored.all.isotopeScore[h], 0.0);
        EXPECT_LE(scored.all.isotopeScore[h], 1.0);
        if (scored.all.isotopeScore[h] > scored.all.isotopeScore[best]) best = h;
    }
    EXPECT_EQ(countsOf(scored.all)[best], kCaffeineH);
    EXPECT_GE(scored.all.matchedPeaks[best], 4);
    // The row ends with the score's four decimals and the matched peaks.
    const std::string row = "195.087650,-0.01466,6.00,195.087653,8,11,4,2,C8H11N4O2,";
    const auto at = scored.csv.find(row);
    ASSERT_NE(at, std::string::npos) << scored.csv;
    const std::string tail = scored.csv.substr(at + row.size(), scored.csv.find('\n', at) - at - row.size());
    char want[64];
    std::snprintf(want, sizeof want, "%.4f,%d", scored.all.isotopeScore[best], scored.all.matchedPeaks[best]);
    EXPECT_EQ(tail, want);
}

TEST(FindWithSpectrum, EachSortKeyOrdersTiesInTheResultsTablesOrderAndTopCuts) {
    FindRequest r = caffeineRequest();
    r.spectrum = spectrumOf(ionOf(r.elements, kCaffeineH), +1);
    const Hits table = run(r);
    ASSERT_GT(table.all.size(), 5u);
    const struct Case {
        const char* what;
        SortKey key;
        std::function<double(const HitBatch&, std::size_t)> value;  // ascending order of this value
    } cases[] = {
        {"error", SortKey::Error, [](const HitBatch& b, std::size_t h) { return b.errorPpm[h]; }},
        {"abs-error", SortKey::AbsError, [](const HitBatch& b, std::size_t h) { return std::fabs(b.errorPpm[h]); }},
        {"mass", SortKey::Mass, [](const HitBatch& b, std::size_t h) { return b.formulaMass[h]; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::size_t> want(table.all.size());
        for (std::size_t i = 0; i < want.size(); ++i) want[i] = i;
        std::stable_sort(want.begin(), want.end(),
                         [&](std::size_t a, std::size_t b) { return c.value(table.all, a) < c.value(table.all, b); });
        std::vector<std::vector<int>> wantCounts;
        for (std::size_t i : want) wantCounts.push_back(countsOf(table.all)[i]);

        r.sort = c.key;
        r.top = 0;
        EXPECT_EQ(countsOf(run(r).all), wantCounts);
        r.top = 3;
        wantCounts.resize(3);
        EXPECT_EQ(countsOf(run(r).all), wantCounts);
    }
    // The top N without a sort: the first N of the results table.
    r.sort = SortKey::None;
    r.top = 2;
    const auto firstTwo = countsOf(run(r).all);
    EXPECT_EQ(firstTwo, (std::vector<std::vector<int>>{countsOf(table.all)[0], countsOf(table.all)[1]}));
}

// The hits sorted by score are the table's hits, best supported first, equal
// evidence by the smaller |error|; their shares add up to 1, and --top keeps the
// first of that order with the shares they had among all the hits.
void expectRankedByScore(FindRequest r, const char* what) {
    SCOPED_TRACE(what);
    r.sort = SortKey::None;
    r.top = 0;
    const Hits table = run(r);
    r.sort = SortKey::Score;
    const Hits ranked = run(r);
    ASSERT_TRUE(ranked.outcome.ok()) << ranked.outcome.error;
    EXPECT_EQ(headerOf(ranked.csv), headerOf(table.csv) + ",Score");
    ASSERT_GT(ranked.all.size(), 3u);
    ASSERT_EQ(ranked.all.score.size(), ranked.all.size());
    auto sortedCounts = [](std::vector<std::vector<int>> c) {
        std::sort(c.begin(), c.end());
        return c;
    };
    EXPECT_EQ(sortedCounts(countsOf(ranked.all)), sortedCounts(countsOf(table.all)));
    double total = 0.0;
    for (std::size_t h = 0; h < ranked.all.size(); ++h) {
        total += ranked.all.score[h];
        EXPECT_GT(ranked.all.score[h], 0.0);
        if (h == 0) continue;
        EXPECT_GE(ranked.all.score[h - 1], ranked.all.score[h]) << "row " << h;
        if (ranked.all.score[h - 1] == ranked.all.score[h]) {
            EXPECT_LE(std::fabs(ranked.all.errorPpm[h - 1]), std::fabs(ranked.all.errorPpm[h])) << "row " << h;
        }
    }
    EXPECT_NEAR(total, 1.0, 1e-9);
    r.top = 3;
    const Hits top = run(r);
    auto first = countsOf(ranked.all);
    first.resize(3);
    EXPECT_EQ(countsOf(top.all), first);
    EXPECT_EQ(top.all.score, std::vector<double>(ranked.all.score.begin(), ranked.all.score.begin() + 3));
}

TEST(FindWithSpectrum, SortByScoreRanksByTheEvidenceAndSharesIt) {
    FindRequest r = caffeineRequest();
    expectRankedByScore(r, "the m/z error alone, without a spectrum");
    r.spectrum = spectrumOf(ionOf(r.elements, kCaffeineH), +1);
    expectRankedByScore(r, "with the isotope pattern");
    r.sort = SortKey::Score;
    EXPECT_EQ(countsOf(run(r).all).front(), kCaffeineH);
}

TEST(FindWithSpectrum, WithoutASpectrumTheScoreFollowsTheMassError) {
    // Only the m/z error is evidence: a smaller |error| is always the better hit.
    FindRequest r = caffeineRequest();
    r.sort = SortKey::Score;
    r.formulaPrior = false;
    const Hits d = run(r);
    ASSERT_TRUE(d.outcome.ok()) << d.outcome.error;
    for (std::size_t h = 1; h < d.all.size(); ++h)
        EXPECT_LE(std::fabs(d.all.errorPpm[h - 1]), std::fabs(d.all.errorPpm[h])) << "row " << h;
}

TEST(FindWithSpectrum, TopKeepsTheBestOfThePlausibleHits) {
    FindRequest r = caffeineRequest();
    r.spectrum = spectrumOf(ionOf(r.elements, kCaffeineH), +1);
    r.charge = 0;
    r.adducts = {*search::ParseAdduct("[M+H]+").adduct};
    r.sort = SortKey::Error;
    const auto all = countsOf(run(r).all);
    r.onlyPlausible = true;
    const auto plausible = countsOf(run(r).all);
    ASSERT_LT(plausible.size(), all.size());
    ASSERT_NE(plausible.front(), all.front()) << "the first hit must be implausible for this test to show the order";
    r.top = 1;
    EXPECT_EQ(countsOf(run(r).all), std::vector<std::vector<int>>{plausible.front()});
}

TEST(FindWithSpectrum, AnAdductsIonIsThePatternScored) {
    // Caffeine measured as [M+Na]+; searched as [M+Na]+ and as [M+H]+.
    std::vector<search::ElementRow> elements = chno();
    std::vector<results::CompositionRow> ion = ionOf(elements, {8, 10, 4, 2});
    ion.push_back({"Sodium", 1, 22.9897995, 1});
    FindRequest r;
    r.elements = elements;
    r.masses = {results::CompositionMz(ion, +1)};
    r.ppm = 10;
    r.adducts = {*search::ParseAdduct("[M+Na]+").adduct, *search::ParseAdduct("[M+H]+").adduct};
    r.spectrum = spectrumOf(ion, +1);
    r.mzTolerance = results::MzTolerance{};  // the simulation's
    r.sort = SortKey::Score;
    const Hits d = run(r);
    ASSERT_TRUE(d.outcome.ok()) << d.outcome.error;
    ASSERT_GT(d.all.size(), 1u);
    EXPECT_EQ(d.all.adduct.front(), 0);
    EXPECT_EQ(countsOf(d.all).front(), (std::vector<int>{8, 10, 4, 2}));
    EXPECT_GT(d.all.isotopeScore.front(), 0.05);
    EXPECT_GE(d.all.matchedPeaks.front(), 4);
}

}  // namespace
