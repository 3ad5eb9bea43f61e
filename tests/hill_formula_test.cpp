// Formulas in Hill order, with heavy isotopes in brackets after their element.
#include <gtest/gtest.h>

#include <vector>

#include "elements/hill_formula.h"

namespace {

using elements::NamedCount;

TEST(HillFormula, Orders) {
    struct Case {
        std::vector<NamedCount> composition;
        const char* want;
    } cases[] = {
        {{{"Oxygen", 2}, {"Nitrogen", 4}, {"Hydrogen", 11}, {"Carbon", 8}}, "C8H11N4O2"},
        {{{"Carbon", 7}, {"Hydrogen", 11}, {"Nitrogen", 4}, {"Oxygen", 2}, {"13C", 1}}, "C7[13C]H11N4O2"},
        {{{"Carbon", 1}, {"Hydrogen", 4}}, "CH4"},
        {{{"Sodium", 1}, {"Chlorine", 1}}, "ClNa"},
        {{{"Hydrogen", 2}, {"Oxygen", 1}}, "H2O"},
        {{{"Oxygen", 2}, {"Sulphur", 1}, {"S34", 1}}, "O2S[34S]"},
        {{{"Carbon", 2}, {"Hydrogen", 0}, {"Foo", 3}, {"Bromine", 1}, {"35Br", 1}}, "C2Br[81Br]Foo3"},
        {{{"13C", 2}, {"C13", 1}}, "[13C]3"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(elements::HillFormula(c.composition), c.want);
    }
}

}  // namespace
