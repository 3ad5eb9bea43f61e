#include "chemistry/isotope_pattern.h"

#include "search/enumeration.h"

#include <gtest/gtest.h>
#include <IsoSpec++/isoSpec++.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

using results::CompositionRow;
using results::IsotopePeak;

// Catalogue masses, as the periodic-table buttons enter them.
CompositionRow carbon(int n) { return {"Carbon", 4, 12.0, n}; }
CompositionRow hydrogen(int n) { return {"Hydrogen", 1, 1.00782504, n}; }
CompositionRow nitrogen(int n) { return {"Nitrogen", 3, 14.003074, n}; }
CompositionRow oxygen(int n) { return {"Oxygen", 2, 15.994915, n}; }

std::vector<CompositionRow> caffeineWith(int hydrogens) {
    return {carbon(8), hydrogen(hydrogens), nitrogen(4), oxygen(2)};
}

// Mass differences between isotopes (IUPAC isotope masses).
constexpr double k13C = 13.0033548352 - 12.0;
constexpr double k15N = 15.0001088994 - 14.0030740042;
constexpr double k2H = 2.0141017782 - 1.0078250323;
constexpr double k17O = 16.9991317576 - 15.9949146202;

const IsotopePeak* peakAt(const std::vector<IsotopePeak>& peaks, double mass) {
    const auto it = std::find_if(peaks.begin(), peaks.end(),
                                 [mass](const IsotopePeak& p) { return std::fabs(p.mass - mass) < 1e-6; });
    return it == peaks.end() ? nullptr : &*it;
}

TEST(CompositionMzAndDbe, MatchTheSearchForEachCharge) {
    // The caffeine ions the search finds with the catalogue's C, H, N, O.
    struct Case {
        int hydrogens;
        int charge;
        double mz;
    } const cases[] = {
        {10, 0, 194.080376},   // the neutral mass itself
        {11, +1, 195.087653},  // one electron removed
        {12, +2, 98.047465},   // m/z, not the mass
        {9, -1, 193.073100},   // one electron added, divided by |z| as for positive ions
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("charge " + std::to_string(c.charge));
        const auto rows = caffeineWith(c.hydrogens);
        EXPECT_NEAR(results::CompositionMz(rows, c.charge), c.mz, 5e-7);
        EXPECT_DOUBLE_EQ(results::CompositionDbe(rows, c.charge), 6.0);
    }
}

TEST(CompositionMzAndDbe, DbeHalvesAndKeepsTheChargeTerm) {
    const std::vector<CompositionRow> ch5 = {carbon(1), hydrogen(5)};
    EXPECT_DOUBLE_EQ(results::CompositionDbe(ch5, 0), -0.5);
    EXPECT_DOUBLE_EQ(results::CompositionDbe(ch5, +1), 0.0);
    EXPECT_DOUBLE_EQ(results::CompositionDbe(ch5, -3), -2.0);
    // Valences and counts at the ends of an int (a hostile element file): no
    // overflow, in the terms or in their sum.
    const CompositionRow lowest{"Low", INT_MIN, 1.0, INT_MAX};
    const std::vector<CompositionRow> extreme = {lowest, lowest, lowest, {"High", INT_MAX, 1.0, INT_MAX}};
    const double term = static_cast<double>(INT_MAX) * (static_cast<double>(INT_MIN) - 2.0);
    const double other = static_cast<double>(INT_MAX) * (static_cast<double>(INT_MAX) - 2.0);
    EXPECT_DOUBLE_EQ(results::CompositionDbe(extreme, 0), search::DoubleBondEquivalent(3 * term + other, 0));
    EXPECT_DOUBLE_EQ(results::CompositionDbe({{lowest}}, 1), search::DoubleBondEquivalent(term, 1));
}

class CaffeineProtonated : public ::testing::Test {
protected:
    const std::vector<CompositionRow> rows = caffeineWith(11);
    const std::vector<IsotopePeak> peaks = results::IsotopePattern(rows, +1);
    const double mono = results::CompositionMass(rows);
};

TEST_F(CaffeineProtonated, RowsAreIsoSpecsIsotopologuesAnchoredAtOurMonoisotopicMass) {
    IsoSpec::Iso iso("C8H11N4O2");
    const double isoMono = iso.getMonoisotopicPeakMass();
    IsoSpec::IsoThresholdGenerator generator(std::move(iso), 0.001, false);
    struct Ref {
        double mass, prob;
    };
    std::vector<Ref> ref;
    while (generator.advanceToNextConfiguration()) ref.push_back({generator.mass(), generator.prob()});
    const double top = std::max_element(ref.begin(), ref.end(), [](auto& a, auto& b) { return a.prob < b.prob; })->prob;
    std::sort(ref.begin(), ref.end(), [](auto& a, auto& b) { return a.mass < b.mass; });

    ASSERT_EQ(peaks.size(), ref.size());
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        SCOPED_TRACE("peak " + std::to_string(i) + " " + peaks[i].label);
        EXPECT_NEAR(peaks[i].mass - mono, ref[i].mass - isoMono, 1e-9);
        EXPECT_NEAR(peaks[i].abundance, 100.0 * ref[i].prob / top, 1e-9);
        EXPECT_NEAR(peaks[i].mz, search::MassToCharge(peaks[i].mass, +1), 1e-12);
    }
}

TEST_F(CaffeineProtonated, KnownRelativeAbundances) {
    ASSERT_GE(peaks.size(), 5u);
    EXPECT_EQ(peaks.front().label, "M+0  100.00 %");
    EXPECT_NEAR(peaks.front().mz, 195.087653, 5e-7);

    double mPlus1 = 0.0;
    for (const auto& p : peaks)
        if (p.nominalOffset == 1) mPlus1 += p.abundance;
    EXPECT_GT(mPlus1, 10.0);
    EXPECT_LT(mPlus1, 10.5);

    const IsotopePeak* c13 = peakAt(peaks, mono + k13C);
    ASSERT_NE(c13, nullptr);
    EXPECT_NEAR(c13->abundance, 8.72, 0.05);  // 8 carbons at about 1.07 % 13C
    EXPECT_EQ(c13->label, "M+1  8.72 %");
    const IsotopePeak* n15 = peakAt(peaks, mono + k15N);
    ASSERT_NE(n15, nullptr);
    EXPECT_NEAR(n15->abundance, 1.46, 0.03);  // 4 nitrogens at about 0.364 % 15N
}

TEST_F(CaffeineProtonated, AscendingMzAndNothingBelowATenthOfAPercent) {
    EXPECT_TRUE(std::is_sorted(peaks.begin(), peaks.end(),
                               [](const IsotopePeak& a, const IsotopePeak& b) { return a.mz < b.mz; }));
    for (const auto& p : peaks) {
        SCOPED_TRACE(p.label);
        EXPECT_GE(p.abundance, 0.1);
    }
    // 11 deuterium sites give about 0.13 %: kept. 2 oxygen-17 sites give about
    // 0.076 %: dropped.
    EXPECT_NE(peakAt(peaks, mono + k2H), nullptr);
    EXPECT_EQ(peakAt(peaks, mono + k17O), nullptr);
    // M+2 is there (two 13C, one 18O), labelled by whole mass units.
    EXPECT_TRUE(std::any_of(peaks.begin(), peaks.end(), [](const IsotopePeak& p) { return p.nominalOffset == 2; }));
}

TEST_F(CaffeineProtonated, EachPeakNamesTheHeavyIsotopesItHolds) {
    const double k18O = 17.9991596124 - 15.9949146202;
    struct Case {
        double mass;
        const char* isotopologue;
    } const cases[] = {
        {mono, ""},
        {mono + k15N, "15N1"},
        {mono + k13C, "13C1"},
        {mono + k2H, "2H1"},
        {mono + 2 * k13C, "13C2"},
        {mono + k13C + k15N, "13C1 15N1"},  // Hill order: carbon before nitrogen
        {mono + k18O, "18O1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.isotopologue);
        const IsotopePeak* peak = peakAt(peaks, c.mass);
        ASSERT_NE(peak, nullptr);
        EXPECT_EQ(peak->isotopologue, c.isotopologue);
    }
}

TEST(IsotopePattern, IsotopologuesAreNamedAgainstTheIsotopesTheRowsStandFor) {
    // Chlorine's 37Cl two units up; palladium's catalogue isotope is 108Pd, so the
    // lighter 106Pd is named, and 108Pd is not.
    const auto chloride = results::IsotopePattern(std::vector<CompositionRow>{{"Sodium", 1, 22.989769, 1}, {"Chlorine", 1, 34.968853, 1}}, 0);
    ASSERT_EQ(chloride.size(), 2u);
    EXPECT_EQ(chloride[0].isotopologue, "");
    EXPECT_EQ(chloride[1].isotopologue, "37Cl1");
    EXPECT_EQ(chloride[1].nominalOffset, 2);
    const auto palladium = results::IsotopePattern(std::vector<CompositionRow>{{"Palladium", 2, 107.903892517, 1}}, 0);
    const IsotopePeak* mono = peakAt(palladium, 107.903892517);
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->isotopologue, "");
    const auto pd106 = std::find_if(palladium.begin(), palladium.end(), [](const IsotopePeak& p) { return p.nominalOffset == -2; });
    ASSERT_NE(pd106, palladium.end());
    EXPECT_EQ(pd106->isotopologue, "106Pd1");
}

TEST(IsotopePattern, ChargeScalesMzButNotTheNominalOffset) {
    for (int charge : {0, +1, +2, -1, -3}) {
        SCOPED_TRACE("charge " + std::to_string(charge));
        const std::vector<CompositionRow> rows = {carbon(6), hydrogen(6)};
        const auto peaks = results::IsotopePattern(rows, charge);
        ASSERT_GE(peaks.size(), 2u);
        EXPECT_NEAR(peaks[0].mz, results::CompositionMz(rows, charge), 1e-9);
        EXPECT_EQ(peaks[1].nominalOffset, 1);
        const double q = charge == 0 ? 1.0 : std::abs(charge);
        EXPECT_NEAR(peaks[1].mz - peaks[0].mz, k13C / q, 1e-7);
    }
}

TEST(IsotopePattern, NamesWithoutNaturalIsotopesAreMonoisotopicAtTheirOwnMass) {
    struct Case {
        const char* what;
        std::vector<CompositionRow> rows;
        std::vector<std::string> labels;
        std::vector<double> masses;
    } const cases[] = {
        {"a user-defined element beside carbon",
         {carbon(1), {"Xq", 2, 100.0, 1}},
         {"M+0  100.00 %", "M+1  1.09 %"},
         {112.0, 112.0 + k13C}},
        {"13C left unfolded is not carbon: no 13C satellite of its own",
         {{"13C", 4, 13.003350258, 2}, hydrogen(4)},
         {"M+0  100.00 %"},
         {2 * 13.003350258 + 4 * 1.00782504}},
        {"an element without stable isotopes (technetium)",
         {{"Technetium", 4, 98.906196594, 1}},
         {"M+0  100.00 %"},
         {98.906196594}},
        {"names are exact: \"carbon\" is a user's name",
         {{"carbon", 4, 12.0, 3}},
         {"M+0  100.00 %"},
         {36.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto peaks = results::IsotopePattern(c.rows, 0);
        ASSERT_EQ(peaks.size(), c.labels.size());
        for (std::size_t i = 0; i < peaks.size(); ++i) {
            EXPECT_EQ(peaks[i].label, c.labels[i]);
            EXPECT_NEAR(peaks[i].mass, c.masses[i], 1e-9);
        }
    }
}

TEST(IsotopePattern, MonoisotopicIsTheCatalogueIsotopeEvenWhenAnotherIsMoreAbundant) {
    // The catalogue's palladium is 108Pd; 106Pd is slightly more abundant.
    const std::vector<CompositionRow> rows = {{"Palladium", 2, 107.903892517, 1}};
    const auto peaks = results::IsotopePattern(rows, 0);
    const IsotopePeak* mono = peakAt(peaks, 107.903892517);
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->nominalOffset, 0);
    EXPECT_NEAR(mono->abundance, 96.8, 0.1);
    const auto top = std::find_if(peaks.begin(), peaks.end(), [](const IsotopePeak& p) { return p.abundance == 100.0; });
    ASSERT_NE(top, peaks.end());
    EXPECT_EQ(top->label, "M-2  100.00 %");
}

TEST(IsotopePattern, EmptyAndImpossibleCompositions) {
    EXPECT_TRUE(results::IsotopePattern(std::vector<CompositionRow>{carbon(0), hydrogen(0)}, 1).empty());
    EXPECT_TRUE(results::IsotopePattern(std::vector<CompositionRow>{}, 0).empty());

    try {
        results::IsotopePattern(std::vector<CompositionRow>{carbon(3), hydrogen(-2)}, 0);
        FAIL() << "a negative count was accepted";
    } catch (const refusal::Refusal& e) {
        EXPECT_NE(e.what.find("\"Hydrogen\" has a negative count (-2)"), std::string::npos) << e.what;
        EXPECT_EQ(e.where, "Hydrogen");
    }
    EXPECT_THROW(results::IsotopePattern(std::vector<CompositionRow>{{"Xq", 2, INFINITY, 1}}, 0),
                 refusal::Refusal);
}

}  // namespace

namespace {

TEST(IsotopePatternPoints, TheSamePeaksAsThePatternWithoutTheirNames) {
    const std::vector<std::vector<CompositionRow>> compositions = {
        caffeineWith(11),
        {carbon(14), hydrogen(12), nitrogen(1), oxygen(2), {"Chlorine", 1, 34.968849182, 2}},
        {{"Palladium", 2, 107.903892517, 1}, carbon(2)},
        {{"13C", 4, 13.003350258, 2}, hydrogen(4)},
    };
    for (const auto& rows : compositions) {
        for (int charge : {0, +2}) {
            const auto peaks = results::IsotopePattern(rows, charge);
            const auto points = results::IsotopePatternPoints(rows, charge);
            ASSERT_EQ(points.size(), peaks.size());
            for (std::size_t i = 0; i < peaks.size(); ++i) {
                SCOPED_TRACE(peaks[i].label);
                EXPECT_EQ(points[i].mz, peaks[i].mz);
                EXPECT_EQ(points[i].abundance, peaks[i].abundance);
            }
        }
    }
}

}  // namespace
