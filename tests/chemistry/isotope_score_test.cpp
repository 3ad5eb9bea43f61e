// The isotope score on spectra made from known formulas with seeded noise: which
// candidate the measured pattern supports, and how the score reacts to what a
// spectrum lacks or holds beyond the prediction.
#include "chemistry/isotope_score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chemistry/isotope_pattern.h"
#include "chemistry/simulated_peaks.h"
#include "search/search_setup.h"

namespace {

using results::CompositionRow;
using results::MeasuredSpectrum;
using results::MzTolerance;
using results::PatternPeak;

// The catalogue's elements, in this order in every composition below.
const std::vector<search::ElementRow> kElements = {
    {"Carbon", 4, 12.0, 0, -1},        {"Hydrogen", 1, 1.00782504, 0, -1},
    {"Nitrogen", 3, 14.003074, 0, -1}, {"Oxygen", 2, 15.994915, 0, -1},
    {"Sulphur", 2, 31.972074, 0, 4},   {"Phosphorus", 3, 30.9737634, 0, 4},
    {"Chlorine", 1, 34.968849182, 0, 4}, {"Bromine", 1, 78.918334961, 0, 4},
};
// C, H, N, O, S, P, Cl, Br.
using Counts = std::vector<int>;

std::vector<CompositionRow> ion(const Counts& counts) {
    std::vector<CompositionRow> rows;
    for (std::size_t i = 0; i < kElements.size(); ++i)
        rows.push_back({kElements[i].name, kElements[i].valence, kElements[i].exactMass, counts[i]});
    return rows;
}

std::vector<search::ElementRow> firstElements(std::size_t n) { return {kElements.begin(), kElements.begin() + n}; }

results::SpectrumSimulation noisy(std::uint64_t seed) {
    results::SpectrumSimulation s;
    s.mzNoisePpm = 1.0;
    s.intensityNoise = 0.03;
    s.seed = seed;
    return s;
}

results::SpectrumSimulation exact() {
    results::SpectrumSimulation s;
    s.mzNoisePpm = 0.0;
    s.intensityNoise = 0.0;
    s.detectionLimit = 0.0;
    return s;
}

double monoisotopicPeak(const MeasuredSpectrum& spectrum, double mz) {
    double nearest = spectrum.peaks.front().mz;
    for (const auto& p : spectrum.peaks)
        if (std::fabs(p.mz - mz) < std::fabs(nearest - mz)) nearest = p.mz;
    return nearest;
}

results::IsotopeScore scoreOf(const MeasuredSpectrum& spectrum, const Counts& counts, int charge) {
    const double mz = results::CompositionMz(ion(counts), charge);
    return results::IsotopeScorer(spectrum, monoisotopicPeak(spectrum, mz), charge, {}).score(ion(counts));
}

std::string formulaOf(std::span<const int> counts) {
    static const char* const symbols[] = {"C", "H", "N", "O", "S", "P", "Cl", "Br"};
    std::string text;
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (counts[i] != 0) text += symbols[i] + (counts[i] == 1 ? "" : std::to_string(counts[i]));
    return text;
}

// Protonated ions, C H N O S P Cl Br.
const Counts kCaffeine = {8, 11, 4, 2, 0, 0, 0, 0};
const Counts kDiclofenac = {14, 12, 1, 2, 0, 0, 2, 0};
const Counts kBromazepam = {14, 11, 3, 1, 0, 0, 0, 1};
const Counts kLsd = {20, 26, 3, 1, 0, 0, 0, 0};

TEST(IsotopeScore, AMeasuredPatternEqualToTheTheoreticalScoresOne) {
    for (const Counts& c : {kCaffeine, kDiclofenac, kBromazepam}) {
        SCOPED_TRACE(formulaOf(c));
        const auto spectrum = results::SimulateSpectrum(ion(c), +1, exact());
        const auto score = scoreOf(spectrum, c, +1);
        EXPECT_NEAR(score.score, 1.0, 1e-12);
        EXPECT_EQ(score.matchedPeaks, static_cast<int>(results::TheoreticalPattern(ion(c), +1, {}).size()));
    }
}

TEST(IsotopeScore, TheTrueFormulaRanksFirstAmongCandidatesWithin2Ppm) {
    // Every CHNOPS-Cl-Br composition within 2 ppm of the measured peak is a
    // candidate; the mass cannot tell them apart, the pattern must.
    const struct Case {
        Counts truth;
        std::uint64_t seed;
    } cases[] = {
        {kLsd, 1}, {kLsd, 2}, {{17, 20, 1, 3, 0, 0, 0, 0}, 3},      // morphine
        {{21, 31, 0, 2, 0, 0, 0, 0}, 4},                           // THC
        {{16, 14, 2, 1, 0, 0, 1, 0}, 5},                           // diazepam
        {{16, 20, 3, 4, 1, 0, 0, 0}, 6},                           // ampicillin
        {{10, 17, 5, 13, 0, 3, 0, 0}, 7},                          // ATP
        {{33, 37, 2, 7, 0, 0, 0, 0}, 8},                           // a 572 u alkaloid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(formulaOf(c.truth) + " seed " + std::to_string(c.seed));
        const auto spectrum = results::SimulateSpectrum(ion(c.truth), +1, noisy(c.seed));
        search::SearchSettings settings;
        settings.mass = monoisotopicPeak(spectrum, results::CompositionMz(ion(c.truth), +1));
        settings.ppm = 2.0;
        settings.charge = +1;
        const search::SearchResult found = search::FindHits(kElements, settings);
        ASSERT_FALSE(found.problem) << found.problem->what;
        ASSERT_GE(found.hits.size(), 2u);
        const results::IsotopeScorer scorer(spectrum, settings.mass, +1, {});
        const search::Hit* best = nullptr;
        double bestScore = -1.0;
        bool truthFound = false;
        for (const search::Hit& h : found.hits) {
            const double score = scorer.score(ion(h.counts)).score;
            truthFound = truthFound || h.counts == c.truth;
            if (score > bestScore) {
                bestScore = score;
                best = &h;
            }
        }
        ASSERT_TRUE(truthFound);
        EXPECT_EQ(formulaOf(best->counts), formulaOf(c.truth)) << "among " << found.hits.size() << " candidates";
    }
}

TEST(IsotopeScore, ChlorineAndBromineAreToldFromChnoByTheirMPlus2) {
    for (const Counts& truth : {kDiclofenac, kBromazepam}) {
        SCOPED_TRACE(formulaOf(truth));
        const auto spectrum = results::SimulateSpectrum(ion(truth), +1, noisy(11));
        search::SearchSettings settings;
        settings.mass = monoisotopicPeak(spectrum, results::CompositionMz(ion(truth), +1));
        settings.ppm = 10.0;
        settings.charge = +1;
        const search::SearchResult chno = search::FindHits(firstElements(4), settings);
        ASSERT_FALSE(chno.hits.empty());
        const results::IsotopeScorer scorer(spectrum, settings.mass, +1, {});
        const double truthScore = scorer.score(ion(truth)).score;
        EXPECT_GT(truthScore, 0.01);
        for (const search::Hit& h : chno.hits) {
            Counts counts = h.counts;
            counts.resize(kElements.size(), 0);
            SCOPED_TRACE(formulaOf(counts));
            EXPECT_LT(scorer.score(ion(counts)).score, 1e-6 * truthScore);
        }
    }
}

// The spectrum with the peaks of one isotope step (1 for M+1) scaled.
MeasuredSpectrum withStepScaled(MeasuredSpectrum spectrum, double mono, int step, double factor) {
    for (auto& p : spectrum.peaks)
        if (std::lround(p.mz - mono) == step) p.intensity *= factor;
    return spectrum;
}

TEST(IsotopeScore, AWeakOrMissingMPlus1LowersTheScore) {
    const auto spectrum = results::SimulateSpectrum(ion(kLsd), +1, noisy(21));
    const double mono = monoisotopicPeak(spectrum, results::CompositionMz(ion(kLsd), +1));
    const auto full = scoreOf(spectrum, kLsd, +1);
    EXPECT_GT(full.score, 0.05);
    const auto halved = scoreOf(withStepScaled(spectrum, mono, 1, 0.5), kLsd, +1);
    const auto missing = scoreOf(withStepScaled(spectrum, mono, 1, 0.0), kLsd, +1);
    EXPECT_LT(halved.score, 0.1 * full.score);
    EXPECT_EQ(halved.matchedPeaks, full.matchedPeaks);
    EXPECT_LT(missing.score, 1e-3 * full.score);
    // Without M+1 the envelope ends at M: only the monoisotopic peak pairs.
    EXPECT_EQ(missing.matchedPeaks, 1);
}

TEST(IsotopeScore, AnUnexplainedPeakInTheEnvelopeLowersTheScore) {
    auto spectrum = results::SimulateSpectrum(ion(kCaffeine), +1, exact());
    const double mono = spectrum.peaks.front().mz;
    const double before = scoreOf(spectrum, kCaffeine, +1).score;
    // 10 % of the base peak at M+1, 0.0025 u from 15N and 0.004 u from 13C.
    spectrum.peaks.push_back({mono + 0.9995, 0.1e6});
    std::sort(spectrum.peaks.begin(), spectrum.peaks.end(), [](auto& a, auto& b) { return a.mz < b.mz; });
    EXPECT_LT(scoreOf(spectrum, kCaffeine, +1).score, 1e-3 * before);
}

TEST(IsotopeScore, PredictedPeaksBelowTheWeakestMeasuredOneAreNotMissed) {
    // The export kept only peaks of 1 % or more: the smaller predicted ones cost
    // nothing, however many there are.
    auto simulation = exact();
    simulation.detectionLimit = 0.01;
    const auto spectrum = results::SimulateSpectrum(ion(kBromazepam), +1, simulation);
    ASSERT_LT(spectrum.peaks.size(), results::TheoreticalPattern(ion(kBromazepam), +1, {}).size());
    EXPECT_NEAR(scoreOf(spectrum, kBromazepam, +1).score, 1.0, 1e-12);
}

TEST(IsotopeScore, ChargeTwoIsMatchedWithHalfSpacing) {
    Counts doublyProtonated = kLsd;
    doublyProtonated[1] += 1;
    const auto spectrum = results::SimulateSpectrum(ion(doublyProtonated), +2, noisy(31));
    const double mz = monoisotopicPeak(spectrum, results::CompositionMz(ion(doublyProtonated), +2));
    const auto envelope = results::MeasuredEnvelopeAt(spectrum, mz, +2, {});
    ASSERT_GE(envelope.peaks.size(), 3u);
    // The highest peak of the first step is 13C's, half a unit up.
    const auto highestOfStep1 = std::max_element(envelope.peaks.begin() + 1, envelope.peaks.end(), [&](auto& a, auto& b) {
        const bool aIn = a.mz - mz < 0.75, bIn = b.mz - mz < 0.75;
        return aIn != bIn ? bIn : a.intensity < b.intensity;
    });
    EXPECT_NEAR(highestOfStep1->mz - mz, 1.0033548 / 2, 0.0005);
    // Read as singly charged, the envelope skips the peak half a unit up.
    EXPECT_LT(results::MeasuredEnvelopeAt(spectrum, mz, +1, {}).peaks.size(), envelope.peaks.size());

    const auto score = results::IsotopeScorer(spectrum, mz, +2, {}).score(ion(doublyProtonated));
    EXPECT_GT(score.score, 0.05);
    EXPECT_EQ(score.matchedPeaks, static_cast<int>(envelope.peaks.size()));
}

TEST(IsotopeScore, NoPeakAtTheMeasuredMassOrNoPatternScoresZero) {
    const auto spectrum = results::SimulateSpectrum(ion(kCaffeine), +1, exact());
    const results::IsotopeScorer elsewhere(spectrum, 300.0, +1, {});
    EXPECT_TRUE(elsewhere.envelope().peaks.empty());
    EXPECT_EQ(elsewhere.score(ion(kCaffeine)).score, 0.0);
    EXPECT_EQ(elsewhere.score(ion(kCaffeine)).matchedPeaks, 0);

    const results::IsotopeScorer here(spectrum, spectrum.peaks.front().mz, +1, {});
    Counts impossible = kCaffeine;
    impossible[1] = -1;
    EXPECT_EQ(here.score(ion(impossible)).score, 0.0);
}

TEST(MergeUnresolved, FineStructureMergesAtTheInstrumentsTolerance) {
    // The M+1 of caffeine: 15N at 196.0847, 13C at 196.0910, 2H at 196.0939.
    const std::vector<PatternPeak> mPlus1 = {{196.08469, 1.46}, {196.09101, 8.72}, {196.09393, 0.13}};
    const struct Case {
        const char* what;
        MzTolerance tolerance;
        std::size_t peaks;
    } cases[] = {
        {"0.001 u resolves all three", {0.0, 0.001}, 3},
        {"0.004 u joins 2H to 13C", {0.0, 0.004}, 2},
        {"0.02 u shows one M+1", {0.0, 0.02}, 1},
        {"100 ppm (0.0196 u here) shows one M+1", {100.0, 0.0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto merged = results::MergeUnresolved(mPlus1, c.tolerance);
        ASSERT_EQ(merged.size(), c.peaks);
        double total = 0.0;
        for (const auto& p : merged) total += p.intensity;
        EXPECT_NEAR(total, 1.46 + 8.72 + 0.13, 1e-12);
    }
    const auto one = results::MergeUnresolved(mPlus1, {0.0, 0.02});
    EXPECT_NEAR(one[0].mz, (196.08469 * 1.46 + 196.09101 * 8.72 + 196.09393 * 0.13) / 10.31, 1e-9);
}

TEST(MzTolerance, ParsedFromPpmOrDaltons) {
    const struct Case {
        const char* text;
        bool ok;
        double ppm, da;
    } cases[] = {
        {"5ppm", true, 5, 0}, {"2.5 ppm", true, 2.5, 0}, {"0.002", true, 0, 0.002},
        {"0", false, 0, 0},   {"-1ppm", false, 0, 0},    {"ppm", false, 0, 0},
        {"5 Da", false, 0, 0}, {"", false, 0, 0},        {"inf", false, 0, 0},
        // Blanks around the value, as around every number.
        {" 5ppm ", true, 5, 0}, {"0.002 ", true, 0, 0.002}, {"5p pm", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = results::ParseMzTolerance(c.text);
        ASSERT_EQ(parsed.has_value(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(parsed->ppm, c.ppm);
        EXPECT_EQ(parsed->da, c.da);
    }
    // The default: 5 ppm above 200 m/z, 0.001 u below.
    EXPECT_DOUBLE_EQ(MzTolerance{}.at(1000.0), 0.005);
    EXPECT_DOUBLE_EQ(MzTolerance{}.at(100.0), 0.001);
}

}  // namespace
