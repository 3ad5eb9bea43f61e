// Formulas sorted element by element in Hill order, each by its count as a
// number: what the results table's Formula column sorts by.
#include "elements/formula_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(HillFormulaOrder, PairsInEitherOrder) {
    struct Case {
        const char* first;
        const char* second;
        const char* why;
    } const cases[] = {
        {"C2H6", "C13H10", "counts compare as numbers, not as text"},
        {"C8N2", "C8H10", "an element a formula lacks counts 0"},
        {"C8H10N4O2", "C8H11N4O2", "hydrogen decides after carbon"},
        {"C7H15O6", "C8H11N4O2", "carbon first"},
        {"C9H", "C9H2", "a count of 1 is written without a digit"},
        {"C7[13C]H11N4O2", "C8H11N4O2", "the heavy isotope stands after its element"},
        {"C8H11N4O2", "C8H11N4O2Na", "sodium comes after oxygen"},
        {"H2O", "CH4", "no carbon is carbon 0"},
        {"C6H6", "C6H6Xyz", "a name without a symbol comes last"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_TRUE(elements::HillFormulaBefore(c.first, c.second));
        EXPECT_FALSE(elements::HillFormulaBefore(c.second, c.first));
    }
    EXPECT_FALSE(elements::HillFormulaBefore("C8H10N4O2", "C8H10N4O2")) << "no formula before itself";
}

// A column's order agrees with the pairwise one, equal formulas keep their
// places both ways.
TEST(HillFormulaOrder, SortsATableColumn) {
    const std::vector<std::string_view> formulas{"C13H2", "C2H30", "C2H4", "C10", "H2O", "C2H4", "C2H4N"};
    EXPECT_EQ(elements::HillFormulaOrder(formulas, false), (std::vector<std::size_t>{4, 2, 5, 6, 1, 3, 0}));
    EXPECT_EQ(elements::HillFormulaOrder(formulas, true), (std::vector<std::size_t>{0, 3, 1, 6, 2, 5, 4}));
    std::vector<std::string_view> pairwise = formulas;
    std::stable_sort(pairwise.begin(), pairwise.end(), elements::HillFormulaBefore);
    std::vector<std::string_view> byOrder;
    for (std::size_t i : elements::HillFormulaOrder(formulas, false)) byOrder.push_back(formulas[i]);
    EXPECT_EQ(byOrder, pairwise);
}

// A big column in one pass agrees with the pairwise order, both ways, equal
// formulas in their places: formulas as a search writes them among heavy
// isotopes, trailing names, repeated elements, counts past 16 and past 32 bits.
TEST(HillFormulaOrder, ABigColumnAgreesWithThePairwiseOrder) {
    std::mt19937 random(20261231);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const char* const symbols[] = {"C", "H", "N", "O", "P", "S", "Na", "Cl", "[13C]", "[2H]", "Br"};
    for (const char* what : {"counts of a search", "counts past 16 bits", "counts past 32 bits"}) {
        SCOPED_TRACE(what);
        const std::string text(what);
        std::vector<std::string> texts;
        for (int i = 0; i < 700; ++i) {
            std::string f;
            for (const char* symbol : symbols) {
                if (pick(3) == 0) continue;
                std::size_t count = pick(12);
                if (text == "counts past 16 bits" && pick(5) == 0) count = 65530 + pick(20);
                if (text == "counts past 32 bits" && pick(50) == 0) count = 4294967290ull + pick(20);
                f += symbol + (count == 1 ? std::string() : std::to_string(count));
            }
            if (pick(40) == 0) f += "C2";  // an element written twice
            if (pick(60) == 0) f += "xyz";  // a name without a symbol
            texts.push_back(f);
            if (pick(10) == 0) texts.push_back(f);  // equal formulas
        }
        const std::vector<std::string_view> formulas(texts.begin(), texts.end());
        for (bool descending : {false, true}) {
            SCOPED_TRACE(descending ? "descending" : "ascending");
            std::vector<std::size_t> want(formulas.size());
            std::iota(want.begin(), want.end(), std::size_t{0});
            std::stable_sort(want.begin(), want.end(), [&](std::size_t a, std::size_t b) {
                return descending ? elements::HillFormulaBefore(formulas[b], formulas[a])
                                  : elements::HillFormulaBefore(formulas[a], formulas[b]);
            });
            EXPECT_EQ(elements::HillFormulaOrder(formulas, descending), want);
        }
    }
}

}  // namespace
