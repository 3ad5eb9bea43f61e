// The formula prior: real compounds' formulas weigh above isobaric formulas of
// shapes no compound has, and a table that is not one is refused.
#include "chemistry/formula_prior.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using chemistry::FormulaPrior;

double logOddsOf(const FormulaPrior& prior, const std::map<std::string, int>& formula) {
    std::vector<int> counts;
    for (const std::string& symbol : prior.symbols()) {
        const auto it = formula.find(symbol);
        counts.push_back(it == formula.end() ? 0 : it->second);
    }
    const auto carbon = formula.find("C");
    return prior.logOdds(carbon == formula.end() ? 0 : carbon->second, counts);
}

TEST(FormulaPrior, RealCompoundsWeighAboveShapesNoCompoundHas) {
    // Each pair lies within a few ppm of each other: what a search lists together.
    struct Case {
        const char* name;
        std::map<std::string, int> real, unlikely;
    } const cases[] = {
        {"caffeine against CH10N10S", {{"C", 8}, {"H", 10}, {"N", 4}, {"O", 2}}, {{"C", 1}, {"H", 10}, {"N", 10}, {"S", 1}}},
        {"glucose against C2H9N8O2", {{"C", 6}, {"H", 12}, {"O", 6}}, {{"C", 2}, {"H", 10}, {"N", 8}, {"O", 2}}},
        {"a steroid acid against an N6 formula of its mass",
         {{"C", 24}, {"H", 40}, {"O", 5}}, {{"C", 20}, {"H", 36}, {"N", 6}, {"O", 3}}},
        {"diclofenac against a P4 formula", {{"C", 14}, {"H", 11}, {"Cl", 2}, {"N", 1}, {"O", 2}},
         {{"C", 6}, {"H", 17}, {"Cl", 2}, {"O", 2}, {"P", 4}}},
    };
    const FormulaPrior& prior = FormulaPrior::Fitted();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GT(logOddsOf(prior, c.real), logOddsOf(prior, c.unlikely) + 1.0);
    }
}

TEST(FormulaPrior, ReadsItsBinsAndRefusesWhatIsNoTable) {
    const FormulaPrior prior = FormulaPrior::FromCsv(
        "# a comment\nweight,0.5\nelement,upper,log_ratio\nN,0,1.0\nN,0.5,-1.0\nN,1,-3.0\nS,0,0.25\nS,1,-2\n");
    ASSERT_EQ(prior.symbols(), (std::vector<std::string>{"N", "S"}));
    struct Case {
        int carbon, nitrogen, sulphur;
        double logOdds;
    } const bins[] = {
        {10, 0, 0, 0.5 * (1.0 + 0.25)},   // none of either: the bins of none
        {10, 5, 0, 0.5 * (-1.0 + 0.25)},  // N/C 0.5: the bin it closes
        {10, 6, 1, 0.5 * (-3.0 - 2.0)},   // above 0.5
        {0, 4, 0, 0.5 * (-3.0 + 0.25)},   // no carbon counts as one: N/C 4, past the last edge
    };
    for (const Case& b : bins) {
        const std::vector<int> counts = {b.nitrogen, b.sulphur};
        EXPECT_DOUBLE_EQ(prior.logOdds(b.carbon, counts), b.logOdds) << b.carbon << " C, " << b.nitrogen << " N";
    }
    for (const char* bad : {"", "element,upper,log_ratio\nN,0,1\n", "weight,1\nN,0,1\n",
                            "weight,1\nelement,upper,log_ratio\nN,0.5,1\nN,0.2,1\n",
                            "weight,1\nelement,upper,log_ratio\nN,0,1\nS,0,1\nN,1,1\n", "weight,x\n"})
        EXPECT_THROW(FormulaPrior::FromCsv(bad), std::invalid_argument) << bad;
}

}  // namespace
