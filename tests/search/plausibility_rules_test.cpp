// The plausibility rules: the paper's numbers row by row, and compositions worked
// by hand that fail one rule each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/plausibility_rules.h"

namespace {

using search::ElementRow;

using search::RulesMode;

TEST(GoldenRuleNumbers, AreThePapersTables) {
    const search::GoldenRuleNumbers& numbers = search::GoldenRuleTable();

    // Table 1 of Kind and Fiehn (2007): the largest element counts of the DNP and
    // Wiley libraries by mass range (Wiley has no compounds in the last range, DNP
    // no silicon).
    const struct {
        double below;
        const char* library;
        std::vector<int> max;  // C, H, N, O, P, S, F, Cl, Br, Si
    } table1[] = {
        {500, "DNP", {29, 72, 10, 18, 4, 7, 15, 8, 5, -1}},
        {500, "Wiley", {39, 72, 20, 20, 9, 10, 16, 10, 4, 8}},
        {1000, "DNP", {66, 126, 25, 27, 6, 8, 16, 11, 8, -1}},
        {1000, "Wiley", {78, 126, 20, 27, 9, 14, 34, 12, 8, 14}},
        {2000, "DNP", {115, 236, 32, 63, 6, 8, 16, 11, 8, -1}},
        {2000, "Wiley", {156, 180, 20, 40, 9, 14, 48, 12, 10, 15}},
        {3000, "DNP", {162, 208, 48, 78, 6, 9, 16, 11, 8, -1}},
    };
    ASSERT_EQ(numbers.countLimits.size(), std::size(table1));
    for (std::size_t i = 0; i < std::size(table1); ++i) {
        SCOPED_TRACE("table 1 row " + std::to_string(i + 1));
        const search::CountLimitRow& row = numbers.countLimits[i];
        EXPECT_EQ(row.massBelow, table1[i].below);
        EXPECT_EQ(row.library, table1[i].library);
        EXPECT_EQ(std::vector<int>(std::begin(row.max), std::end(row.max)), table1[i].max);
    }

    // Table 2: element ratios to carbon, common range (99.7 %) and extended range
    // (99.99 %), in tenths.
    using E = search::RuleElement;
    const search::RatioRow table2[] = {
        {E::H, 2, 31, 1, 60}, {E::N, 0, 13, 0, 40}, {E::O, 0, 12, 0, 30},  {E::P, 0, 3, 0, 20},  {E::S, 0, 8, 0, 30},
        {E::F, 0, 15, 0, 60}, {E::Cl, 0, 8, 0, 20}, {E::Br, 0, 8, 0, 20}, {E::Si, 0, 5, 0, 10},
    };
    ASSERT_EQ(numbers.ratios.size(), std::size(table2));
    for (std::size_t i = 0; i < std::size(table2); ++i) {
        SCOPED_TRACE("table 2 row " + std::to_string(i + 1));
        const search::RatioRow& row = numbers.ratios[i];
        EXPECT_EQ(row.element, table2[i].element);
        EXPECT_EQ(row.commonLow, table2[i].commonLow);
        EXPECT_EQ(row.commonHigh, table2[i].commonHigh);
        EXPECT_EQ(row.extendedLow, table2[i].extendedLow);
        EXPECT_EQ(row.extendedHigh, table2[i].extendedHigh);
    }

    // Table 3: multiple element counts ("NOPS all > 1: N < 10, O < 20, P < 4, S < 3").
    const struct {
        const char* name;
        int above;
        std::vector<int> below;  // C, H, N, O, P, S, F, Cl, Br, Si; 0 where not named
    } table3[] = {
        {"NOPS", 1, {0, 0, 10, 20, 4, 3, 0, 0, 0, 0}}, {"NOP", 3, {0, 0, 11, 22, 6, 0, 0, 0, 0, 0}},
        {"OPS", 1, {0, 0, 0, 14, 3, 3, 0, 0, 0, 0}},   {"PSN", 1, {0, 0, 4, 0, 3, 3, 0, 0, 0, 0}},
        {"NOS", 6, {0, 0, 19, 14, 0, 8, 0, 0, 0, 0}},
    };
    ASSERT_EQ(numbers.multipleCounts.size(), std::size(table3));
    for (std::size_t i = 0; i < std::size(table3); ++i) {
        SCOPED_TRACE(table3[i].name);
        const search::MultipleCountRow& row = numbers.multipleCounts[i];
        EXPECT_EQ(row.name, table3[i].name);
        EXPECT_EQ(row.above, table3[i].above);
        EXPECT_EQ(std::vector<int>(std::begin(row.below), std::end(row.below)), table3[i].below);
    }
}

const std::vector<search::ElementRow> kSet{
    {"Carbon", 4, 12.0, 0, -1},   {"Hydrogen", 1, 1.00782504, 0, -1}, {"Nitrogen", 3, 14.003074, 0, -1},
    {"Oxygen", 2, 15.994915, 0, -1}, {"Phosphorus", 3, 30.9737634, 0, -1}, {"Sulphur", 2, 31.972074, 0, -1},
    {"F", 1, 18.998405, 0, -1},   {"Cl", 1, 34.968849182, 0, -1},
};

double massOf(const std::vector<search::ElementRow>& rows, const std::vector<int>& counts) {
    double mass = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) mass += rows[i].exactMass * counts[i];
    return mass;
}

struct RuleCase {
    const char* what;
    std::vector<int> counts;  // C, H, N, O, P, S, F, Cl
    const char* common;       // failed rules with the common ranges
    const char* extended;     // and with the extended ranges
};

TEST(GoldenRules, NameTheRulesACompositionFails) {
    const RuleCase cases[] = {
        {"caffeine", {8, 10, 4, 2, 0, 0, 0, 0}, "", ""},
        {"C3H9Cl: valences short of a connected molecule", {3, 9, 0, 0, 0, 0, 0, 1}, "SENIOR", "SENIOR"},
        {"CH2: fewer valences than twice the largest", {1, 2, 0, 0, 0, 0, 0, 0}, "SENIOR", "SENIOR"},
        {"methane: H/C 4", {1, 4, 0, 0, 0, 0, 0, 0}, "H/C", ""},
        {"tetracyanopyrrole: H/C 0.125", {8, 1, 5, 0, 0, 0, 0, 0}, "H/C", ""},
        {"H/C 3.1 exactly passes", {10, 31, 9, 0, 0, 0, 0, 0}, "", ""},
        {"H/C 3.2 does not", {10, 32, 10, 0, 0, 0, 0, 0}, "H/C", ""},
        {"H/C 0.2 exactly passes", {10, 2, 0, 0, 0, 0, 0, 0}, "", ""},
        {"NOS all above 6 with 19 N", {40, 71, 19, 7, 0, 7, 0, 0}, "NOS", "NOS"},
        {"NOS with 18 N passes", {40, 70, 18, 7, 0, 7, 0, 0}, "", ""},
        {"17 F below 500 u", {12, 3, 0, 0, 0, 0, 17, 0}, "Counts", "Counts"},
        {"the caffeine ion as a molecule: a radical", {8, 11, 4, 2, 0, 0, 0, 0}, "LEWIS", "LEWIS"},
        {"CH6", {1, 6, 0, 0, 0, 0, 0, 0}, "H/C;SENIOR", "SENIOR"},
        {"O/C 1.5", {2, 2, 0, 3, 0, 0, 0, 0}, "O/C", ""},
        {"P/C 0.5", {2, 3, 0, 4, 1, 0, 0, 0}, "O/C;P/C", ""},
        {"water: no carbon for any ratio", {0, 2, 0, 1, 0, 0, 0, 0}, "H/C;O/C", "H/C;O/C"},
    };
    const search::PlausibilityRules golden(kSet, RulesMode::Golden);
    const search::PlausibilityRules extended(kSet, RulesMode::GoldenExtended);
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        const double mass = massOf(kSet, c.counts);
        EXPECT_EQ(search::DescribeFailedRules(golden.judge(c.counts, mass)), c.common);
        EXPECT_EQ(search::DescribeFailedRules(extended.judge(c.counts, mass)), c.extended);
    }
}

// A molecule that carries its charge ([M]+, [M]-) is judged with its charged
// atom's valence: choline's nitrogen has four bonds, acetate's oxygen one. The
// same counts as a neutral molecule are radicals.
TEST(GoldenRules, JudgeAPreChargedIonByItsChargedAtomsValence) {
    const struct {
        const char* what;
        std::vector<int> counts;  // C, H, N, O, P, S, F, Cl
        int charge;
        const char* failed;
    } cases[] = {
        {"choline cation", {5, 14, 1, 1, 0, 0, 0, 0}, 1, ""},
        {"choline as a neutral molecule", {5, 14, 1, 1, 0, 0, 0, 0}, 0, "LEWIS;SENIOR"},
        {"tetramethylammonium", {4, 12, 1, 0, 0, 0, 0, 0}, 1, ""},
        {"tetramethylphosphonium", {4, 12, 0, 0, 1, 0, 0, 0}, 1, ""},
        {"acetate anion", {2, 3, 0, 2, 0, 0, 0, 0}, -1, ""},
        {"caffeine given a charge it cannot carry evenly", {8, 10, 4, 2, 0, 0, 0, 0}, 1, "LEWIS"},
        {"C5H13NO+: an odd count of electrons", {5, 13, 1, 1, 0, 0, 0, 0}, 1, "LEWIS"},
        {"C2H9+: more atoms than its bonds join", {2, 9, 0, 0, 0, 0, 0, 0}, 1, "H/C;SENIOR"},
    };
    const search::PlausibilityRules golden(kSet, RulesMode::Golden);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(search::DescribeFailedRules(golden.judge(c.counts, massOf(kSet, c.counts), c.charge)), c.failed);
    }
}

TEST(GoldenRules, CountLimitsFollowTheMolecularMass) {
    const std::vector<search::ElementRow> ch{{"Carbon", 4, 12.0, 0, -1}, {"Hydrogen", 1, 1.00782504, 0, -1}};
    const search::PlausibilityRules rules(ch, RulesMode::Golden);
    const std::vector<int> c40h82{40, 82};  // 562.6 u: 40 C are too many below 500 u, not below 1000 u
    EXPECT_EQ(search::DescribeFailedRules(rules.judge(c40h82, 499.0)), "Counts");
    EXPECT_EQ(search::DescribeFailedRules(rules.judge(c40h82, 562.6)), "");
    const std::vector<int> c170h342{170, 342};  // above 3000 u no count is limited
    EXPECT_EQ(search::DescribeFailedRules(rules.judge(c170h342, 2999.0)), "Counts");
    EXPECT_EQ(search::DescribeFailedRules(rules.judge(c170h342, 2385.0 + 1000)), "");
}

TEST(GoldenRules, RecogniseElementsByNameSymbolAndIsotope) {
    // 13C counts as carbon: C1 + 13C1 with 4 H is H/C 2, not 4.
    const std::vector<search::ElementRow> labelled{{"Carbon", 4, 12.0, 0, -1}, {"13C", 4, 13.00335, 0, -1}, {"H", 1, 1.00782504, 0, -1}};
    const search::PlausibilityRules rules(labelled, RulesMode::Golden);
    EXPECT_EQ(search::DescribeFailedRules(rules.judge(std::vector<int>{1, 1, 4}, 29.0)), "");
    EXPECT_EQ(search::DescribeFailedRules(rules.judge(std::vector<int>{0, 1, 4}, 17.0)), "H/C");

    // An element the rules do not know joins the valence rules with its table
    // valence and no ratio rule.
    for (const int valence : {3, 2}) {
        SCOPED_TRACE(valence);
        const std::vector<search::ElementRow> other{{"C", 4, 12.0, 0, -1}, {"H", 1, 1.00782504, 0, -1}, {"Xenoium", valence, 99.0, 0, -1}};
        const search::PlausibilityRules own(other, RulesMode::Golden);
        EXPECT_EQ(search::DescribeFailedRules(own.judge(std::vector<int>{1, 3, 5}, 600.0)), valence == 3 ? "" : "LEWIS");
    }
}

TEST(GoldenRules, ModesReadFromText) {
    RulesMode mode = RulesMode::Off;
    EXPECT_TRUE(search::ParseRulesMode("golden", mode));
    EXPECT_EQ(mode, RulesMode::Golden);
    EXPECT_TRUE(search::ParseRulesMode("golden-extended", mode));
    EXPECT_EQ(mode, RulesMode::GoldenExtended);
    EXPECT_FALSE(search::ParseRulesMode("Golden", mode));
    EXPECT_FALSE(search::ParseRulesMode("", mode));
}

}  // namespace

// The legend names every code the Rules column can show, in bit order, and says
// each with the numbers of the mode it judges by.
TEST(RuleLegend, NamesEveryCodeWithTheModesNumbers) {
    for (const search::RulesMode mode : {search::RulesMode::Golden, search::RulesMode::GoldenExtended}) {
        const std::vector<search::RuleCode> legend = search::RuleLegend(mode);
        ASSERT_EQ(legend.size(), 17u);
        for (std::size_t bit = 0; bit < legend.size(); ++bit) {
            SCOPED_TRACE(legend[bit].code);
            EXPECT_EQ(legend[bit].code, search::DescribeFailedRules(search::FailedRules{1} << bit));
            EXPECT_FALSE(legend[bit].meaning.empty());
        }
    }
    struct Case {
        search::RulesMode mode;
        std::size_t bit;
        const char* meaning;
    } cases[] = {
        {search::RulesMode::Golden, 1, "H atoms per C atom outside 0.2 to 3.1"},
        {search::RulesMode::GoldenExtended, 1, "H atoms per C atom outside 0.1 to 6 (extended range)"},
        {search::RulesMode::Golden, 10, "with more than 1 atom each of N, O, P and S, too many of one (at most N 9 O 19 P 3 S 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meaning);
        EXPECT_EQ(search::RuleLegend(c.mode)[c.bit].meaning, c.meaning);
    }
    const std::string counts = search::RuleLegend(search::RulesMode::Golden)[0].meaning;
    EXPECT_NE(counts.find("below 500 u: C 39 H 72 N 20 O 20 P 9 S 10 F 16 Cl 10 Br 5 Si 8;"), std::string::npos) << counts;
}
