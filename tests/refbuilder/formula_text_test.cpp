#include "refbuilder/formula_text.h"
#include "elements/element_catalogue.h"
#include "tests/test_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using refbuilder::IonMode;
using refbuilder::LineError;
using refbuilder::LineProblem;

constexpr double kProton = 1.00782504 - 0.00054858;
constexpr double kElectron = 0.00054858;

using test_helpers::PrintfFixed;

double lineValue(const std::string& line, IonMode mode) {
    const refbuilder::FormulaListResult result = refbuilder::ComputeFormulaList({line}, mode);
    EXPECT_TRUE(result.ok()) << line;
    return result.values.empty() ? -1.0 : result.values.front();
}

TEST(MassTable, CarriesEverySymbolAndMassInLookupOrder) {
    const std::vector<refbuilder::MassTableEntry> expected{
        {"C", 12},
        {"H", 1.00782504},
        {"N", 14.003074},
        {"O", 15.994915},
        {"S", 31.972074},
        {"P", 30.9737634},
        {"13C", 13.003350258},
        {"34S", 33.967861176},
        {"F", 18.998405},
        {"V", 50.943962097},
        {"HE", 4.002600193},
        {"LI", 7.015999794},
        {"BE", 9.012200356},
        {"B", 11.009309769},
        {"NE", 19.99243927},
        {"NA", 22.9897995},
        {"MG", 23.985040665},
        {"AL", 26.981529236},
        {"SI", 27.976930618},
        {"CL", 34.968849182},
        {"37CL", 36.965904236},
        {"15N", 15.000109673},
        {"18O", 17.999160767},
        {"BR", 78.918334961},
        {"35BR", 80.916290283},
    };
    const auto table = refbuilder::MassTable();
    ASSERT_EQ(table.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(std::string(expected[i].symbol));
        EXPECT_EQ(table[i].symbol, expected[i].symbol);
        EXPECT_EQ(table[i].mass, expected[i].mass);
        int charge = 7;
        EXPECT_EQ(FindMassfromName(expected[i].symbol, 3, charge), expected[i].mass);
        EXPECT_EQ(charge, 7) << "a table symbol must not touch the charge";
    }
}

// The builder's table is its own, but an element both tables hold weighs the same
// in both: a reference file's m/z agrees with the search's.
TEST(MassTable, AgreesWithTheCatalogueWhereBothHoldTheElement) {
    int shared = 0;
    for (const elements::CatalogueEntry& entry : elements::ElementCatalogue()) {
        std::string upper = entry.symbol;
        for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        for (const refbuilder::MassTableEntry& own : refbuilder::MassTable())
            if (own.symbol == upper) {
                SCOPED_TRACE(upper);
                EXPECT_EQ(own.mass, entry.exactMass);
                ++shared;
            }
    }
    EXPECT_EQ(shared, 19);  // every element of the builder's table
}

TEST(FindMassfromName, KeywordWritesTheChargeAndUnknownSymbolsGiveMinusOne) {
    int charge = 0;
    EXPECT_EQ(FindMassfromName("CHARGE", 2, charge), 0.0);
    EXPECT_EQ(charge, 2);
    EXPECT_EQ(FindMassfromName("charge", -3, charge), 0.0);
    EXPECT_EQ(charge, 3) << "the charge is the absolute value of the count";

    struct Case {
        const char* symbol;
        double mass;
    };
    const Case cases[] = {
        {"cl", 34.968849182}, {"Cl", 34.968849182}, {"37cL", 36.965904236}, {"35Br", 80.916290283},
        {"12C", -1},          {"CX", -1},           {"C ", -1},             {"", -1},
        {"D", -1},            {"CHARGES", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        charge = 5;
        EXPECT_EQ(FindMassfromName(c.symbol, 1, charge), c.mass);
        EXPECT_EQ(charge, 5);
    }
}

// The worked examples: the six-decimal text that goes into the file, and the exact
// bits of the fixed order of operations (token order, then the ion term, then /z).
TEST(MatchElementsandCount, WorkedExamplesGiveTheValuesWritten) {
    const double glucose = 0.0 + 6 * 12.0 + 12 * 1.00782504 + 6 * 15.994915;
    const double ethanol = 0.0 + 2 * 12.0 + 6 * 1.00782504 + 1 * 15.994915;
    const double salt = 0.0 + 1 * 22.9897995 + 1 * 34.968849182;
    struct Case {
        const char* line;
        IonMode mode;
        const char* text;
        double bits;
    };
    const Case cases[] = {
        {"C6,H12,O6", IonMode::Neutral, "180.063390", glucose},
        {"C6,H12,O6", IonMode::EsiPositive, "181.070667", (glucose + 1 * kProton) / 1},
        {"C6,H12,O6", IonMode::EsiNegative, "179.056114", (glucose - 1 * kProton) / 1},
        {"C6,H12,O6", IonMode::RadicalPositive, "180.062842", (glucose - 1 * kElectron) / 1},
        {"C6,H12,O6", IonMode::RadicalNegative, "180.063939", (glucose + 1 * kElectron) / 1},
        {"C6,H12,O6,CHARGE2", IonMode::EsiNegative, "89.024419", (glucose - 2 * kProton) / 2},
        {"C6,H12,O6,CHARGE2", IonMode::EsiPositive, "91.038972", (glucose + 2 * kProton) / 2},
        {"C6,H12,O6,CHARGE2", IonMode::Neutral, "180.063390", glucose},
        {"Na1,Cl1", IonMode::Neutral, "57.958649", salt},
        {"Na1,Cl1", IonMode::EsiPositive, "58.965925", (salt + 1 * kProton) / 1},
        {"C2,H6,O1", IonMode::Neutral, "46.041865", ethanol},
        {"C2,H6,O1", IonMode::EsiPositive, "47.049142", (ethanol + 1 * kProton) / 1},
        {"13C1,C5,H12,O6", IonMode::Neutral, "181.066741",
         0.0 + 1 * 13.003350258 + 5 * 12.0 + 12 * 1.00782504 + 6 * 15.994915},
        {"C12", IonMode::Neutral, "144.000000", 144.0},
        {"C6,C0,H12,O6", IonMode::Neutral, "180.063390", glucose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " mode " + std::to_string(static_cast<int>(c.mode)));
        double value = -1;
        EXPECT_EQ(MatchElementsandCount(refbuilder::SplitFormulaLine(c.line), value, c.mode), 0);
        EXPECT_EQ(PrintfFixed(value, 6), c.text);
        EXPECT_EQ(value, c.bits);
        EXPECT_EQ(lineValue(c.line, c.mode), value) << "the list path must give the same bits";
    }
}

TEST(MatchElementsandCount, SymbolsAndKeywordIgnoreLetterCase) {
    struct Case {
        const char* line;
        const char* same;
    };
    const Case cases[] = {
        {"na1,CL1", "Na1,Cl1"},
        {"c6,h12,o6", "C6,H12,O6"},
        {"37cl2,35bR1,he1", "37CL2,35BR1,HE1"},
        {"C6,H12,O6,charge2", "C6,H12,O6,CHARGE2"},
    };
    for (IonMode mode : {IonMode::Neutral, IonMode::EsiPositive, IonMode::RadicalNegative}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.line);
            EXPECT_EQ(lineValue(c.line, mode), lineValue(c.same, mode));
        }
    }
}

TEST(MatchElementsandCount, ChargeTokenPositionZeroAndRepetition) {
    const double glucose = 0.0 + 6 * 12.0 + 12 * 1.00782504 + 6 * 15.994915;
    struct Case {
        const char* line;
        int z;  // the charge the value must be divided by
    };
    const Case cases[] = {
        {"CHARGE3,C6,H12,O6", 3}, {"C6,H12,O6,CHARGE3", 3},           {"C6,CHARGE3,H12,O6", 3},
        {"C6,H12,O6,CHARGE0", 1}, {"C6,H12,O6", 1},                   {"C6,H12,O6,CHARGE2,CHARGE3", 3},
        {"CHARGE3,C6,H12,O6,CHARGE0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(lineValue(c.line, IonMode::Neutral), glucose);
        EXPECT_EQ(lineValue(c.line, IonMode::EsiPositive), (glucose + c.z * kProton) / c.z);
        EXPECT_EQ(lineValue(c.line, IonMode::EsiNegative), (glucose - c.z * kProton) / c.z);
        EXPECT_EQ(lineValue(c.line, IonMode::RadicalPositive), (glucose - c.z * kElectron) / c.z);
        EXPECT_EQ(lineValue(c.line, IonMode::RadicalNegative), (glucose + c.z * kElectron) / c.z);
    }
}

TEST(SplitFormulaLine, EveryCommaSplitsAndEmptyTokensCount) {
    EXPECT_EQ(refbuilder::SplitFormulaLine("C6,H12,O6"), (std::vector<std::string>{"C6", "H12", "O6"}));
    EXPECT_EQ(refbuilder::SplitFormulaLine(",C6,,"), (std::vector<std::string>{"", "C6", "", ""}));
    EXPECT_EQ(refbuilder::SplitFormulaLine(""), (std::vector<std::string>{""}));
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// 90 items "C1" joined by commas, the first padded with zeros to reach length.
std::string lineOfLength(std::size_t length) {
    std::string line = "C1" + repeated(",C1", 89);  // 269 characters
    line.insert(1, length - line.size(), '0');
    return line;
}

TEST(CheckFormulaLine, InvalidFormsNameTheTokenAndTheFault) {
    struct Case {
        std::string line;
        LineProblem problem;
        std::string token;
        std::string detail;
    };
    const std::string longToken = "C" + std::string(49, '1');  // 50 characters
    const Case cases[] = {
        {"C6H12O6", LineProblem::TextAfterCount, "C6H12O6", "H12O6"},
        {"C6,H12O6", LineProblem::TextAfterCount, "H12O6", "O6"},
        {"C6x", LineProblem::TextAfterCount, "C6x", "x"},
        {"CH4", LineProblem::UnknownSymbol, "CH4", "CH"},
        {"Xx1,C6", LineProblem::UnknownSymbol, "Xx1", "Xx"},
        {"12C1", LineProblem::UnknownSymbol, "12C1", "12C"},
        {"D2,O1", LineProblem::UnknownSymbol, "D2", "D"},
        {"6", LineProblem::UnknownSymbol, "6", "6"},
        {"CHARGE-2,C6", LineProblem::UnknownSymbol, "CHARGE-2", "CHARGE-"},
        {"Na,Cl1", LineProblem::MissingCount, "Na", "Na"},
        {"C6,CHARGE", LineProblem::MissingCount, "CHARGE", "CHARGE"},
        {"13C-1", LineProblem::CountNotDigits, "13C-1", "13C"},
        {"C6,,H12", LineProblem::EmptyToken, "", ""},
        {",C6", LineProblem::EmptyToken, "", ""},
        {"C6,", LineProblem::EmptyToken, "", ""},
        {" C6", LineProblem::BlankInToken, " C6", ""},
        {"C6, H12", LineProblem::BlankInToken, " H12", ""},
        {"C6\t", LineProblem::BlankInToken, "C6\t", ""},
        {"C2147483648", LineProblem::CountTooLarge, "C2147483648", ""},
        {"C6,CHARGE99999999999", LineProblem::CountTooLarge, "CHARGE99999999999", ""},
        {"C6," + longToken, LineProblem::TokenTooLong, longToken, ""},
        {lineOfLength(272), LineProblem::LineTooLong, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<LineError> error = refbuilder::CheckFormulaLine(c.line, 4);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->lineNumber, 4u);
        EXPECT_EQ(error->problem, c.problem);
        EXPECT_EQ(error->token, c.token);
        if (!c.detail.empty()) {
            EXPECT_EQ(error->detail, c.detail);
        }
    }
}

TEST(CheckFormulaLine, LimitsAreInclusive) {
    const std::string token49 = "C" + std::string(47, '0') + "1";
    EXPECT_FALSE(refbuilder::CheckFormulaLine(token49 + ",H2", 1));
    EXPECT_EQ(lineValue(token49 + ",H2", IonMode::Neutral), 12.0 + 2 * 1.00782504);

    const std::string line271 = lineOfLength(271);
    ASSERT_EQ(line271.size(), 271u);
    EXPECT_FALSE(refbuilder::CheckFormulaLine(line271, 1));
    EXPECT_EQ(lineValue(line271, IonMode::Neutral), 90 * 12.0);

    EXPECT_EQ(lineValue("C2147483647", IonMode::Neutral), 2147483647.0 * 12);
}

TEST(ComputeFormulaList, OnlyTheLastEmptyLineIsLeftOut) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::size_t values;
        std::vector<std::size_t> badLines;
    };
    const Case cases[] = {
        {"no lines", {}, 0, {}},
        {"only an empty line", {""}, 0, {}},
        {"trailing empty line", {"C6,H12,O6", ""}, 1, {}},
        {"two empty lines at the end", {"C6,H12,O6", "", ""}, 0, {2}},
        {"empty line in the middle", {"C6,H12,O6", "", "Na1,Cl1"}, 0, {2}},
        {"empty first line", {"", "Na1,Cl1"}, 0, {1}},
        {"two empty lines", {"", ""}, 0, {1}},
        {"line of blanks", {"Na1,Cl1", " "}, 0, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const refbuilder::FormulaListResult result = refbuilder::ComputeFormulaList(c.lines, IonMode::Neutral);
        EXPECT_EQ(result.values.size(), c.values);
        std::vector<std::size_t> badLines;
        for (const LineError& error : result.errors) badLines.push_back(error.lineNumber);
        EXPECT_EQ(badLines, c.badLines);
    }
}

TEST(ComputeFormulaList, ReportsEveryBadLineAndGivesNoValues) {
    const std::vector<std::string> lines{"C6,H12,O6", "CH4", "Na1,Cl1", "", "C6H12O6", "13C1,C5", ""};
    const refbuilder::FormulaListResult result = refbuilder::ComputeFormulaList(lines, IonMode::EsiPositive);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.values.empty()) << "no value may be used from a list with bad lines";
    ASSERT_EQ(result.errors.size(), 3u);
    EXPECT_EQ(result.errors[0].lineNumber, 2u);
    EXPECT_EQ(result.errors[0].token, "CH4");
    EXPECT_EQ(result.errors[1].lineNumber, 4u);
    EXPECT_EQ(result.errors[1].problem, LineProblem::EmptyLine);
    EXPECT_EQ(result.errors[2].lineNumber, 5u);
    EXPECT_EQ(result.errors[2].token, "C6H12O6");
}

TEST(ComputeFormulaList, ValuesFollowTheListOrder) {
    const refbuilder::FormulaListResult result =
        refbuilder::ComputeFormulaList({"C6,H12,O6", "C2,H6,O1", "Na1,Cl1"}, IonMode::Neutral);
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.values.size(), 3u);
    EXPECT_EQ(PrintfFixed(result.values[0], 6), "180.063390");
    EXPECT_EQ(PrintfFixed(result.values[1], 6), "46.041865");
    EXPECT_EQ(PrintfFixed(result.values[2], 6), "57.958649");
}

TEST(FormatLineErrors, NamesEachLineItsTokenAndTheFault) {
    const refbuilder::FormulaListResult result =
        refbuilder::ComputeFormulaList({"C6,H12,O6", "CH4", "", "C6H12O6", "Na1,Cl1"}, IonMode::Neutral);
    const std::string report = refbuilder::FormatLineErrors(result.errors);
    EXPECT_NE(report.find("3 lines of the list are not valid formulas, so nothing was written"), std::string::npos)
        << report;
    EXPECT_NE(report.find("Line 2, \"CH4\": \"CH\" is not a symbol of the mass table."), std::string::npos)
        << report;
    EXPECT_NE(report.find("Line 3: the line is empty."), std::string::npos) << report;
    EXPECT_NE(report.find("Line 4, \"C6H12O6\": \"H12O6\" follows the count; separate the elements with commas"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Known symbols (letter case free): C, H, N, O,"), std::string::npos) << report;
    EXPECT_NE(report.find("35BR; and CHARGE"), std::string::npos) << report;
    EXPECT_EQ(report.find("Line 1"), std::string::npos) << report;
    EXPECT_EQ(report.find("Line 5"), std::string::npos) << report;
}

TEST(FormatLineErrors, SingularSourceAndTruncation) {
    const std::vector<LineError> one{{7, LineProblem::MissingCount, "Na", "Na"}};
    const std::string single = refbuilder::FormatLineErrors(one, "\"salts.txt\"");
    EXPECT_NE(single.find("1 line of \"salts.txt\" is not a valid formula"), std::string::npos) << single;
    EXPECT_NE(single.find("Line 7, \"Na\": there is no count after \"Na\""), std::string::npos) << single;
    EXPECT_EQ(single.find("Known symbols"), std::string::npos) << "the symbol list helps only unknown symbols";

    std::vector<LineError> many;
    for (std::size_t line = 1; line <= 5; ++line) many.push_back({line, LineProblem::EmptyLine, "", ""});
    const std::string capped = refbuilder::FormatLineErrors(many, {}, 3);
    EXPECT_NE(capped.find("5 lines of the list"), std::string::npos) << capped;
    EXPECT_NE(capped.find("Line 3:"), std::string::npos) << capped;
    EXPECT_EQ(capped.find("Line 4:"), std::string::npos) << capped;
    EXPECT_NE(capped.find("... and 2 more."), std::string::npos) << capped;
}

}  // namespace
