#include "chemistry/formula_composition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chemistry/isotope_pattern.h"

namespace {

using results::CompositionRow;
using results::CompositionFromFormula;

std::string describe(const std::vector<CompositionRow>& rows) {
    std::string text;
    for (const CompositionRow& row : rows)
        text += row.name + "/" + std::to_string(row.valence) + "/" + std::to_string(row.count) + " ";
    return text;
}

TEST(FormulaComposition, ReadsWhatTheFormulaColumnWrites) {
    struct Case {
        const char* text;
        const char* rows;
    } cases[] = {
        {"C8H11N4O2", "Carbon/4/8 Hydrogen/1/11 Nitrogen/3/4 Oxygen/2/2 "},
        {"C7[13C]H11N4O2", "Carbon/4/7 13C/4/1 Hydrogen/1/11 Nitrogen/3/4 Oxygen/2/2 "},
        {"NaCl", "Sodium/1/1 Chlorine/1/1 "},
        {"CH3CH3", "Carbon/4/2 Hydrogen/1/6 "},  // a repeated symbol adds to its row
        {"[2H]2O", "2H/1/2 Oxygen/2/1 "},
        {"C0H4", "Carbon/4/0 Hydrogen/1/4 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(describe(CompositionFromFormula(c.text)), c.rows);
    }
}

TEST(FormulaComposition, MassesAreTheCatalogueAndIsotopeMasses) {
    const auto rows = CompositionFromFormula("C7[13C]H11N4O2");
    EXPECT_EQ(rows[0].exactMass, 12.0);
    EXPECT_NEAR(rows[1].exactMass, 13.0033548352, 1e-9);
    EXPECT_EQ(rows[2].exactMass, 1.00782504);
    // the light peak of the pattern is the formula's own mass
    const auto peaks = results::IsotopePattern(CompositionFromFormula("C8H11N4O2"), 1);
    ASSERT_FALSE(peaks.empty());
    EXPECT_NEAR(peaks.front().mz, 195.087653, 5e-7);
}

TEST(FormulaComposition, RefusesWhatIsNoFormula) {
    struct Case {
        std::string text;
        const char* quoted;  // the part the message names
    } cases[] = {
        {"", "empty"},
        {"c8H11", "\"c\""},
        {"C8Xx2", "\"Xx\""},
        {"[14C]", "[14C]"},   // not stable
        {"[13X]", "[13X]"},
        {"[C]2", "\"[\""},
        {"[13C", "\"[13C\""},
        {"C-1", "\"-\""},
        {"C8 H11", "\" \""},
        {"C99999999999", "\"C99999999999\""},
        {"C2147483647C1", "too many"},
        {std::string(1001, 'C'), "longer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            CompositionFromFormula(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const refusal::Refusal& refused) {
            EXPECT_NE(refused.what.find(c.quoted), std::string::npos) << refused.what;
        }
    }
}

}  // namespace
