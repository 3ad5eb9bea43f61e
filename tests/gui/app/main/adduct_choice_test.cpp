// The adduct and rules choice on the real panels: the popup from both panels, what
// it remembers, the columns Go then adds, and the searches it refuses.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>

#include "query/find_run.h"
#include "gui/app/main/adduct_choice.h"
#include "gui/app/main/go.h"
#include "gui/app/results/results_table.h"
#include "tests/morvex_app.h"
#include "tests/test_helpers.h"

namespace {

using toolkit_testing::IsPanelVisible;

class AdductChoiceApp : public MorvexApp {
protected:
    void SetUp() override {
        MorvexApp::SetUp();
        ResetAdductChoice();
        toolkit_testing::SetCheckListResponder([this](CheckListRequest& request) {
            seen.push_back(request);
            if (answers.empty()) return 0;
            const auto answer = answers.front();
            answers.erase(answers.begin());
            return answer(request);
        });
    }
    void TearDown() override {
        ResetAdductChoice();
        MorvexApp::TearDown();
    }
    // Ticks the listed common adducts and options, types `own`, and presses OK.
    void choose(std::vector<std::string> adducts, std::string own, bool rules, bool extended, bool onlyPlausible) {
        answers.push_back([=](CheckListRequest& request) {
            for (CheckItem& item : request.items)
                item.checked = std::find(adducts.begin(), adducts.end(), item.label) != adducts.end();
            request.fieldText = own;
            request.options[0].checked = rules;
            request.options[1].checked = extended;
            request.options[2].checked = onlyPlausible;
            return 1;
        });
    }
    void openChoice(int panel) {
        toolkit_testing::FireCtrlEvent(panel, panel == mainPanel ? ids::PANEL::ADDUCTS : ids::MINI_PANEL::ADDUCTS,
                                       EVENT_COMMIT);
    }
    std::string label(int results, int column) {
        std::string text;
        GetTableColumnAttribute(results, ids::RESULTS::TABLE, column, ATTR_COLUMN_LABEL_TEXT, &text);
        return text;
    }
    std::string text(int results, int column, int row) {
        std::string value;
        GetTableCellVal(results, ids::RESULTS::TABLE, MakePoint(column, row), &value);
        return value;
    }
    int rows(int results) {
        int n = 0;
        GetNumTableRows(results, ids::RESULTS::TABLE, &n);
        return n;
    }

    std::vector<std::function<int(CheckListRequest&)>> answers;
    std::vector<CheckListRequest> seen;
};

TEST_F(AdductChoiceApp, CaffeineAsProtonatedIonGivesTheNeutralMolecule) {
    addChno();
    typeSettings(195.08765, 5, 1);  // the ion mode stays as it is: the adduct carries the charge
    choose({"[M+H]+", "[M+Na]+"}, "", false, false, false);
    openChoice(mainPanel);
    pressGo(mainPanel);
    const int results = registry::ResultsPanel();
    ASSERT_GT(results, 0);
    EXPECT_TRUE(messages.empty()) << messages.front();
    ASSERT_EQ(rows(results), 1);
    EXPECT_EQ(label(results, 9), "Formula");
    EXPECT_EQ(label(results, 10), "Adduct");
    EXPECT_EQ(label(results, 11), "Neutral Formula");
    int columns = 0;
    GetNumTableColumns(results, ids::RESULTS::TABLE, &columns);
    EXPECT_EQ(columns, 12);
    EXPECT_EQ(label(results, 12), "Neutral Mass");
    int counts[4] = {};
    for (int c = 0; c < 4; ++c) GetTableCellVal(results, ids::RESULTS::TABLE, MakePoint(5 + c, 1), &counts[c]);
    EXPECT_EQ(std::vector<int>(counts, counts + 4), (std::vector<int>{8, 10, 4, 2}));
    EXPECT_EQ(text(results, 9, 1), "C8H11N4O2") << "the ion's formula, as morvex-cli writes it";
    EXPECT_EQ(text(results, 10, 1), "[M+H]+");
    EXPECT_EQ(text(results, 11, 1), "C8H10N4O2");
    double mz = 0, dbe = 0;
    GetTableCellVal(results, ids::RESULTS::TABLE, MakePoint(4, 1), &mz);
    GetTableCellVal(results, ids::RESULTS::TABLE, MakePoint(3, 1), &dbe);
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.6f", mz);
    EXPECT_STREQ(shown, "195.087653");
    EXPECT_EQ(dbe, 6.0);
}

// Each row of a search over two adducts with the rules, in several batches of
// rows, holds its own hit's ion formula, adduct, neutral formula and failed
// rules: the rows morvex-cli find prints for the same search, in its order.
TEST_F(AdductChoiceApp, EveryRowHoldsItsOwnHitsAdductColumnsAsMorvexCliWritesThem) {
    addChno();
    typeSettings(900.4, 100, 1);
    SetCtrlVal(mainPanel, ids::PANEL::ALL, 1);
    choose({"[M+H]+", "[M+Na]+"}, "", true, false, false);
    openChoice(mainPanel);
    pressGo(mainPanel);
    const int results = registry::ResultsPanel();
    ASSERT_GT(results, 0);
    const test_helpers::CliRun cli =
        test_helpers::Find({"--elements", std::string(MORVEX_TEST_DATA) + "/chno_exact.csv", "--mass", "900.4", "--ppm",
                            "100", "--all", "--adduct", "[M+H]+", "--adduct", "[M+Na]+", "--rules", "golden",
                            "--sort", "abs-error"});  // the order the table opens in
    ASSERT_EQ(cli.status, 0) << cli.err;
    std::vector<std::string> lines = test_helpers::Lines(cli.out);
    ASSERT_FALSE(lines.empty());
    lines.erase(lines.begin());  // the header
    ASSERT_EQ(rows(results), static_cast<int>(lines.size()));
    ASSERT_GT(lines.size(), 4 * query::kBatchHits) << "rows that come in several batches";
    // Table columns 5 to 13 (counts, Formula, Adduct, Neutral Formula, Neutral
    // Mass, Rules) are fields 5 to 13 of morvex-cli's line.
    const int fields[] = {4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (std::size_t r = 0; r < lines.size(); ++r) {
        std::vector<std::string> field;
        std::stringstream line(lines[r]);
        for (std::string f; std::getline(line, f, ',');) field.push_back(f);
        if (lines[r].back() == ',') field.push_back("");
        ASSERT_EQ(field.size(), 13u) << lines[r];
        for (int c = 0; c < 9; ++c)
            ASSERT_EQ(text(results, 5 + c, static_cast<int>(r) + 1), field[static_cast<std::size_t>(fields[c])])
                << "row " << r + 1 << " column " << 5 + c << ": " << lines[r];
    }
}

TEST_F(AdductChoiceApp, ChoiceIsRememberedAndReachedFromTheCompactPanel) {
    choose({"[M-H]-"}, "[M+F]-, [2M+Na]+", true, true, false);
    openChoice(mainPanel);
    openChoice(miniPanel);  // answered by Cancel: the choice stays
    ASSERT_EQ(seen.size(), 2u);
    const CheckListRequest& again = seen[1];
    for (const CheckItem& item : again.items) EXPECT_EQ(item.checked, item.label == "[M-H]-") << item.label;
    EXPECT_EQ(again.fieldText, "[M+F]-, [2M+Na]+");
    EXPECT_TRUE(again.options[0].checked);
    EXPECT_TRUE(again.options[1].checked);
    EXPECT_FALSE(again.options[2].checked);
    const AdductChoice choice = CurrentAdductChoice();
    ASSERT_EQ(choice.adducts.size(), 3u);
    EXPECT_EQ(choice.adducts[0].text, "[M-H]-");
    EXPECT_EQ(choice.adducts[2].text, "[2M+Na]+");
    EXPECT_EQ(choice.rules, search::RulesMode::GoldenExtended);
}

TEST_F(AdductChoiceApp, AnAdductThatDoesNotReadIsSaidAndThePopupComesBack) {
    choose({}, "[M+Xx]+", false, false, false);
    openChoice(mainPanel);  // the second opening is cancelled
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("\"Xx\" is no element symbol"), std::string::npos) << messages[0];
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].fieldText, "[M+Xx]+");
    EXPECT_FALSE(CurrentAdductChoice().active());
}

TEST_F(AdductChoiceApp, RulesColumnAndOnlyPlausibleFormulas) {
    addChno();
    typeSettings(300.1, 20, 0);
    SetCtrlVal(mainPanel, ids::PANEL::ALL, 1);
    choose({}, "", true, false, false);
    openChoice(mainPanel);
    pressGo(mainPanel);
    int results = registry::ResultsPanel();
    ASSERT_GT(results, 0);
    EXPECT_EQ(label(results, 10), "Rules") << "after Formula";
    std::vector<std::string> passing;
    int failing = 0;
    for (int r = 1; r <= rows(results); ++r) {
        if (text(results, 10, r).empty())
            passing.push_back(std::to_string(r));
        else
            ++failing;
    }
    EXPECT_GT(failing, 0);
    ASSERT_FALSE(passing.empty());

    DisplayPanel(mainPanel);
    choose({}, "", true, false, true);
    openChoice(mainPanel);
    pressGo(mainPanel);
    results = registry::ResultsPanel();
    EXPECT_EQ(rows(results), static_cast<int>(passing.size()));
    for (int r = 1; r <= rows(results); ++r) EXPECT_EQ(text(results, 10, r), "");
}

TEST_F(AdductChoiceApp, RulesForAChargedSearchWithoutAdductAskForTheAdduct) {
    addChno();
    typeSettings(195.08765, 5, 1);
    choose({}, "", true, false, false);
    openChoice(mainPanel);
    DisplayPanel(mainPanel);
    pressGo(mainPanel);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Choose the adduct it was measured as"), std::string::npos) << messages[0];
    EXPECT_TRUE(IsPanelVisible(mainPanel));
    EXPECT_EQ(registry::ResultsPanel(), 0);
}

TEST_F(AdductChoiceApp, WithNothingChosenGoSearchesAsBefore) {
    addChno();
    typeSettings(195.08765, 20, 1);
    choose({}, "", false, false, false);
    openChoice(mainPanel);
    pressGo(mainPanel);
    const int results = registry::ResultsPanel();
    int columns = 0;
    GetNumTableColumns(results, ids::RESULTS::TABLE, &columns);
    EXPECT_EQ(columns, 9) << "the four fixed columns, C, H, N, O and Formula";
    EXPECT_EQ(rows(results), 3);
}

}  // namespace

namespace {

// An adduct search shows its rows as its pieces are searched. The busy window
// counts the hits found, ahead of the rows when a piece is still being
// searched, and says how much of the search is done; neither falls back, and
// the last count is of every hit.
TEST_F(AdductChoiceApp, TheBusyWindowCountsTheHitsOfAnAdductSearch) {
    const search::ElementRow wide[] = {{"Carbon", 4, 12.0, 0, -1},          {"Hydrogen", 1, 1.00782504, 0, -1},
                                       {"Nitrogen", 3, 14.003074, 0, -1},   {"Oxygen", 2, 15.994915, 0, -1},
                                       {"Phosphorus", 3, 30.9737634, 0, 4}, {"Sulphur", 2, 31.972074, 0, 4},
                                       {"Chlorine", 1, 34.968849182, 0, 4}, {"Sodium", 1, 22.9897995, 0, 2}};
    for (const search::ElementRow& row : wide) addElement(row);
    typeSettings(701.3, 10, 0);
    SetCtrlVal(mainPanel, ids::PANEL::ALL, 1);
    choose({"[M+H]+"}, "", false, false, false);
    openChoice(mainPanel);
    struct Told {
        int hits, percent, rows;
    };
    std::vector<Told> told;
    toolkit_testing::SetPopupResponder(
        {[this](const std::string& t, const std::string& m) { messages.push_back(t + ": " + m); }, nullptr,
         [&told](const std::string& text) {
             Told t{-1, -1, 0};
             char end = 0;
             EXPECT_EQ(std::sscanf(text.c_str(), "Searching 701.30000 at 10.00 ppm: %d hits so far, %d%% searched%c",
                                   &t.hits, &t.percent, &end),
                       3)
                 << text;
             EXPECT_EQ(end, '.') << text;
             GetNumTableRows(registry::ResultsPanel(), ids::RESULTS::TABLE, &t.rows);
             told.push_back(t);
             return false;
         }});
    pressGo(mainPanel);
    const int results = registry::ResultsPanel();
    ASSERT_GT(results, 0);
    const int hits = rows(results);
    ASSERT_GT(hits, 10 * 4096) << "rows that come in many batches";
    ASSERT_FALSE(told.empty());
    for (std::size_t i = 0; i < told.size(); ++i) {
        SCOPED_TRACE("busy text " + std::to_string(i + 1));
        EXPECT_GE(told[i].hits, told[i].rows);
        EXPECT_LE(told[i].hits, hits);
        EXPECT_GE(told[i].percent, 0);
        EXPECT_LE(told[i].percent, 100);
        if (i > 0) {
            EXPECT_GE(told[i].hits, told[i - 1].hits);
            EXPECT_GE(told[i].percent, told[i - 1].percent);
        }
    }
}

}  // namespace

// The table shows a hit as a chemist reads it, whatever order the columns were
// set up in: masses and error, the formulas, the scores, Rules, DBE, Formula
// Mass, then the counts. The columns keep their numbers; only the view moves.
TEST_F(AdductChoiceApp, ColumnsAreShownInReadingOrder) {
    struct Case {
        const char* what;
        std::vector<std::string> adducts;
        bool rules;
        std::vector<std::string> shown;
    } const cases[] = {
        {"plain", {}, false,
         {"Measured Mass", "Error (ppm)", "Formula", "DBE", "Formula Mass", "Carbon", "Hydrogen", "Nitrogen", "Oxygen"}},
        {"adducts and rules", {"[M+H]+"}, true,
         {"Measured Mass", "Error (ppm)", "Formula", "Adduct", "Neutral Formula", "Neutral Mass", "Rules", "DBE",
          "Formula Mass", "Carbon", "Hydrogen", "Nitrogen", "Oxygen"}},
    };
    addChno();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetAdductChoice();
        if (!c.adducts.empty() || c.rules) {
            choose(c.adducts, "", c.rules, false, false);
            openChoice(mainPanel);
        }
        typeSettings(195.08765, 5, c.adducts.empty() ? 0 : 1);
        pressGo(mainPanel);
        const int results = registry::ResultsPanel();
        ASSERT_GT(results, 0);
        std::vector<int> order;
        ASSERT_EQ(GetTableColumnOrder(results, ids::RESULTS::TABLE, &order), 0);
        std::vector<std::string> shown;
        for (int column : order) shown.push_back(label(results, column));
        EXPECT_EQ(shown, c.shown);
        toolkit_testing::FireCtrlEvent(results, ids::RESULTS::BACK, EVENT_COMMIT);
    }
    // Score columns a spectrum adds stand after the formulas and before Rules.
    using query::ColumnOf;
    using query::HitColumnId;
    const FeatureColumns neutral{{{&ColumnOf(HitColumnId::Adduct), 10},
                                  {&ColumnOf(HitColumnId::NeutralFormula), 11},
                                  {&ColumnOf(HitColumnId::NeutralMass), 12},
                                  {&ColumnOf(HitColumnId::Rules), 13}}};
    EXPECT_EQ(ResultsReadingOrder(15, 4, neutral), (std::vector<int>{1, 2, 9, 10, 11, 12, 14, 15, 13, 3, 4, 5, 6, 7, 8}));
}

// Both panels say under the title which adducts and rules the next Go uses,
// and nothing once none is chosen.
TEST_F(AdductChoiceApp, BothPanelsShowWhatIsChosen) {
    struct Case {
        std::vector<std::string> adducts;
        std::string own;
        bool rules, extended, onlyPlausible;
        std::string shown;  // "" : the line is hidden
    } const cases[] = {
        {{"[M+H]+", "[M+Na]+"}, "", true, false, false, "Adducts: [M+H]+, [M+Na]+; Seven Golden Rules"},
        {{}, "[2M+K]+", false, false, false, "Adducts: [2M+K]+"},
        {{}, "", true, true, true, "Seven Golden Rules (extended ranges), only plausible formulas"},
        {{}, "", false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        choose(c.adducts, c.own, c.rules, c.extended, c.onlyPlausible);
        openChoice(miniPanel);
        for (const auto& [panel, control] : {std::pair{mainPanel, ids::PANEL::CHOICE}, std::pair{miniPanel, ids::MINI_PANEL::CHOICE}}) {
            int visible = -1;
            GetCtrlAttribute(panel, control, ATTR_VISIBLE, &visible);
            EXPECT_EQ(visible, c.shown.empty() ? 0 : 1);
            if (!c.shown.empty()) {
                EXPECT_EQ(textValue(panel, control), c.shown);
            }
        }
    }
}
