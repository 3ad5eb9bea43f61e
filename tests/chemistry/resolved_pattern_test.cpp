// The fast pattern against the full fine structure merged alike: the same peaks
// wherever the instrument merges a step, the fine structure kept apart where it
// resolves it, and a refusal where it cannot serve.
#include "chemistry/resolved_pattern.h"

#include <gtest/gtest.h>
#include <IsoSpec++/isoSpec++.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <string>
#include <vector>

#include "chemistry/isotope_pattern.h"
#include "chemistry/isotope_score.h"
#include "search/enumeration.h"

namespace {

using results::CompositionRow;
using results::PatternPeak;

CompositionRow row(const char* name, double mass, int n) { return {name, 0, mass, n}; }
CompositionRow carbon(int n) { return row("Carbon", 12.0, n); }
CompositionRow hydrogen(int n) { return row("Hydrogen", 1.00782504, n); }
CompositionRow nitrogen(int n) { return row("Nitrogen", 14.003074, n); }
CompositionRow oxygen(int n) { return row("Oxygen", 15.994915, n); }
CompositionRow sulphur(int n) { return row("Sulphur", 31.972071, n); }
CompositionRow chlorine(int n) { return row("Chlorine", 34.968853, n); }
CompositionRow bromine(int n) { return row("Bromine", 78.918338, n); }

// Every isotopologue of the formula (IsoSpec's own, down to 1e-9 of the highest),
// its lightest at the rows' mass, merged at the width, heights relative to the
// monoisotopic peak, up to six steps above it.
std::vector<PatternPeak> fineStructureMerged(const char* formula, const std::vector<CompositionRow>& ion, int charge,
                                             double width) {
    IsoSpec::IsoThresholdGenerator generator(IsoSpec::Iso(formula), 1e-9, false);
    std::vector<std::pair<double, double>> isotopologues;
    while (generator.advanceToNextConfiguration()) isotopologues.push_back({generator.mass(), generator.prob()});
    std::sort(isotopologues.begin(), isotopologues.end());
    const double offset = results::CompositionMass(ion) - isotopologues.front().first;
    std::vector<PatternPeak> fine;
    for (const auto& [mass, probability] : isotopologues) fine.push_back({search::MassToCharge(mass + offset, charge), probability});
    const std::vector<PatternPeak> merged = results::MergeUnresolved(fine, results::MzTolerance{0.0, width});
    const double monoMz = results::CompositionMz(ion, charge);
    std::vector<PatternPeak> out;
    double mono = 0.0;
    for (const PatternPeak& p : merged)
        if (std::fabs(p.mz - monoMz) < 1e-6) mono = p.intensity;
    for (const PatternPeak& p : merged)
        if (p.mz > monoMz - 0.5 && p.mz < monoMz + 6.5 / std::abs(charge)) out.push_back({p.mz, p.intensity / mono});
    return out;
}

void expectSamePeaks(const std::vector<PatternPeak>& fast, const std::vector<PatternPeak>& full, double above) {
    std::vector<PatternPeak> kept;
    for (const PatternPeak& p : full)
        if (p.intensity >= above) kept.push_back(p);
    ASSERT_EQ(fast.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE("peak " + std::to_string(i));
        EXPECT_NEAR(fast[i].mz, kept[i].mz, 2e-5);
        EXPECT_NEAR(fast[i].intensity, kept[i].intensity, 1e-4 * kept[i].intensity + 1e-7);
    }
}

TEST(ResolvedPattern, EqualsTheMergedFineStructure) {
    // A QTOF's width merges each step; an FT-ICR's keeps 15N apart from 13C and
    // 34S from 13C2. Heights of the kept peaks and their places agree either way.
    struct Case {
        const char* name;
        const char* formula;
        std::vector<CompositionRow> ion;
        int charge;
        double width;
    } const cases[] = {
        {"caffeine [M+H]+ at a QTOF's width", "C8H11N4O2", {carbon(8), hydrogen(11), nitrogen(4), oxygen(2)}, +1, 0.0065},
        {"a dichloro compound, [M-H]-", "C12H7Cl2N1O2", {carbon(12), hydrogen(7), chlorine(2), nitrogen(1), oxygen(2)}, -1,
         0.02},
        {"tribromo, doubly charged", "C20H20Br3N2O4", {carbon(20), hydrogen(20), bromine(3), nitrogen(2), oxygen(4)}, +2,
         0.02},
        {"a large peptide-like ion", "C90H140N24O30S2",
         {carbon(90), hydrogen(140), nitrogen(24), oxygen(30), sulphur(2)}, +1, 0.07},
        {"a thioether at an FT-ICR's width", "C10H15N2O2S1",
         {carbon(10), hydrogen(15), nitrogen(2), oxygen(2), sulphur(1)}, +1, 0.0008},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double threshold = 1e-3;
        chemistry::ResolvedPatternMaker maker;
        std::vector<PatternPeak> fast;
        ASSERT_TRUE(maker.make(c.ion, c.charge, c.width, threshold, fast));
        const std::vector<PatternPeak> full = fineStructureMerged(c.formula, c.ion, c.charge, c.width);
        double highest = 0.0;
        for (const PatternPeak& p : full) highest = std::max(highest, p.intensity);
        expectSamePeaks(fast, full, threshold * highest);
        // The same maker again, its distributions kept, gives the same peaks.
        std::vector<PatternPeak> again;
        ASSERT_TRUE(maker.make(c.ion, c.charge, c.width, threshold, again));
        expectSamePeaks(again, full, threshold * highest);
    }
}

TEST(ResolvedPattern, KeepsApartWhatTheInstrumentResolves) {
    // C10H15N2O2S+: at 0.0008 u the M+1 shows 15N, 33S and 13C apart (0.0063 u
    // between 15N and 13C); at 0.01 u one peak.
    const std::vector<CompositionRow> ion = {carbon(10), hydrogen(15), nitrogen(2), oxygen(2), sulphur(1)};
    const double monoMz = results::CompositionMz(ion, 1);
    const auto peaksOfStepOne = [&](double width) {
        chemistry::ResolvedPatternMaker maker;
        std::vector<PatternPeak> peaks;
        EXPECT_TRUE(maker.make(ion, 1, width, 1e-3, peaks));
        int n = 0;
        for (const PatternPeak& p : peaks) n += std::fabs(p.mz - monoMz - 1.0) < 0.05;
        return n;
    };
    EXPECT_GE(peaksOfStepOne(0.0008), 3);
    EXPECT_EQ(peaksOfStepOne(0.01), 1);
}

TEST(ResolvedPattern, ServesOnlyWhereItIsExact) {
    struct Case {
        const char* name;
        std::vector<CompositionRow> ion;
        bool served;
        std::size_t peaks;
    } const cases[] = {
        {"no atoms: no pattern", {carbon(0), hydrogen(0)}, true, 0},
        {"a user's own row: one peak at its mass", {row("Linker", 100.0, 2)}, true, 1},
        {"phosphorus alone: one isotope, one peak", {row("Phosphorus", 30.973762, 3)}, true, 1},
        {"a negative count", {carbon(5), hydrogen(-1)}, false, 0},
        {"iron: 54Fe lies below the 56Fe its mass stands for", {carbon(34), hydrogen(32), row("Iron", 55.934942, 1)}, false, 0},
        {"a mass that is no number", {row("Carbon", NAN, 2)}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chemistry::ResolvedPatternMaker maker;
        std::vector<PatternPeak> peaks;
        EXPECT_EQ(maker.make(c.ion, 1, 0.005, 1e-3, peaks), c.served);
        if (c.served) {
            EXPECT_EQ(peaks.size(), c.peaks);
            if (!peaks.empty()) {
                EXPECT_NEAR(peaks[0].mz, results::CompositionMz(c.ion, 1), 1e-9);
            }
        }
    }
}

}  // namespace
