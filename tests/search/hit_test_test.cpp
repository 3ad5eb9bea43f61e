// The test of one composition (the fill count solved from the rest of the mass,
// the DBE, the window), on compositions set by hand where a shortcut in its
// arithmetic would give other bits than the plain formulas: both walks share it,
// so comparing them cannot catch such a fault.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "search/enumeration.h"

namespace {

struct Level {
    int valence;
    double exactMass;
    int count;  // ignored for the fill element, which the test solves
};

struct Reported {
    double dbe;
    double formulaMass;
    int fillCount;
};

// OUTOfSum on one composition: the fill element S[0] (bounds 0..1000) and the
// other levels at their counts, at neutral charge, every DBE shown.
std::optional<Reported> judge(const std::vector<Level>& levels, double M, double ppm) {
    std::vector<SearchElement> S(levels.size());
    std::vector<ElementBound> B(levels.size());
    double partial = 0.0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        S[i] = SearchElement{{}, levels[i].valence, levels[i].exactMass, i == 0 ? 0 : levels[i].count,
                             static_cast<int>(i) + 1};
        B[i] = ElementBound{levels[i].exactMass, 0, i == 0 ? 1000 : INT_MAX, 0};
        if (i > 0) partial += S[i].exactMass * S[i].count;
    }
    std::vector<int> rowCounts(levels.size());
    std::optional<Reported> reported;
    const search::Enumeration e{S.data(), B.data(), static_cast<int>(levels.size()), M, ppm,
                                search::AcceptanceSettings{HUGE_VAL, false, true},
                                [&](const search::HitView& hit) { reported = Reported{hit.dbe, hit.formulaMass, hit.counts[0]}; },
                                rowCounts, nullptr};
    OUTOfSum(e, 0, partial);
    return reported;
}

TEST(HitTest, GivesThePlainFormulasBitsAtTheirEdges) {
    // A count of INT_MAX at a valence of INT_MAX: a term near 2^62, which a double
    // holds only rounded, so the DBE is the sum of the rounded terms.
    const double hugeTerm = static_cast<double>(std::int64_t{INT_MAX} * (std::int64_t{INT_MAX} - 2));
    const struct Case {
        const char* what;
        std::vector<Level> levels;
        double M;
        Reported expected;
    } cases[] = {
        // 0.6 / 0.1 is just below 6, 0.6 * (1 / 0.1) is 6: the fill count is 5 and
        // then one more, 0.5 + 0.1 (0.6), not 6 * 0.1 (0.6000000000000001).
        {"quotient just below a whole number", {{2, 0.1, 0}, {2, 0.0, 0}}, 0.6, {1.0, 0.5 + 0.1, 6}},
        {"terms a double rounds", {{2, 1.0, 0}, {INT_MAX, 0.0, INT_MAX}, {256, 0.0, 1}}, 5.0,
         {(2.0 + (hugeTerm + 254.0)) / 2.0, 5.0, 5}},
        {"ordinary terms", {{4, 12.0, 0}, {1, 1.00782504, 4}}, 12.0 + 1.00782504 * 4, {0.0, 12.0 + 1.00782504 * 4, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Reported> got = judge(c.levels, c.M, 1.0);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got->formulaMass), std::bit_cast<std::uint64_t>(c.expected.formulaMass));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got->dbe), std::bit_cast<std::uint64_t>(c.expected.dbe));
        EXPECT_EQ(got->fillCount, c.expected.fillCount);
    }
}

}  // namespace
