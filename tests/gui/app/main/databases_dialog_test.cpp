// File > Databases...: compound lists added (and refused, naming the line),
// HMDB where openms-common is installed (and the package named where it is
// not), known-only and the preference; the Known and Known As columns of every
// search and of its export; the choice kept for the next run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "chemistry/loaded_peaks.h"
#include "compounds/hmdb.h"
#include "gui/app/main/databases_dialog.h"
#include "elements/element_file.h"
#include "gui/app/results/results_export.h"
#include "tests/results_fixture.h"
#include "tests/test_helpers.h"

namespace {

namespace res = ids::RESULTS;
namespace db = ids::DATABASES;

// Tests drive the real panels as a user would: helpers commit controls and press buttons, then
// results are read back from table cells, popup texts in messages, and CurrentDatabaseChoice().
class DatabasesTest : public ResultsApp, protected test_helpers::ScratchDir {
protected:
    // The adduct choice and the loaded MS/MS spectrum live outside the fixture, so one test's
    // values would carry into the next. They are reset on both sides of each test, inside the base
    // class's own set-up and tear-down.
    void SetUp() override {
        ResultsApp::SetUp();
        ResetAdductChoice();
        ClearLoadedMsms();
    }
    void TearDown() override {
        ResetAdductChoice();
        ClearLoadedMsms();
        ResultsApp::TearDown();
    }
    // Caffeine and theophylline, and caffeine again under another name.
    std::string caffeineList() const {
        return write("stimulants.tsv", "formula\tname\tid\nC8H10N4O2\tCaffeine\tC001\nC7H8N4O2\tTheophylline\tC002\n"
                                       "OH2\tWater\tW1\nC8H10N4O2\tGuaranine\tC003\n");
    }
    // Gives the last loaded panel of the dialog, or 0 when the menu item loaded none, so a caller
    // can assert on the handle.
    int openDatabases() {
        toolkit_testing::FireMenuItem(GetPanelMenuBar(mainPanel), ids::MENUBAR::DATABASES);
        const std::vector<int> panels = toolkit_testing::LoadedPanels(DATABASES);
        return panels.empty() ? 0 : panels.back();
    }
    // The path has to be in nextFile before the press, since the file question is answered while
    // the button's callback runs.
    void addList(int dialog, const std::string& path) {
        nextFile = path;
        press(dialog, db::ADDLIST);
    }
    // Commits the value as a user's click does, so the dialog's callback runs and may store the
    // choice, raise a message or put the box back.
    void check(int dialog, int box, int on) { toolkit_testing::UserCommitCtrlVal(dialog, box, on); }
    // The hits of protonated caffeine's m/z as [M+H]+.
    int searchCaffeine() {
        // Adds the element rows on every call, so it suits the first search of a test; a later one
        // calls search directly and reuses the rows already in the table.
        for (const search::ElementRow& row : savedChnoRows()) addElement(row);
        chooseAdducts({"[M+H]+"});
        // 20 ppm of 195.08765 is about 0.0039 either way, wide enough for C7H14O6 and C4H6N10 to
        // come up beside caffeine. The tests need those rivals to tell known hits from unknown
        // ones.
        return search(195.08765, 20, 1);
    }
    // Table columns count from 1, which leaves 0 free to mean that no column has this title.
    static int columnTitled(int panel, const std::string& title) {
        for (int c = 1; c <= columnCount(panel, res::TABLE); ++c)
            if (columnText(panel, res::TABLE, c, ATTR_COLUMN_LABEL_TEXT) == title) return c;
        return 0;
    }
    // The Known As text of the hit whose neutral formula is `formula`.
    static std::string knownAsOf(int results, const std::string& formula) {
        // Needs results from a search with a database chosen, as the Known As column is not there
        // otherwise. Columns are found by title, so their position may change.
        const int neutral = columnTitled(results, "Neutral Formula"), knownAs = columnTitled(results, "Known As");
        for (int r = 1; r <= rowCount(results, res::TABLE); ++r)
            if (cell<std::string>(results, res::TABLE, neutral, r) == formula)
                return cell<std::string>(results, res::TABLE, knownAs, r);
        return "(no such hit)";
    }
};

TEST_F(DatabasesTest, AListNamesTheKnownHitsAndTheExportCarriesThem) {
    const std::string list = caffeineList();
    const int dialog = openDatabases();
    ASSERT_GT(dialog, 0);
    addList(dialog, list);
    ASSERT_TRUE(messages.empty()) << messages.front();
    ASSERT_EQ(rowCount(dialog, db::LISTS), 1);
    EXPECT_EQ(cell<std::string>(dialog, db::LISTS, 1, 1), list);
    // The count is of entries, not distinct formulas: caffeine's formula stands twice among the
    // four.
    EXPECT_EQ(cell<std::string>(dialog, db::LISTS, 2, 1), "4 compounds");
    press(dialog, db::CLOSE);
    EXPECT_FALSE(toolkit_testing::IsPanelVisible(dialog));

    const int results = searchCaffeine();
    const int known = columnTitled(results, "Known");
    ASSERT_GT(known, 0);
    ASSERT_GT(columnTitled(results, "Known As"), 0);
    EXPECT_EQ(knownAsOf(results, "C8H10N4O2"), "Caffeine (C001); Guaranine (C003)");
    int unknown = 0;
    // Each comparison adds 1 for a hit whose Known cell is 0, so the sum is the number of hits
    // that match nothing in the list.
    for (int r = 1; r <= rowCount(results, res::TABLE); ++r) unknown += cell<int>(results, res::TABLE, known, r) == 0;
    EXPECT_GT(unknown, 0) << "the other candidates are no compound of the list";

    // The export writes the columns as morvex-cli find --database does.
    const std::string set = write("set.csv", "");
    // The panel's own element rows go to the command line through this file, so both searches
    // start from the same masses and limits. A false return means it was saved.
    ASSERT_FALSE(elements::SaveElementFile(set, savedChnoRows()));
    // The sort must be abs-error because a table without a spectrum opens ordered by the size of
    // the error, and the texts are compared whole, row order included.
    const test_helpers::CliRun cli = test_helpers::Find({"--elements", set, "--mass", "195.08765", "--ppm", "20",
                                                         "--adduct", "[M+H]+", "--database", list, "--sort", "abs-error"});
    ASSERT_EQ(cli.status, 0) << cli.err;
    // The line break in the pattern pins the two columns to the end of the header.
    EXPECT_NE(cli.out.find(",Known,Known As\n"), std::string::npos) << cli.out;
    EXPECT_EQ(ResultsTableCsv(results), cli.out);

    // Known-only keeps caffeine alone.
    BackCallback(0, 0, nullptr, 0);
    check(openDatabases(), db::KNOWNONLY, 1);
    // The list added before the first search still applies though the dialog was closed in
    // between; only the known-only box is new. The three candidates shrink to one.
    const int only = search(195.08765, 20, 1);
    ASSERT_EQ(rowCount(only, res::TABLE), 1);
    EXPECT_EQ(knownAsOf(only, "C8H10N4O2"), "Caffeine (C001); Guaranine (C003)");
}

TEST_F(DatabasesTest, AListThatCannotBeReadIsNotAddedAndItsLineIsNamed) {
    const struct Case {
        const char* name;
        const char* text;
        const char* says;
    } cases[] = {
        {"bad formula.tsv", "formula\tname\nC8H10N4O2\tCaffeine\nC8Xx2\tNonsense\n", "bad formula.tsv line 3"},
        {"no name.csv", "formula,id\nC8H10N4O2,C001\n", "name"},
        {"empty.tsv", "formula\tname\n", "empty.tsv"},
    };
    const int dialog = openDatabases();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up across cases, so the list is emptied for the size check below to count
        // this case's refusal alone.
        messages.clear();
        const std::string path = write(c.name, c.text);
        addList(dialog, path);
        ASSERT_EQ(messages.size(), 1u);
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(messages[0].rfind("Databases: The compound list was not added: ", 0), 0u) << messages[0];
        EXPECT_NE(messages[0].find(c.says), std::string::npos) << messages[0];
        EXPECT_EQ(rowCount(dialog, db::LISTS), 0);
    }
    // A refused list must stay out of the stored choice as well as out of the dialog's table.
    EXPECT_TRUE(CurrentDatabaseChoice().lists.empty());
}

// A list that went away since it was chosen stops the search in words; removed,
// the search is the plain one again.
TEST_F(DatabasesTest, AListGoneSinceIsSaidAndRemovedIsForgotten) {
    const std::string list = caffeineList();
    const int dialog = openDatabases();
    addList(dialog, list);
    // The file was readable when added, so the failure below shows that the search reads the list
    // again rather than relying on what the dialog saw.
    std::filesystem::remove(list);
    addChno();
    typeSettings(195.08765, 20, 1);
    pressGo(mainPanel);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Error: The compound databases could not be read: ", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find(list), std::string::npos) << messages[0];
    EXPECT_EQ(registry::ResultsPanel(), 0);

    // Remove works on the active row, so the cell in column 1, row 1 is made active first.
    SetActiveTableCell(dialog, db::LISTS, MakePoint(1, 1));
    press(dialog, db::REMOVE);
    EXPECT_EQ(rowCount(dialog, db::LISTS), 0);
    const int results = search(195.08765, 20, 1);
    ASSERT_GT(results, 0);
    // With no database chosen the column is left out altogether, not shown empty.
    EXPECT_EQ(columnTitled(results, "Known"), 0);
}

TEST_F(DatabasesTest, TheChoiceIsKeptForTheNextRun) {
    const std::string list = caffeineList();
    const int dialog = openDatabases();
    addList(dialog, list);
    // Nothing is confirmed or closed before the restart, so each commit has to be enough to keep
    // the choice.
    check(dialog, db::KNOWNONLY, 1);
    check(dialog, db::PREFERKNOWN, 1);

    restart();
    const DatabaseChoice& choice = CurrentDatabaseChoice();
    EXPECT_EQ(choice.lists, std::vector<std::string>{list});
    EXPECT_TRUE(choice.knownOnly);
    EXPECT_TRUE(choice.preferKnown);
    EXPECT_FALSE(choice.hmdb);
    const int again = openDatabases();
    EXPECT_EQ(rowCount(again, db::LISTS), 1);
    EXPECT_EQ(intValue(again, db::KNOWNONLY), 1);
    EXPECT_EQ(intValue(again, db::PREFERKNOWN), 1);
    // The preference weighs a sort by score; a search sorted otherwise runs
    // without it rather than being refused.
    const int results = searchCaffeine();
    EXPECT_TRUE(messages.empty()) << messages.front();
    ASSERT_GT(results, 0);
    // Known-only came back with the restart and still filters: of the candidates only caffeine's
    // formula is in the list.
    EXPECT_EQ(rowCount(results, res::TABLE), 1);
}

// Sorted by score (an MS/MS spectrum loaded), a known formula gains the
// preference as morvex-cli find --prefer-known gives it.
TEST_F(DatabasesTest, ThePreferenceWeighsTheScoreAsMorvexCliDoes) {
    // A sugar's formula: the tetrazole C4H6N10 would stay far behind whatever
    // it gains, its shape alone weighing against it.
    const std::string list = write("others.tsv", "formula\tname\nC7H14O6\tA heptose\n");
    const std::string msms = write("ms2.txt", "195.08765 40\n138.06619 100\n110.07127 35\n83.06037 20\n");
    nextFile = msms;
    // Loading the spectrum uses up nextFile, so it has to happen before addList puts the list's
    // path there.
    toolkit_testing::FireMenuItem(GetPanelMenuBar(mainPanel), ids::MENUBAR::LOADMSMS);
    const int dialog = openDatabases();
    addList(dialog, list);
    check(dialog, db::PREFERKNOWN, 1);
    ASSERT_TRUE(messages.empty()) << messages.front();
    const int results = searchCaffeine();
    const std::string set = write("set.csv", "");
    ASSERT_FALSE(elements::SaveElementFile(set, savedChnoRows()));
    std::vector<std::string> args = {"--elements", set, "--mass", "195.08765", "--ppm", "20", "--adduct", "[M+H]+",
                                     "--msms", msms, "--database", list, "--sort", "score"};
    // The two runs differ in the one flag. Without this first run, a preference that did nothing
    // on either side would still pass the comparison at the end.
    const test_helpers::CliRun without = test_helpers::Find(args);
    args.push_back("--prefer-known");
    const test_helpers::CliRun with = test_helpers::Find(args);
    ASSERT_EQ(with.status, 0) << with.err;
    EXPECT_NE(with.out, without.out) << "the preference changes the scores";
    EXPECT_EQ(ResultsTableCsv(results), with.out);
}

// Where openms-common is missing the box stays off and the package is named.
TEST_F(DatabasesTest, WithoutOpenmsCommonThePackageIsNamed) {
    const char* before = std::getenv("OPENMS_DATA_PATH");
    // Copied because setenv may invalidate the pointer getenv gave; after that, before only tells
    // whether the variable was set at all, which an empty string could not.
    const std::string saved = before ? before : "";
    ::setenv("OPENMS_DATA_PATH", path("no openms").c_str(), 1);
    // Opened only after the variable points to a folder without the data, since the note names the
    // package before any box is ticked.
    const int dialog = openDatabases();
    EXPECT_NE(textValue(dialog, db::HMDBNOTE).find("openms-common"), std::string::npos);
    check(dialog, db::HMDB, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("apt-get install openms-common"), std::string::npos) << messages[0];
    EXPECT_EQ(intValue(dialog, db::HMDB), 0);
    EXPECT_FALSE(CurrentDatabaseChoice().hmdb);
    if (before) ::setenv("OPENMS_DATA_PATH", saved.c_str(), 1);
    else ::unsetenv("OPENMS_DATA_PATH");
}

TEST_F(DatabasesTest, HmdbNamesCaffeine) {
    // One absent file is enough to skip the test, as the HMDB box needs the installed data.
    for (const std::string& file : compounds::HmdbFiles(compounds::HmdbFolder()))
        if (!std::filesystem::exists(file)) GTEST_SKIP() << "openms-common is not installed";
    const int dialog = openDatabases();
    check(dialog, db::HMDB, 1);
    ASSERT_TRUE(messages.empty()) << messages.front();
    EXPECT_NE(textValue(dialog, db::HMDBNOTE).find("HMDB"), std::string::npos) << textValue(dialog, db::HMDBNOTE);
    const int results = searchCaffeine();
    // Only the start is compared, because HMDB may list further compounds of the same formula
    // after caffeine.
    EXPECT_EQ(knownAsOf(results, "C8H10N4O2").rfind("Caffeine (HMDB0001847)", 0), 0u) << knownAsOf(results, "C8H10N4O2");
}

}  // namespace
