// File > Export Results: what the window saves is what morvex-cli find prints for
// the same element set and settings, every hit of it, written whole or not at all.
#include <QApplication>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "cli/find_command.h"
#include "elements/element_file.h"
#include "results/results_export.h"
#include "tests/results_fixture.h"

namespace {

namespace res = ids::RESULTS;

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ResultsExport : public ResultsApp {
protected:
    void TearDown() override {
        for (const std::string& p : temporaries) std::filesystem::remove_all(p);
        ResultsApp::TearDown();
    }
    std::string temporary(const std::string& name) {
        const auto path = std::filesystem::temp_directory_path() /
                          (std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + name);
        temporaries.push_back(path.string());
        return path.string();
    }
    // Exports the results panel's hits to `path` through its File menu.
    void exportTo(int results, const std::string& path) {
        nextFile = path;
        toolkit_testing::FireMenuItem(GetPanelMenuBar(results), ids::RES_MENU::EXPORT);
    }
    std::string cliFind(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        EXPECT_EQ(runFindCommand(args, out, err), 0) << err.str();
        return out.str();
    }
    std::vector<std::string> temporaries;
};

// Masses as an element file holds them (six decimals), so the GUI and morvex-cli
// search with the same numbers.
const std::vector<search::ElementRow> kChno = {{"Carbon", 4, 12.0, 0, -1},
                                               {"Hydrogen", 1, 1.007825, 0, -1},
                                               {"Nitrogen", 3, 14.003074, 0, -1},
                                               {"Oxygen", 2, 15.994915, 0, -1}};

TEST_F(ResultsExport, TheFileIsWhatMorvexCliFindPrintsForTheSameSearch) {
    struct Case {
        const char* what;
        std::vector<search::ElementRow> elements;
        double mass, ppm;
        int charge;
    } const cases[] = {
        {"protonated caffeine, one hit", kChno, 195.08765, 5, 1},
        {"a wide window: more hits than the window shows", kChno, 195.08765, 200, 1},
        {"a neutral mass, with 13C and a name that is no element",
         {{"Carbon", 4, 12.0, 0, -1}, {"Hydrogen", 1, 1.007825, 0, -1}, {"Oxygen", 2, 15.994915, 0, -1},
          {"13C", 4, 13.003355, 0, 1}, {"Xq", 2, 40.5, 0, 1}},
         181.06675, 20, 0},
        {"a negative ion", kChno, 193.0731, 10, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteTableRows(mainPanel, ids::PANEL::TABLE, 1, -1);
        DeleteTableRows(miniPanel, ids::MINI_PANEL::TABLE, 1, -1);
        for (const search::ElementRow& row : c.elements) addElement(row);
        const int results = search(c.mass, c.ppm, c.charge);
        ASSERT_GT(results, 0);
        int hits = 0;
        GetNumTableRows(results, res::TABLE, &hits);
        ASSERT_GT(hits, 0);

        const std::string set = temporary("set.csv");
        ASSERT_EQ(elements::SaveElementFile(set, c.elements), "");
        std::ostringstream mass, ppm, charge;
        mass.precision(17);
        mass << c.mass;
        ppm << c.ppm;
        charge << c.charge;
        const std::string expected =
            cliFind({"--elements", set, "--mass", mass.str(), "--ppm", ppm.str(), "--charge", charge.str()});

        const std::string file = temporary("hits.csv");
        exportTo(results, file);
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_EQ(slurp(file), expected);
        EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), hits + 1) << "the header and every hit";
        toolkit_testing::FireCtrlEvent(results, res::BACK, EVENT_COMMIT);
    }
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
    const std::string csv = slurp(csvFile), tsv = slurp(tsvFile);
    EXPECT_EQ(csv.rfind("Measured Mass,Error (ppm),DBE,Formula Mass,Carbon,Hydrogen,Nitrogen,Oxygen,\"Na,K\",Formula\n", 0), 0u) << csv;
    EXPECT_EQ(tsv.rfind("Measured Mass\tError (ppm)\tDBE\tFormula Mass\tCarbon\tHydrogen\tNitrogen\tOxygen\tNa,K\tFormula\n", 0), 0u) << tsv;
    std::string expected = csv;
    expected.replace(expected.find("\"Na,K\""), 6, "Na,K");
    for (std::size_t at = 0; (at = expected.find(',', at)) != std::string::npos; ++at)
        if (expected.compare(at - 2, 4, "Na,K") != 0) expected[at] = '\t';
    EXPECT_EQ(tsv, expected);
    EXPECT_TRUE(tabSeparated("a/b.tsv"));
    EXPECT_FALSE(tabSeparated("a/tsv"));
    EXPECT_FALSE(tabSeparated("a/b.csv"));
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
        EXPECT_EQ(slurp(file), "old contents\n");
    }
    messages.clear();
    exportTo(results, folder + "/missing/hits.csv");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("missing"), std::string::npos) << messages[0];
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
    EXPECT_EQ(slurp(file), ResultsTableCsv(results));
    EXPECT_EQ(slurp(file).rfind("Measured Mass,Error (ppm),DBE,Formula Mass,Carbon,Hydrogen,Nitrogen,Oxygen,Formula\n", 0), 0u);
}

}  // namespace
