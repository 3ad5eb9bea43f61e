// The Go command on the real panels: the empty-table message, the settings read
// from the main panel whichever Go was pressed, and the results panel it builds.
#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "elements/hill_formula.h"
#include "query/find_run.h"
#include "gui/app/results/results_table.h"
#include "search/adduct.h"
#include "gui/app/main/adduct_choice.h"
#include "gui/app/main/go.h"
#include "tests/morvex_app.h"

namespace {

using toolkit_testing::IsPanelVisible;
using toolkit_testing::UserCommitCtrlVal;

std::string cellText(int panel, int column, int row, int decimals) {
    double value = 0;
    GetTableCellVal(panel, ids::RESULTS::TABLE, MakePoint(column, row), &value);
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

TEST_F(MorvexApp, GoOnAnEmptyTableSaysSoAndStays) {
    for (int panel : {mainPanel, miniPanel}) {
        messages.clear();
        DisplayPanel(panel);
        pressGo(panel);
        EXPECT_EQ(messages, std::vector<std::string>{"Error: There are no items in table. Please enter values and try again."});
        EXPECT_TRUE(IsPanelVisible(panel));
        EXPECT_EQ(registry::ResultsPanel(), 0);
    }
}

TEST_F(MorvexApp, TwentyPpmExampleFillsTheResultsPanel) {
    addChno();
    typeSettings(195.08765, 20, 1);
    SetPanelPos(mainPanel, 120, 160);
    pressGo(mainPanel);
    const int results = registry::ResultsPanel();
    ASSERT_GT(results, 0);
    EXPECT_TRUE(IsPanelVisible(results));
    EXPECT_FALSE(IsPanelVisible(mainPanel));
    int top = 0, left = 0;
    GetPanelAttribute(results, ATTR_TOP, &top);
    GetPanelAttribute(results, ATTR_LEFT, &left);
    EXPECT_EQ(top, 120);
    EXPECT_EQ(left, 160);

    int total = 0, rows = 0, columns = 0;
    GetCtrlVal(results, ids::RESULTS::TOTAL, &total);
    GetNumTableRows(results, ids::RESULTS::TABLE, &rows);
    GetNumTableColumns(results, ids::RESULTS::TABLE, &columns);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(columns, 9) << "four fixed columns, C, H, N, O, Formula";
    EXPECT_EQ(ResultsColumnCount, 9);
    double newMass = 0;
    GetCtrlVal(results, ids::RESULTS::NEWMASS, &newMass);
    EXPECT_EQ(newMass, 195.08765);

    const char* labels[] = {"Measured Mass", "Error (ppm)", "DBE", "Formula Mass", "Carbon", "Hydrogen", "Nitrogen", "Oxygen"};
    const int widths[] = {65, 85, 85, 65};
    for (int c = 1; c <= 8; ++c) {
        std::string label;
        GetTableColumnAttribute(results, ids::RESULTS::TABLE, c, ATTR_COLUMN_LABEL_TEXT, &label);
        EXPECT_EQ(label, labels[c - 1]);
        if (c > 4) {
            int width = 0, dataType = 0;
            GetTableColumnAttribute(results, ids::RESULTS::TABLE, c, ATTR_COLUMN_WIDTH, &width);
            GetTableColumnAttribute(results, ids::RESULTS::TABLE, c, ATTR_DATA_TYPE, &dataType);
            EXPECT_EQ(width, widths[c - 5]) << labels[c - 1];
            EXPECT_EQ(dataType, VAL_INTEGER);
        }
    }
    struct Row {
        int counts[4];
        const char* dbe;
        const char* error;
    } want[] = {{{8, 11, 4, 2}, "6.00", "-0.01466"}, {{7, 15, 0, 6}, "1.00", "6.83272"}, {{4, 7, 10, 0}, "7.00", "13.75433"}};
    for (int r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(cellText(results, 1, r, 6), "195.087650");
        EXPECT_EQ(cellText(results, 2, r, 5), want[r - 1].error);
        EXPECT_EQ(cellText(results, 3, r, 2), want[r - 1].dbe);
        for (int e = 0; e < 4; ++e) {
            int count = -1;
            GetTableCellVal(results, ids::RESULTS::TABLE, MakePoint(5 + e, r), &count);
            EXPECT_EQ(count, want[r - 1].counts[e]);
        }
    }
}

TEST_F(MorvexApp, GoOnTheCompactPanelSearchesWithTheMainPanelsSettings) {
    addChno();
    // Settings committed on the compact panel reach the main panel; the search
    // reads them there.
    UserCommitCtrlVal(miniPanel, ids::PANEL::MASS, 195.08765);
    UserCommitCtrlVal(miniPanel, ids::PANEL::ERROR, 5.0);
    UserCommitCtrlVal(miniPanel, ids::PANEL::POS, 1);
    toolkit_testing::FireMenuItem(registry::MainMenuBar(), ids::MENUBAR::MINI);
    SetPanelPos(miniPanel, 77, 88);
    pressGo(miniPanel);
    const int results = registry::ResultsPanel();
    ASSERT_GT(results, 0);
    EXPECT_FALSE(IsPanelVisible(miniPanel));
    int total = 0, top = 0, left = 0;
    GetCtrlVal(results, ids::RESULTS::TOTAL, &total);
    GetPanelAttribute(results, ATTR_TOP, &top);
    GetPanelAttribute(results, ATTR_LEFT, &left);
    EXPECT_EQ(total, 1);
    EXPECT_EQ(top, 77);
    EXPECT_EQ(left, 88);
}

TEST_F(MorvexApp, SearchWithoutHitsShowsAnEmptyResultsPanel) {
    addChno();
    typeSettings(195.5, 1, 1);
    pressGo(mainPanel);
    const int results = registry::ResultsPanel();
    ASSERT_GT(results, 0);
    int total = -1, rows = -1, columns = 0;
    double newMass = 0;
    GetCtrlVal(results, ids::RESULTS::TOTAL, &total);
    GetNumTableRows(results, ids::RESULTS::TABLE, &rows);
    GetNumTableColumns(results, ids::RESULTS::TABLE, &columns);
    GetCtrlVal(results, ids::RESULTS::NEWMASS, &newMass);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(columns, 9);
    EXPECT_EQ(newMass, 195.5);
}

TEST_F(MorvexApp, ElementWithoutPositiveMassIsRefusedByName) {
    addChno();
    addElement({"Ghost", 1, 0.0, 0, -1});
    pressGo(mainPanel);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("\"Ghost\""), std::string::npos);
    EXPECT_TRUE(IsPanelVisible(mainPanel));
    EXPECT_EQ(registry::ResultsPanel(), 0);
}

// A mass of 1 followed by 307 zeros at charge 20 used to abort the program and
// lose the element table; now it is a message and the table stays as it was.
TEST_F(MorvexApp, AWindowBeyondTheNumbersIsRefusedAndTheTableKept) {
    const search::ElementRow bounded[] = {{"Carbon", 4, 12.0, 0, 10},       {"Hydrogen", 1, 1.007825, 0, 20},
                                  {"Nitrogen", 3, 14.003074, 0, 5}, {"Oxygen", 2, 15.994915, 0, 5},
                                  {"Sulfur", 2, 31.972071, 0, 3}};
    for (const search::ElementRow& row : bounded) addElement(row);
    typeSettings(1e307, 10, 20);
    pressGo(mainPanel);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Error: The measured mass 1e+307 at charge 20 and 10 ppm is too large to search"),
              std::string::npos)
        << messages[0];
    EXPECT_TRUE(IsPanelVisible(mainPanel));
    EXPECT_EQ(registry::ResultsPanel(), 0);
    int rows = 0;
    GetNumTableRows(mainPanel, ids::PANEL::TABLE, &rows);
    EXPECT_EQ(rows, 5);
}

TEST_F(MorvexApp, EditedMaxReachesTheNextSearch) {
    addChno();
    typeSettings(195.08765, 20, 1);
    SetTableCellVal(mainPanel, ids::PANEL::TABLE, MakePoint(5, 3), 3);  // at most 3 nitrogens
    pressGo(mainPanel);
    int total = 0;
    GetCtrlVal(registry::ResultsPanel(), ids::RESULTS::TOTAL, &total);
    EXPECT_EQ(total, 1);  // only C7H15O6 is left
}

}  // namespace

namespace {

TEST_F(MorvexApp, CancelledSearchShowsTheHitsFoundSoFar) {
    const search::ElementRow chnops[] = {{"Carbon", 4, 12.0, 0, -1},        {"Hydrogen", 1, 1.00782504, 0, -1},
                                 {"Nitrogen", 3, 14.003074, 0, -1},  {"Oxygen", 2, 15.994915, 0, -1},
                                 {"Phosphorus", 3, 30.9737634, 0, -1}, {"Sulphur", 2, 31.972074, 0, -1}};
    for (const search::ElementRow& row : chnops) addElement(row);
    typeSettings(1254.63, 5, 0);
    toolkit_testing::UserCommitCtrlVal(mainPanel, ids::PANEL::ALL, 1);
    std::vector<std::string> progress;
    toolkit_testing::SetPopupResponder({[this](const std::string& t, const std::string& m) { messages.push_back(t + ": " + m); },
                                        nullptr,
                                        [&progress](const std::string& text) {
                                            progress.push_back(text);
                                            return progress.size() == 2;  // the user presses Cancel
                                        }});
    pressGo(mainPanel);
    const int results = registry::ResultsPanel();
    ASSERT_GT(results, 0);
    EXPECT_TRUE(IsPanelVisible(results));
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_NE(progress[1].find("hits so far"), std::string::npos);

    int total = 0, rows = 0;
    GetCtrlVal(results, ids::RESULTS::TOTAL, &total);
    GetNumTableRows(results, ids::RESULTS::TABLE, &rows);
    const search::SearchResult full = search::FindHits(ReadElementTable(mainPanel), ReadSearchSettings());
    EXPECT_GT(total, 0);
    EXPECT_EQ(rows, total);
    EXPECT_LT(static_cast<std::size_t>(total), full.hits.size());
    std::string title;
    GetPanelAttribute(results, ATTR_TITLE, &title);
    EXPECT_EQ(title, "Results (search cancelled: " + std::to_string(total) + " hits found)");
    // The hits shown begin with the first one the full search finds (the bottom
    // row of its table); the table opens sorted by the error's size, so it is
    // somewhere among them.
    bool first = false;
    for (int r = 1; r <= rows; ++r) {
        double mass = 0;
        GetTableCellVal(results, ids::RESULTS::TABLE, MakePoint(4, r), &mass);
        first = first || mass == full.hits.back().formulaMass;
    }
    EXPECT_TRUE(first);
}

// The 20 ppm example has three hits. A limit below that stops the search with
// the first hits in the table, says so in the title and tells how to get them all;
// a limit the search does not reach changes nothing.
TEST_F(MorvexApp, TheHitLimitStopsTheSearchAndSaysHowToGetEveryHit) {
    addChno();
    typeSettings(195.08765, 20, 1);
    const struct Case {
        int limit;
        int rows;
        const char* title;
        bool told;
    } cases[] = {
        {1, 1, "Results (hit limit reached: the first 1 hit shown)", true},
        {2, 2, "Results (hit limit reached: the first 2 hits shown)", true},
        {3, 3, "Results", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        messages.clear();
        SetSearchHitLimit(c.limit);
        DisplayPanel(mainPanel);
        pressGo(mainPanel);
        const int results = registry::ResultsPanel();
        int rows = 0, total = 0;
        GetNumTableRows(results, ids::RESULTS::TABLE, &rows);
        GetCtrlVal(results, ids::RESULTS::TOTAL, &total);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(total, c.rows);
        std::string title;
        GetPanelAttribute(results, ATTR_TITLE, &title);
        EXPECT_EQ(title, c.title);
        ASSERT_EQ(messages.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_NE(messages[0].find("Search Incomplete: The search stopped at the hit limit of"), std::string::npos);
            EXPECT_NE(messages[0].find("morvex-cli find"), std::string::npos) << messages[0];
            EXPECT_NE(messages[0].find("narrow the search"), std::string::npos) << messages[0];
        }
        // The first hits of the full search, newest first as always: the top row
        // of a limited table is the full table's row (3 - limit + 1).
        EXPECT_EQ(cellText(results, 3, 1, 1), c.limit == 1 ? "7.0" : c.limit == 2 ? "1.0" : "6.0");
        HidePanel(results);
    }
    SetSearchHitLimit(kDefaultHitLimit);
}

TEST_F(MorvexApp, TheHitLimitIsSetUnderView) {
    std::vector<std::string> answers{"abc", "0", "5000"};
    std::vector<std::string> asked;
    toolkit_testing::SetCheckListResponder([&](CheckListRequest& request) {
        asked.push_back(request.fieldText);
        if (answers.empty()) return 0;
        request.fieldText = answers.front();
        answers.erase(answers.begin());
        return 1;
    });
    toolkit_testing::FireMenuItem(GetPanelMenuBar(mainPanel), ids::MENUBAR::HITLIMIT);
    EXPECT_EQ(SearchHitLimit(), 5000);
    EXPECT_EQ(asked.front(), std::to_string(kDefaultHitLimit));
    EXPECT_EQ(messages.size(), 2u) << "one refusal for each bad answer";
    SetSearchHitLimit(kDefaultHitLimit);
}

TEST_F(MorvexApp, SearchThatRunsToItsEndKeepsTheTitle) {
    addChno();
    typeSettings(195.08765, 5, 1);
    pressGo(mainPanel);
    std::string title;
    GetPanelAttribute(registry::ResultsPanel(), ATTR_TITLE, &title);
    EXPECT_EQ(title, "Results");
}

}  // namespace

namespace {

TEST_F(MorvexApp, ANewSearchReleasesTheResultsPanelThatBackLeftHidden) {
    addChno();
    typeSettings(195.08765, 5, 1);
    pressGo(mainPanel);
    const int first = registry::ResultsPanel();
    toolkit_testing::FireCtrlEvent(first, ids::RESULTS::BACK, EVENT_COMMIT);
    ASSERT_TRUE(toolkit_testing::IsPanelLoaded(first));
    pressGo(mainPanel);
    EXPECT_FALSE(toolkit_testing::IsPanelLoaded(first));
    EXPECT_TRUE(toolkit_testing::IsPanelVisible(registry::ResultsPanel()));
    EXPECT_EQ(toolkit_testing::LoadedPanels(RESULTS).size(), 1u);
}

}  // namespace

// ---- Go on every core: the rows of the single-thread walk, in its order ----------

namespace {

// A results table's rows as the search numbers: the four fixed columns and the
// element counts.
std::vector<search::Hit> tableHits(int results, std::size_t elements) {
    int rows = 0;
    GetNumTableRows(results, ids::RESULTS::TABLE, &rows);
    std::vector<search::Hit> hits(static_cast<std::size_t>(rows));
    for (int r = 1; r <= rows; ++r) {
        search::Hit& hit = hits[static_cast<std::size_t>(r - 1)];
        GetTableCellVal(results, ids::RESULTS::TABLE, MakePoint(1, r), &hit.measuredMass);
        GetTableCellVal(results, ids::RESULTS::TABLE, MakePoint(2, r), &hit.errorPpm);
        GetTableCellVal(results, ids::RESULTS::TABLE, MakePoint(3, r), &hit.dbe);
        GetTableCellVal(results, ids::RESULTS::TABLE, MakePoint(4, r), &hit.formulaMass);
        hit.counts.resize(elements);
        for (std::size_t e = 0; e < elements; ++e)
            GetTableCellVal(results, ids::RESULTS::TABLE, MakePoint(5 + static_cast<int>(e), r), &hit.counts[e]);
    }
    return hits;
}

// Hits in the order a new table opens in without a spectrum: by the size of
// the error, equal sizes in the order they came.
std::vector<search::Hit> opened(std::vector<search::Hit> hits) {
    std::stable_sort(hits.begin(), hits.end(),
                     [](const search::Hit& a, const search::Hit& b) { return std::fabs(a.errorPpm) < std::fabs(b.errorPpm); });
    return hits;
}

// Whether the hits agree number for number, row for row; the first row that
// differs is named.
::testing::AssertionResult sameHits(const std::vector<search::Hit>& got, const std::vector<search::Hit>& want) {
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " rows, " << want.size() << " wanted";
    for (std::size_t i = 0; i < want.size(); ++i)
        if (got[i].measuredMass != want[i].measuredMass || got[i].errorPpm != want[i].errorPpm ||
            got[i].dbe != want[i].dbe || got[i].formulaMass != want[i].formulaMass || got[i].counts != want[i].counts)
            return ::testing::AssertionFailure() << "row " << i + 1 << " differs (formula mass " << got[i].formulaMass
                                                 << ", wanted " << want[i].formulaMass << ")";
    return ::testing::AssertionSuccess();
}

// Whether every row's Formula is the Hill formula of the counts in its own row:
// the formulas laid out with a batch went into the rows of its hits.
::testing::AssertionResult formulasMatchCounts(int results, const std::vector<search::ElementRow>& set) {
    std::vector<std::string> names;
    for (const search::ElementRow& row : set) names.push_back(row.name);
    const elements::HillFormulaWriter hill(names);
    const std::vector<search::Hit> hits = tableHits(results, set.size());
    for (std::size_t i = 0; i < hits.size(); ++i) {
        std::string formula;
        GetTableCellVal(results, ids::RESULTS::TABLE,
                        MakePoint(FormulaColumn(static_cast<int>(set.size())), static_cast<int>(i) + 1), &formula);
        if (formula != hill(hits[i].counts))
            return ::testing::AssertionFailure() << "row " << i + 1 << " shows " << formula << ", its counts make "
                                                 << hill(hits[i].counts);
    }
    return ::testing::AssertionSuccess();
}

// The count in a busy window's text ("...: 1234 hits so far.").
int progressCount(const std::string& text) {
    const std::size_t colon = text.rfind(": ");
    return colon == std::string::npos ? -1 : std::atoi(text.c_str() + colon + 2);
}

const std::vector<search::ElementRow> kWideSet{
    {"Carbon", 4, 12.0, 0, -1},          {"Hydrogen", 1, 1.00782504, 0, -1},  {"Nitrogen", 3, 14.003074, 0, -1},
    {"Oxygen", 2, 15.994915, 0, -1},     {"Phosphorus", 3, 30.9737634, 0, 4}, {"Sulphur", 2, 31.972074, 0, 4},
    {"Chlorine", 1, 34.968849182, 0, 4}, {"Sodium", 1, 22.9897995, 0, 2}};

struct GoCase {
    const char* what;
    std::vector<search::ElementRow> rows;
    double mass, ppm;
    int charge;
    bool showAll, radicals;
    double maxDbe;
    std::size_t atLeast;  // hits the case must have to mean anything
};

void PrintTo(const GoCase& c, std::ostream* os) { *os << c.what; }

class GoOnEveryCore : public MorvexApp, public ::testing::WithParamInterface<GoCase> {};

TEST_P(GoOnEveryCore, TheTableHoldsTheSingleThreadWalksRowsInItsOrder) {
    const GoCase& c = GetParam();
    for (const search::ElementRow& row : c.rows) addElement(row);
    typeSettings(c.mass, c.ppm, c.charge);
    UserCommitCtrlVal(mainPanel, ids::PANEL::ALL, c.showAll ? 1 : 0);
    UserCommitCtrlVal(mainPanel, ids::PANEL::RADICALS, c.radicals ? 1 : 0);
    UserCommitCtrlVal(mainPanel, ids::PANEL::MAXDBE, c.maxDbe);
    pressGo(mainPanel);
    const int results = registry::ResultsPanel();
    ASSERT_GT(results, 0);

    const search::SearchResult walk = search::FindHits(ReadElementTable(mainPanel), ReadSearchSettings());
    ASSERT_FALSE(walk.problem);
    ASSERT_GE(walk.hits.size(), c.atLeast);
    EXPECT_TRUE(sameHits(tableHits(results, c.rows.size()), opened(walk.hits)));
    EXPECT_TRUE(formulasMatchCounts(results, c.rows));
    int total = 0;
    GetCtrlVal(results, ids::RESULTS::TOTAL, &total);
    EXPECT_EQ(static_cast<std::size_t>(total), walk.hits.size());
    std::string title;
    GetPanelAttribute(results, ATTR_TITLE, &title);
    EXPECT_EQ(title, "Results");
}

INSTANTIATE_TEST_SUITE_P(
    ElementSets, GoOnEveryCore,
    ::testing::Values(
        GoCase{"one element", {{"Carbon", 4, 12.0, 0, -1}}, 120.0, 5, 0, true, false, 100, 1},
        GoCase{"CHNO ion at 20 ppm",
               {{"Carbon", 4, 12.0, 0, -1}, {"Hydrogen", 1, 1.00782504, 0, -1}, {"Nitrogen", 3, 14.003074, 0, -1},
                {"Oxygen", 2, 15.994915, 0, -1}},
               195.08765, 20, 1, false, false, 100, 3},
        GoCase{"CHNOPS anion with radicals and a DBE cap",
               {{"Carbon", 4, 12.0, 0, -1}, {"Hydrogen", 1, 1.00782504, 0, -1}, {"Nitrogen", 3, 14.003074, 0, -1},
                {"Oxygen", 2, 15.994915, 0, -1}, {"Phosphorus", 3, 30.9737634, 0, -1}, {"Sulphur", 2, 31.972074, 0, -1}},
               612.2, 5, -1, false, true, 12, 50},
        // A negative minimum leaves the fast walk: the plain one is cut among threads.
        GoCase{"a negative minimum",
               {{"Carbon", 4, 12.0, 0, 40}, {"Hydrogen", 1, 1.00782504, -2, 60}, {"Nitrogen", 3, 14.003074, 0, 6},
                {"Oxygen", 2, 15.994915, 0, 10}},
               402.2, 200, 0, true, false, 100, 100},
        // Tens of thousands of hits from one mass, split among the threads.
        GoCase{"eight elements at 700.3, show all", kWideSet, 700.3, 10, 0, true, false, 100,
               10 * query::kBatchHits}),
    [](const ::testing::TestParamInfo<GoCase>& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

// Cancel part way through a search on every core: the rows shown are the first
// the walk finds (the bottom rows of its full table), whole and in order, the
// busy window's count rose to them, and the title says the search was cancelled.
TEST_F(MorvexApp, CancelOnEveryCoreKeepsTheFirstRowsOfTheWalk) {
    for (const search::ElementRow& row : kWideSet) addElement(row);
    typeSettings(700.3, 10, 0);
    UserCommitCtrlVal(mainPanel, ids::PANEL::ALL, 1);
    std::vector<int> counts;
    toolkit_testing::SetPopupResponder(
        {[this](const std::string& t, const std::string& m) { messages.push_back(t + ": " + m); }, nullptr,
         [&counts](const std::string& text) {
             counts.push_back(progressCount(text));
             return counts.size() == 3;  // the user presses Cancel
         }});
    pressGo(mainPanel);
    const int results = registry::ResultsPanel();
    ASSERT_GT(results, 0);
    ASSERT_EQ(counts.size(), 3u) << "the window is not asked again once cancelled";
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end())) << "the count only rises";
    EXPECT_GT(counts.back(), 0);

    const search::SearchResult walk = search::FindHits(ReadElementTable(mainPanel), ReadSearchSettings());
    const std::vector<search::Hit> shown = tableHits(results, kWideSet.size());
    ASSERT_GE(shown.size(), static_cast<std::size_t>(counts.back()));
    ASSERT_LT(shown.size(), walk.hits.size());
    EXPECT_TRUE(sameHits(shown, opened(std::vector<search::Hit>(walk.hits.end() - static_cast<std::ptrdiff_t>(shown.size()),
                                                                walk.hits.end()))));
    int total = 0;
    GetCtrlVal(results, ids::RESULTS::TOTAL, &total);
    EXPECT_EQ(static_cast<std::size_t>(total), shown.size());
    std::string title;
    GetPanelAttribute(results, ATTR_TITLE, &title);
    EXPECT_EQ(title, "Results (search cancelled: " + std::to_string(total) + " hits found)");
}

// While a long search runs, its results window is on screen in the main panel's
// place, never a moment with no window, and its rows are there as they are found:
// the busy window's count is the rows the table holds at that moment.
TEST_F(MorvexApp, TheRowsShowWhileTheSearchRuns) {
    for (const search::ElementRow& row : kWideSet) addElement(row);
    typeSettings(700.3, 10, 0);
    UserCommitCtrlVal(mainPanel, ids::PANEL::ALL, 1);
    SetPanelPos(mainPanel, 120, 140);
    struct Seen {
        bool resultsShown, mainShown;
        int rows, count;
    };
    std::vector<Seen> seen;
    toolkit_testing::SetPopupResponder(
        {[this](const std::string& t, const std::string& m) { messages.push_back(t + ": " + m); }, nullptr,
         [&](const std::string& text) {
             const int results = registry::ResultsPanel();
             int rows = -1;
             GetNumTableRows(results, ids::RESULTS::TABLE, &rows);
             seen.push_back({toolkit_testing::IsPanelVisible(results), toolkit_testing::IsPanelVisible(mainPanel), rows,
                             progressCount(text)});
             return seen.size() == 4;
         }});
    pressGo(mainPanel);
    ASSERT_EQ(seen.size(), 4u);
    for (const Seen& s : seen) {
        EXPECT_TRUE(s.resultsShown);
        EXPECT_FALSE(s.mainShown);
        EXPECT_EQ(s.rows, s.count) << "the count is the rows shown";
    }
    EXPECT_GT(seen.back().rows, 0);
    int top = 0, left = 0;
    GetPanelAttribute(registry::ResultsPanel(), ATTR_TOP, &top);
    GetPanelAttribute(registry::ResultsPanel(), ATTR_LEFT, &left);
    EXPECT_EQ(std::make_pair(top, left), std::make_pair(120, 140)) << "in the main panel's place";
}

// The hit limit on a search split among threads: the table holds the first
// hits of the walk (the bottom rows of its full table), exactly as many as the
// limit, and says so; the rest of the search is not waited for.
TEST_F(MorvexApp, TheHitLimitOnEveryCoreKeepsTheFirstHitsOfTheWalk) {
    for (const search::ElementRow& row : kWideSet) addElement(row);
    typeSettings(700.3, 10, 0);
    UserCommitCtrlVal(mainPanel, ids::PANEL::ALL, 1);
    const search::SearchResult walk = search::FindHits(ReadElementTable(mainPanel), ReadSearchSettings());
    // Inside a batch, on a batch's edge, and one short of every hit.
    for (const int limit : {1000, static_cast<int>(query::kBatchHits), static_cast<int>(walk.hits.size()) - 1}) {
        SCOPED_TRACE(limit);
        messages.clear();
        SetSearchHitLimit(limit);
        DisplayPanel(mainPanel);
        pressGo(mainPanel);
        const int results = registry::ResultsPanel();
        EXPECT_TRUE(sameHits(tableHits(results, kWideSet.size()),
                             opened(std::vector<search::Hit>(walk.hits.end() - limit, walk.hits.end()))));
        EXPECT_TRUE(formulasMatchCounts(results, kWideSet));
        std::string title;
        GetPanelAttribute(results, ATTR_TITLE, &title);
        EXPECT_EQ(title, "Results (hit limit reached: the first " + std::to_string(limit) + " hits shown)");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("hit limit of " + std::to_string(limit) + " hits"), std::string::npos) << messages[0];
        HidePanel(results);
    }
    SetSearchHitLimit(kDefaultHitLimit);
}

// Adducts and the rules keep each mass's hits until its search is done; on every
// core the table still holds exactly the rows of the one-thread find in its
// order, and the hit limit keeps the first hits of the walk.
TEST_F(MorvexApp, AnAdductSearchOnEveryCoreShowsTheOneThreadRows) {
    ResetAdductChoice();
    toolkit_testing::SetCheckListResponder([](CheckListRequest& request) {
        for (CheckItem& item : request.items) item.checked = item.label == "[M+H]+" || item.label == "[M+Na]+";
        request.options[0].checked = true;  // the rules
        return 1;
    });
    toolkit_testing::FireCtrlEvent(mainPanel, ids::PANEL::ADDUCTS, EVENT_COMMIT);
    for (const search::ElementRow& row : kWideSet) addElement(row);
    typeSettings(701.3, 10, 0);
    UserCommitCtrlVal(mainPanel, ids::PANEL::ALL, 1);

    query::FindRequest request;
    request.elements = ReadElementTable(mainPanel);
    request.masses = {701.3};
    request.ppm = 10;
    request.acceptance.showAll = true;
    request.adducts = {*search::ParseAdduct("[M+H]+").adduct, *search::ParseAdduct("[M+Na]+").adduct};
    request.rules = search::RulesMode::Golden;
    request.jobs = 1;
    std::vector<search::Hit> want;
    query::BatchConsumer consumer;
    consumer.deliver = [&](query::HitBatch& batch) {
        for (std::size_t i = 0; i < batch.size(); ++i)
            want.push_back(search::Hit{batch.measuredMass, batch.errorPpm[i], batch.dbe[i], batch.formulaMass[i],
                                       std::vector<int>(batch.countsOf(i).begin(), batch.countsOf(i).end())});
        return true;
    };
    ASSERT_TRUE(query::RunFind(request, consumer).ok());
    ASSERT_GT(want.size(), 10 * query::kBatchHits);

    pressGo(mainPanel);
    EXPECT_TRUE(sameHits(tableHits(registry::ResultsPanel(), kWideSet.size()), opened(want)));
    HidePanel(registry::ResultsPanel());
    const int limit = 5000;
    SetSearchHitLimit(limit);
    DisplayPanel(mainPanel);
    pressGo(mainPanel);
    EXPECT_TRUE(sameHits(tableHits(registry::ResultsPanel(), kWideSet.size()),
                         opened(std::vector<search::Hit>(want.end() - limit, want.end()))));
    SetSearchHitLimit(kDefaultHitLimit);

    // Rows come as the search finds them, and Cancel keeps every one shown:
    // the first hits of the walk, as many as the busy window had counted.
    HidePanel(registry::ResultsPanel());
    DisplayPanel(mainPanel);
    int rowsAtCancel = -1;
    toolkit_testing::SetPopupResponder({[this](const std::string& t, const std::string& m) { messages.push_back(t + ": " + m); },
                                        nullptr, [&](const std::string&) {
                                            if (rowsAtCancel < 0) {
                                                GetNumTableRows(registry::ResultsPanel(), ids::RESULTS::TABLE, &rowsAtCancel);
                                                if (rowsAtCancel == 0) rowsAtCancel = -1;
                                            }
                                            return rowsAtCancel > 0;  // Cancel, once rows show
                                        }});
    pressGo(mainPanel);
    const int results = registry::ResultsPanel();
    int total = 0, rows = 0;
    GetCtrlVal(results, ids::RESULTS::TOTAL, &total);
    GetNumTableRows(results, ids::RESULTS::TABLE, &rows);
    ASSERT_GT(rowsAtCancel, 0);
    EXPECT_EQ(rows, total);
    EXPECT_GE(rows, rowsAtCancel);
    EXPECT_TRUE(sameHits(tableHits(results, kWideSet.size()),
                         opened(std::vector<search::Hit>(want.end() - rows, want.end()))));
    std::string title;
    GetPanelAttribute(results, ATTR_TITLE, &title);
    if (static_cast<std::size_t>(rows) < want.size()) {
        EXPECT_EQ(title, "Results (search cancelled: " + std::to_string(rows) + " hits found)");
    }
    ResetAdductChoice();
}

}  // namespace
