#include "fragments/candidate_trees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "fragment_test_ions.h"
#include "fragments/shared_subformulas.h"
#include "fragments/subformulas.h"
#include "search/search_setup.h"

namespace {

using fragment_tests::IonMz;
using fragment_tests::Rows;

// Priors of the tests' own with common losses and bins, so that every term of
// a tree, and the bounds that spare loss terms, have something to weigh.
fragments::FragmentPriors testPriors() {
    std::istringstream text(
        "setting fragment_ppm 10\nsetting fragment_absolute 0.002\nsetting mass_sigma_ppm 3\nsetting max_peaks 40\n"
        "loss H2O 1.5\nloss CO2 2.5\nloss HCl 3\nloss CH4 0.5\nloss Br -1\nloss C2H2 -0.3\n"
        "bin loss_mass 0 0.4\nbin loss_mass 30 -0.2\nbin loss_mass 100 -0.9\n"
        "bin loss_rdbe -1 -0.5\nbin loss_rdbe 0 0.2\nbin loss_rdbe 2 0.3\n"
        "bin fragment_rdbe -0.5 -0.4\nbin fragment_rdbe 2 0.3\nbin fragment_rdbe 8 -0.2\n"
        "bin fragment_hetero 0 0.5\nbin fragment_hetero 0.5 -0.5\nbin fragment_radical 0 0.1\n"
        "bin fragment_radical 1 -0.6\nbin intensity 0 0.5\nbin intensity 0.1 1.5\n");
    return fragments::ReadFragmentPriors(text, "test priors");
}

// The rows every candidate is written over, and the candidates of one
// precursor: every composition the engine finds within 10 ppm of the true
// ion's m/z, and a few of other counts the shared search has to serve alike.
const std::vector<results::CompositionRow> kLayout = Rows("CHClNOS");

std::vector<int> countsOf(const std::string& formula) {
    const auto rows = Rows(formula);
    std::vector<int> counts(kLayout.size(), 0);
    for (const auto& row : rows)
        for (std::size_t i = 0; i < kLayout.size(); ++i)
            if (kLayout[i].name == row.name) counts[i] = row.count;
    return counts;
}

std::vector<int> candidates(const std::string& truth, int charge, const std::vector<std::vector<int>>& more) {
    std::vector<search::ElementRow> rows;
    const std::vector<int> most = countsOf("C30H50Cl2N6O8S2");
    for (std::size_t i = 0; i < kLayout.size(); ++i)
        rows.push_back({kLayout[i].name, kLayout[i].valence, kLayout[i].exactMass, 0, most[i]});
    search::SearchSettings settings;
    settings.mass = IonMz(truth, charge);
    settings.ppm = 10;
    settings.charge = charge;
    settings.acceptance.maxDbe = std::numeric_limits<double>::infinity();
    settings.acceptance.showAll = true;
    std::vector<int> counts;
    for (const search::Hit& hit : search::FindHits(rows, settings).hits) counts.insert(counts.end(), hit.counts.begin(), hit.counts.end());
    for (const auto& c : more) counts.insert(counts.end(), c.begin(), c.end());
    return counts;
}

// C3N2O less a hydrogen it does not have.
std::vector<int> lackingHydrogen() {
    std::vector<int> counts = countsOf("C3N2O");
    const std::vector<int> hydrogen = countsOf("H");
    for (std::size_t i = 0; i < counts.size(); ++i) counts[i] -= hydrogen[i];
    return counts;
}

void expectSameTree(const fragments::FragmentTree& a, const fragments::FragmentTree& b) {
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.explainedPeaks, b.explainedPeaks);
    EXPECT_EQ(a.explainedIntensity, b.explainedIntensity);
    EXPECT_EQ(a.fragmentIntensity, b.fragmentIntensity);
    EXPECT_EQ(a.peaksAbovePrecursor, b.peaksAbovePrecursor);
    EXPECT_EQ(a.calibrationPpm, b.calibrationPpm);
    EXPECT_EQ(a.fragmentPeaks, b.fragmentPeaks);
    ASSERT_EQ(a.nodes.size(), b.nodes.size());
    for (std::size_t i = 0; i < a.nodes.size(); ++i) {
        SCOPED_TRACE(i);
        const auto &x = a.nodes[i], &y = b.nodes[i];
        EXPECT_EQ(x.fragment.counts, y.fragment.counts);
        EXPECT_EQ(x.fragment.charge, y.fragment.charge);
        EXPECT_EQ(x.fragment.mz, y.fragment.mz);
        EXPECT_EQ(x.fragment.errorPpm, y.fragment.errorPpm);
        EXPECT_EQ(x.fragment.rdbe, y.fragment.rdbe);
        EXPECT_EQ(std::tie(x.peak, x.parent), std::tie(y.peak, y.parent));
        EXPECT_EQ(std::tie(x.massTerm, x.lossTerm, x.fragmentTerm, x.intensityTerm),
                  std::tie(y.massTerm, y.lossTerm, y.fragmentTerm, y.intensityTerm));
    }
}

std::vector<results::MeasuredPeak> shifted(const std::vector<std::pair<std::string, int>>& ions, double ppm,
                                           const std::vector<results::MeasuredPeak>& noise) {
    std::vector<results::MeasuredPeak> peaks;
    double intensity = 100;
    for (const auto& [formula, z] : ions) {
        peaks.push_back({IonMz(formula, z) * (1 + ppm * 1e-6), intensity});
        intensity *= 0.7;
    }
    peaks.insert(peaks.end(), noise.begin(), noise.end());
    return peaks;
}

TEST(CandidateTrees, EachCandidatesTreeIsTheOneItsOwnSearchGives) {
    // The cases differ in what the shared search must get right for each
    // candidate: its own calibration (the precursor peak off by some ppm), a
    // lightest row of its own (no hydrogen), a count below 0 (an adduct that
    // takes away atoms the molecule lacks), fragments of two charges, peaks
    // above the precursor, noise and a missing precursor peak.
    struct Case {
        const char* what;
        std::string truth;
        int charge;
        std::vector<std::pair<std::string, int>> ions;  // the first is the precursor's
        double ppm;
        std::vector<results::MeasuredPeak> noise;
    };
    const std::vector<std::pair<std::string, int>> fragmentsOfTruth = {
        {"C12H14ClN2O3S", 1}, {"C12H12ClN2O2S", 1}, {"C11H12ClN2OS", 1}, {"C11H11N2OS", 1},
        {"C8H7ClN", 1},       {"C6H5", 1},          {"C7H7O", 1}};
    std::vector<std::pair<std::string, int>> noPrecursor(fragmentsOfTruth.begin() + 1, fragmentsOfTruth.end());
    const Case cases[] = {
        {"a calibrated spectrum with noise", "C12H14ClN2O3S", 1, fragmentsOfTruth, 3.5,
         {{150.5123, 20}, {201.0011, 5}, {400.0, 30}}},
        {"a spectrum off the other way", "C12H14ClN2O3S", 1, fragmentsOfTruth, -4.0, {}},
        {"no precursor peak", "C12H14ClN2O3S", 1, noPrecursor, 2.0, {{99.9876, 3}}},
        {"a doubly charged precursor", "C20H24N6O2S", 2,
         {{"C20H24N6O2S", 2}, {"C10H11N3OS", 1}, {"C18H20N5O2S", 2}, {"C9H10N3", 1}, {"C18H18N5OS", 2}}, 1.5, {}},
    };
    const std::vector<std::vector<int>> others = {countsOf("C14ClN4O2S"), countsOf("C10H9N3O5"), lackingHydrogen(),
                                                  countsOf("C6H5")};
    for (const auto& priors : {testPriors(), fragments::DefaultFragmentPriors()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const std::vector<int> counts = candidates(c.truth, c.charge, others);
            const std::size_t n = counts.size() / kLayout.size();
            ASSERT_GT(n, 20u);  // a precursor of many candidates
            const auto peaks = shifted(c.ions, c.ppm, c.noise);
            const auto trees = fragments::BuildFragmentTrees(kLayout, c.charge, counts, peaks, priors);
            ASSERT_EQ(trees.size(), n);
            int best = 0;
            for (std::size_t i = 0; i < n; ++i) {
                SCOPED_TRACE(i);
                std::vector<results::CompositionRow> ion = kLayout;
                for (std::size_t r = 0; r < ion.size(); ++r) ion[r].count = counts[i * kLayout.size() + r];
                const auto own = fragments::BuildFragmentTree(fragments::SubformulaFinder(ion, c.charge), peaks, priors);
                expectSameTree(trees[i], own);
                best = std::max(best, own.explainedPeaks);
            }
            EXPECT_GE(best, 4);  // the trees are no trivial ones
        }
    }
}

TEST(CandidateTrees, ACandidateTakesFromTheSharedListWhatItsOwnSearchFinds) {
    // Every subformula, with its m/z and error as the engine gives them, for
    // windows anywhere inside the shared one.
    const std::vector<int> counts = candidates("C12H14ClN2O3S", 1, {countsOf("C14ClN4O2S"), lackingHydrogen()});
    const std::size_t n = counts.size() / kLayout.size();
    std::vector<int> most(kLayout.size(), 0);
    for (std::size_t i = 0; i < counts.size(); ++i) most[i % kLayout.size()] = std::max(most[i % kLayout.size()], counts[i]);
    const auto order = fragments::SearchOrder(kLayout, most);
    ASSERT_TRUE(order);
    const fragments::TreeFeatures features(kLayout);
    const auto priors = testPriors();
    const double centre = IonMz("C11H12ClN2OS", 1);
    const fragments::SharedSubformulas shared(kLayout, most, 1, centre * (1 - 200e-6), centre * (1 + 200e-6), features,
                                              priors);
    ASSERT_TRUE(shared.ok());

    struct Everything final : fragments::SubformulaTaker {
        std::vector<std::tuple<std::vector<int>, double, double, double>> found;
        void take(const fragments::SubformulaView& s) override {
            found.emplace_back(std::vector<int>(s.counts.begin(), s.counts.end()), s.mz, s.errorPpm, s.rdbe);
        }
        bool mayWin(double, double) const override { return true; }
    };
    std::size_t seen = 0;
    for (std::size_t c = 0; c < n; ++c) {
        const std::span<const int> own(counts.data() + c * kLayout.size(), kLayout.size());
        std::vector<results::CompositionRow> ion = kLayout;
        for (std::size_t r = 0; r < ion.size(); ++r) ion[r].count = own[r];
        const fragments::SubformulaFinder finder(ion, 1);
        const fragments::CandidateSearch search(kLayout, own, *order);
        for (const double ppm : {-120.0, 0.0, 95.0}) {
            const double mz = centre * (1 + ppm * 1e-6);
            Everything taker;
            shared.find(search, mz, 60, taker);
            std::sort(taker.found.begin(), taker.found.end());
            std::vector<std::tuple<std::vector<int>, double, double, double>> expected;
            for (const auto& s : finder.find(mz, 60)) expected.emplace_back(s.counts, s.mz, s.errorPpm, s.rdbe);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(taker.found, expected) << "candidate " << c << " at " << ppm << " ppm";
            seen += expected.size();
        }
    }
    EXPECT_GT(seen, 50u);
}

TEST(CandidateTrees, ALossNeverAddsMoreThanItsBound) {
    // Every loss of up to a few atoms of each row, common ones among them: the
    // bound by mass holds for each, and without a symbol for every row only the
    // bound of all losses is left.
    const auto priors = testPriors();
    struct Case {
        const char* what;
        std::vector<results::CompositionRow> rows;
        bool byMass;
    };
    std::vector<results::CompositionRow> named = Rows("CHClO");
    named.push_back({"Xenobium", 2, 77.5, 0});
    const Case cases[] = {{"rows of symbols", Rows("CHClNO"), true}, {"a row of a name of its own", named, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fragments::TreeFeatures features(c.rows);
        const fragments::LossBounds bounds(features, priors);
        std::vector<int> loss(c.rows.size(), 0);
        bool tight = false;
        for (;;) {
            const double term = features.lossTerm(loss, priors);
            const double most = bounds.mostAt(features.mass(loss));
            EXPECT_LE(term, most) << features.formula(loss);
            EXPECT_LE(most, bounds.most());
            tight = tight || most < bounds.most();
            std::size_t i = 0;
            while (i < loss.size() && ++loss[i] > 4) loss[i++] = 0;
            if (i == loss.size()) break;
        }
        EXPECT_EQ(tight, c.byMass);
    }
}

}  // namespace
