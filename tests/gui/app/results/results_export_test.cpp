// File > Export Results: what the window saves is what morvex-cli find prints for
// the same element set and settings, every hit of it, written whole or not at all.
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "cli/find_command.h"
#include "elements/element_file.h"
#include "chemistry/loaded_peaks.h"
#include "gui/app/results/results_export.h"
#include "chemistry/simulated_peaks.h"
#include "gui/app/main/adduct_choice.h"
#include "tests/results_fixture.h"
#include "tests/test_helpers.h"

namespace {

namespace res = ids::RESULTS;

using test_helpers::ReadFile;

// Masses as an element file holds them (six decimals), so the GUI and morvex-cli
// search with the same numbers.
const std::vector<search::ElementRow> kChno = {{"Carbon", 4, 12.0, 0, -1},
                                               {"Hydrogen", 1, 1.007825, 0, -1},
                                               {"Nitrogen", 3, 14.003074, 0, -1},
                                               {"Oxygen", 2, 15.994915, 0, -1}};

class ResultsExport : public ResultsApp, protected test_helpers::ScratchDir {
protected:
    std::string temporary(const std::string& name) const { return path(name); }
    // Exports the results panel's hits to `path` through its File menu.
    void exportTo(int results, const std::string& path) {
        nextFile = path;
        toolkit_testing::FireMenuItem(GetPanelMenuBar(results), ids::RES_MENU::EXPORT);
    }
    std::string cliFind(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        EXPECT_EQ(RunFindCommand(args, out, err), 0) << err.str();
        return out.str();
    }
    // Loads protonated caffeine's isotope pattern as the measured spectrum and
    // returns its file.
    std::string loadCaffeineSpectrum() {
        const std::string path = temporary("caffeine.txt");
        test_helpers::WriteFile(path, caffeineSpectrumText(kChno));
        nextFile = path;
        toolkit_testing::FireMenuItem(GetPanelMenuBar(mainPanel), ids::MENUBAR::LOADSPEC);
        return path;
    }
};

TEST_F(ResultsExport, TheFileIsWhatMorvexCliFindPrintsForTheSameSearch) {
    struct Case {
        const char* what;
        std::vector<search::ElementRow> elements;
        double mass, ppm;
        int charge;
        std::vector<std::string> adducts = {};  // chosen under Adducts and Rules
        bool rules = false;
        bool scored = false;  // with a measured spectrum loaded
    } const cases[] = {
        {"protonated caffeine, one hit", kChno, 195.08765, 5, 1},
        {"a wide window: more hits than the window shows", kChno, 195.08765, 200, 1},
        {"a neutral mass, with 13C and a name that is no element",
         {{"Carbon", 4, 12.0, 0, -1}, {"Hydrogen", 1, 1.007825, 0, -1}, {"Oxygen", 2, 15.994915, 0, -1},
          {"13C", 4, 13.003355, 0, 1}, {"Xq", 2, 40.5, 0, 1}},
         181.06675, 20, 0},
        {"a negative ion", kChno, 193.0731, 10, -1},
        {"two adducts with the plausibility rules", kChno, 195.08765, 30, 1, {"[M+H]+", "[M+Na]+"}, true},
        {"scored against a measured spectrum, best first", kChno, 195.08765, 50, 1, {}, false, true},
        {"an adduct scored against a measured spectrum", kChno, 195.08765, 50, 1, {"[M+H]+"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteTableRows(mainPanel, ids::PANEL::TABLE, 1, -1);
        DeleteTableRows(miniPanel, ids::MINI_PANEL::TABLE, 1, -1);
        for (const search::ElementRow& row : c.elements) addElement(row);
        ResetAdductChoice();
        ClearLoadedSpectrum();
        if (!c.adducts.empty() || c.rules) chooseAdducts(c.adducts, c.rules);
        const std::string spectrum = c.scored ? loadCaffeineSpectrum() : "";
        const int results = search(c.mass, c.ppm, c.charge);
        ASSERT_GT(results, 0);
        int hits = 0;
        GetNumTableRows(results, res::TABLE, &hits);
        ASSERT_GT(hits, 0);

        const std::string set = temporary("set.csv");
        ASSERT_FALSE(elements::SaveElementFile(set, c.elements));
        std::ostringstream mass, ppm, charge;
        mass.precision(17);
        mass << c.mass;
        ppm << c.ppm;
        charge << c.charge;
        std::vector<std::string> args = {"--elements", set, "--mass", mass.str(), "--ppm", ppm.str()};
        // The adduct carries the charge.
        if (c.adducts.empty()) args.insert(args.end(), {"--charge", charge.str()});
        for (const std::string& adduct : c.adducts) args.insert(args.end(), {"--adduct", adduct});
        if (c.rules) args.insert(args.end(), {"--rules", "golden"});
        // The window opens a scored table best first, any other by the error's size.
        if (c.scored)
            args.insert(args.end(), {"--spectrum", spectrum, "--sort", "score"});
        else
            args.insert(args.end(), {"--sort", "abs-error"});
        const std::string expected = cliFind(args);

        const std::string file = temporary("hits.csv");
        exportTo(results, file);
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_EQ(ReadFile(file), expected);
        EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), hits + 1) << "the header and every hit";
        toolkit_testing::FireCtrlEvent(results, res::BACK, EVENT_COMMIT);
    }
}

TEST_F(ResultsExport, ASortedAdductTableExportsInItsShownOrderWithEachHitsOwnColumns) {
    // The neutral mass and the failed rules are not in the table's cells: a
    // sorted table must still give each row its own.
    for (const search::ElementRow& row : kChno) addElement(row);
    chooseAdducts({"[M+H]+", "[M+Na]+"}, true);
    const int results = search(195.08765, 30, 1);
    ASSERT_GT(results, 0);
    clickLabel(results, columns::results_table::kErrorPpm);
    const std::string set = temporary("set.csv");
    ASSERT_FALSE(elements::SaveElementFile(set, kChno));
    const std::string expected = cliFind({"--elements", set, "--mass", "195.08765", "--ppm", "30", "--adduct", "[M+H]+",
                                          "--adduct", "[M+Na]+", "--rules", "golden", "--sort", "error"});
    const std::string file = temporary("sorted.csv");
    exportTo(results, file);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(ReadFile(file), expected);
}

TEST_F(ResultsExport, AFileNamedTsvIsTabSeparated) {
    // A name with a comma is quoted in the CSV and stands as it is between tabs.
    for (const search::ElementRow& row : kChno) addElement(row);
    addElement({"Na,K", 1, 30.0, 0, 1});
    const int results = search(195.08765, 5, 1);
    ASSERT_GT(results, 0);
    const std::string csvFile = temporary("hits.csv"), tsvFile = temporary("hits.TSV");
    exportTo(results, csvFile);
    exportTo(results, tsvFile);
    const std::string csv = ReadFile(csvFile), tsv = ReadFile(tsvFile);
    EXPECT_EQ(csv.rfind("Measured Mass,Error (ppm),DBE,Formula Mass,Carbon,Hydrogen,Nitrogen,Oxygen,\"Na,K\",Formula\n", 0), 0u) << csv;
    EXPECT_EQ(tsv.rfind("Measured Mass\tError (ppm)\tDBE\tFormula Mass\tCarbon\tHydrogen\tNitrogen\tOxygen\tNa,K\tFormula\n", 0), 0u) << tsv;
    std::string expected = csv;
    expected.replace(expected.find("\"Na,K\""), 6, "Na,K");
    for (std::size_t at = 0; (at = expected.find(',', at)) != std::string::npos; ++at)
        if (expected.compare(at - 2, 4, "Na,K") != 0) expected[at] = '\t';
    EXPECT_EQ(tsv, expected);
    EXPECT_TRUE(TabSeparated("a/b.tsv"));
    EXPECT_FALSE(TabSeparated("a/tsv"));
    EXPECT_FALSE(TabSeparated("a/b.csv"));
}

TEST_F(ResultsExport, CancelWritesNothingAndAFailedSaveKeepsTheOldFile) {
    for (const search::ElementRow& row : chnoRows()) addElement(row);
    const int results = search(195.08765, 50, 1);
    ASSERT_GT(results, 0);
    exportTo(results, "");
    EXPECT_TRUE(messages.empty());

    // A folder that cannot be written: the old file stays, and the user is told.
    const std::string folder = temporary("locked");
    std::filesystem::create_directory(folder);
    const std::string file = folder + "/hits.csv";
    std::ofstream(file) << "old contents\n";
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    exportTo(results, file);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    if (getuid() != 0) {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind("Export Results: ", 0), 0u) << messages[0];
        EXPECT_EQ(ReadFile(file), "old contents\n");
    }
    messages.clear();
    exportTo(results, folder + "/missing/hits.csv");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("missing"), std::string::npos) << messages[0];
}

// A FIFO as the target is refused (writing to it would wait for a reader), and a
// dangling link is written through: the file it names is created and the link
// stays a link, as for the element files.
TEST_F(ResultsExport, AFifoIsRefusedAndADanglingLinkWrittenThrough) {
    for (const search::ElementRow& row : chnoRows()) addElement(row);
    const int results = search(195.08765, 50, 1);
    ASSERT_GT(results, 0);
    const std::string fifo = temporary("hits.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    exportTo(results, fifo);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("only regular files are saved"), std::string::npos) << messages[0];
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(fifo)));

    messages.clear();
    const std::string link = temporary("hits.csv"), target = temporary("hits-target.csv");
    std::filesystem::create_symlink(target, link);
    exportTo(results, link);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(link)));
    EXPECT_EQ(ReadFile(target), ResultsTableCsv(results));
}

TEST_F(ResultsExport, CtrlEOpensTheExportDialog) {
    for (const search::ElementRow& row : chnoRows()) addElement(row);
    const int results = search(195.08765, 50, 1);
    ASSERT_GT(results, 0);
    QWidget* window = toolkit_testing::PanelWidget(results);
    window->activateWindow();
    QApplication::setActiveWindow(window);
    const std::string file = temporary("keyed.csv");
    nextFile = file;
    QTest::keyClick(window, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(ReadFile(file), ResultsTableCsv(results));
    EXPECT_EQ(ReadFile(file).rfind("Measured Mass,Error (ppm),DBE,Formula Mass,Carbon,Hydrogen,Nitrogen,Oxygen,Formula\n", 0), 0u);
}

}  // namespace
