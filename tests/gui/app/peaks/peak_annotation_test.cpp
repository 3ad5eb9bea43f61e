// File > Annotate Peak List: every mass of a list searched with the main panel's
// settings, each one's best hits in one table, and an export that is what
// morvex-cli find --peaks prints for the same list and settings.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "chemistry/loaded_peaks.h"
#include "chemistry/simulated_peaks.h"
#include "cli/find_command.h"
#include "elements/element_file.h"
#include "gui/app/main/adduct_choice.h"
#include "gui/app/peaks/peak_annotation.h"
#include "gui/app/peaks/rule_codes.h"
#include "tests/results_fixture.h"
#include "tests/test_helpers.h"

namespace {

namespace peaks_ids = ids::PEAKS;

// Masses as an element file holds them, so the window and morvex-cli search with
// the same numbers.
const std::vector<search::ElementRow> kChno = {{"Carbon", 4, 12.0, 0, -1},
                                               {"Hydrogen", 1, 1.007825, 0, -1},
                                               {"Nitrogen", 3, 14.003074, 0, -1},
                                               {"Oxygen", 2, 15.994915, 0, -1}};

// Protonated caffeine, a mass no CHNO ion reaches at 5 ppm, protonated theophylline.
const char* const kList = "# three peaks\n195.08765 1000\n0.5\n181.07200 50\n";

class PeakAnnotation : public ResultsApp, protected test_helpers::ScratchDir {
protected:
    void SetUp() override {
        ResultsApp::SetUp();
        for (const search::ElementRow& row : kChno) addElement(row);
    }
    // File > Annotate Peak List... on the main panel, answered with `list`; the
    // annotation panel it made, 0 when none.
    int annotate(const std::string& list) {
        nextFile = list;
        toolkit_testing::FireMenuItem(GetPanelMenuBar(mainPanel), ids::MENUBAR::ANNOTATE);
        const std::vector<int> panels = toolkit_testing::LoadedPanels(PEAKS);
        return panels.empty() ? 0 : panels.back();
    }
    std::string exported(int panel) {
        const std::string file = path("annotation.csv");
        nextFile = file;
        toolkit_testing::FireMenuItem(GetPanelMenuBar(panel), ids::PEAKS_MENU::EXPORT);
        return test_helpers::ReadFile(file);
    }
    std::string cliFind(std::vector<std::string> args) {
        const std::string set = path("set.csv");
        EXPECT_FALSE(elements::SaveElementFile(set, kChno));
        args.insert(args.begin(), {"--elements", set});
        std::ostringstream out, err;
        EXPECT_EQ(RunFindCommand(args, out, err), 0) << err.str();
        return out.str();
    }
    // Protonated caffeine's isotope pattern, loaded as the measured spectrum.
    std::string loadCaffeineSpectrum() {
        const std::string file = write("caffeine.txt", caffeineSpectrumText(kChno));
        nextFile = file;
        toolkit_testing::FireMenuItem(GetPanelMenuBar(mainPanel), ids::MENUBAR::LOADSPEC);
        return file;
    }
    std::string columnTitle(int panel, int column) {
        return columnText(panel, peaks_ids::TABLE, column, ATTR_COLUMN_LABEL_TEXT);
    }
    int columnOf(int panel, const std::string& title) {
        for (int c = 1; c <= columnCount(panel, peaks_ids::TABLE); ++c)
            if (columnTitle(panel, c) == title) return c;
        return 0;
    }
};

TEST_F(PeakAnnotation, ExportIsWhatMorvexCliFindPrintsForTheList) {
    struct Case {
        const char* what;
        std::vector<std::string> adducts;  // chosen under Adducts and Rules
        bool rules;
        bool scored;  // with a measured spectrum loaded
        std::vector<std::string> columns;  // the table's, left to right, after Measured Mass
    } const cases[] = {
        {"the charge of the main panel", {}, false, false, {"Error (ppm)", "Formula", "Score", "DBE", "Formula Mass"}},
        {"two adducts and the rules", {"[M+H]+", "[M+Na]+"}, true, false,
         {"Error (ppm)", "Formula", "Adduct", "Neutral Formula", "Neutral Mass", "Rules", "Score", "DBE", "Formula Mass"}},
        {"scored against a measured spectrum", {}, false, true,
         {"Error (ppm)", "Formula", "Isotope Score", "Matched Peaks", "Score", "DBE", "Formula Mass"}},
    };
    const std::string list = write("peaks.txt", kList);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetAdductChoice();
        ClearLoadedSpectrum();
        if (!c.adducts.empty()) chooseAdducts(c.adducts, c.rules);
        const std::string spectrum = c.scored ? loadCaffeineSpectrum() : "";
        typeSettings(100.0, 5, 1);
        messages.clear();
        const int panel = annotate(list);
        ASSERT_GT(panel, 0);
        EXPECT_TRUE(toolkit_testing::IsPanelVisible(panel));
        EXPECT_TRUE(toolkit_testing::IsPanelVisible(mainPanel)) << "the main panel stays for the next list";
        EXPECT_TRUE(messages.empty()) << messages.front();

        std::vector<std::string> titles;
        for (int col = 2; col <= columnCount(panel, peaks_ids::TABLE); ++col) titles.push_back(columnTitle(panel, col));
        EXPECT_EQ(columnTitle(panel, 1), "Measured Mass");
        EXPECT_EQ(titles, c.columns);
        // Each mass's hits together, in list order, at most five, the best first.
        const std::vector<double> measured = column<double>(panel, peaks_ids::TABLE, 1);
        ASSERT_FALSE(measured.empty());
        EXPECT_EQ(measured.front(), 195.08765);
        EXPECT_EQ(measured.back(), 181.072);
        const auto caffeine = std::count(measured.begin(), measured.end(), 195.08765);
        EXPECT_GE(caffeine, 1);
        EXPECT_LE(caffeine, static_cast<long>(kAnnotationTop));
        EXPECT_EQ(caffeine + std::count(measured.begin(), measured.end(), 181.072), static_cast<long>(measured.size()));
        EXPECT_EQ(cell<std::string>(panel, peaks_ids::TABLE, 3, 1), "C8H11N4O2") << "protonated caffeine first";

        std::vector<std::string> args = {"--peaks", list, "--ppm", "5", "--sort", "score", "--top", "5"};
        if (c.adducts.empty()) args.insert(args.end(), {"--charge", "1"});
        for (const std::string& adduct : c.adducts) args.insert(args.end(), {"--adduct", adduct});
        if (c.rules) args.insert(args.end(), {"--rules", "golden"});
        if (c.scored) args.insert(args.end(), {"--spectrum", spectrum});
        EXPECT_EQ(exported(panel), cliFind(args));
        EXPECT_NE(textValue(panel, peaks_ids::SUMMARY).find("1 mass without a hit"), std::string::npos)
            << textValue(panel, peaks_ids::SUMMARY);
    }
}

// A cancelled annotation shows and exports whole masses only: the lines it
// writes begin what the full run writes.
TEST_F(PeakAnnotation, CancelKeepsTheMassesFoundWhole) {
    const std::string list = write("peaks.txt", kList);
    typeSettings(100.0, 5, 1);
    toolkit_testing::PopupResponder responder;
    responder.message = [this](const std::string& title, const std::string& text) { messages.push_back(title + ": " + text); };
    responder.fileSelect = [this](const FileSelectRequest&, std::string* path) {
        *path = nextFile;
        return nextFile.empty() ? 0 : 1;
    };
    responder.busy = [](const std::string&) { return true; };
    toolkit_testing::SetPopupResponder(responder);
    const int panel = annotate(list);
    ASSERT_GT(panel, 0);
    const std::string part = exported(panel);
    const std::string whole = cliFind({"--peaks", list, "--ppm", "5", "--charge", "1", "--sort", "score", "--top", "5"});
    ASSERT_FALSE(part.empty());
    EXPECT_EQ(whole.substr(0, part.size()), part);
    EXPECT_EQ(part.back(), '\n');
    EXPECT_EQ(test_helpers::Lines(part).size() - 1, static_cast<std::size_t>(rowCount(panel, peaks_ids::TABLE)));
}

// What cannot be annotated is told in words, and no table opens.
TEST_F(PeakAnnotation, RefusalsAreToldAndOpenNoTable) {
    struct Case {
        const char* what;
        std::string text;
        bool emptyTable;
        std::string message;  // after the list's path
    } const cases[] = {
        {"a line that is no mass", "195.08765\nheavy\n", false,
         "Annotate Peak List: The peak list could not be read: @ line 2: heavy: not a finite number"},
        {"a list of no mass", "# nothing measured yet\n", false,
         "Annotate Peak List: The peak list could not be read: @: holds no measured mass"},
        {"no element to search with", "195.08765\n", true,
         "Annotate Peak List: There are no items in table. Please enter values and try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string list = write("list.txt", c.text);
        if (c.emptyTable) {
            DeleteTableRows(mainPanel, ids::PANEL::TABLE, 1, -1);
            DeleteTableRows(miniPanel, ids::MINI_PANEL::TABLE, 1, -1);
        }
        messages.clear();
        EXPECT_EQ(annotate(list), 0);
        std::string message = c.message;
        if (const auto at = message.find('@'); at != std::string::npos) message.replace(at, 1, list);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], message);
    }
}

// Help > Rule Codes names every code the Rules column shows, with the numbers of
// the rules chosen.
TEST_F(PeakAnnotation, RuleCodesNameEveryCodeOfTheChosenRules) {
    const int results = search(195.08765, 5, 1);
    ASSERT_GT(results, 0);
    messages.clear();
    toolkit_testing::FireMenuItem(GetPanelMenuBar(results), ids::RES_MENU::RULECODES);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(titleOf(messages[0]), "Rule Codes");
    for (const search::RuleCode& code : search::RuleLegend(search::RulesMode::Golden))
        EXPECT_NE(messages[0].find("\n" + code.code + ": " + code.meaning), std::string::npos) << code.code;
    chooseAdducts({"[M+H]+"}, true);
    EXPECT_NE(RuleCodesText().find("H atoms per C atom outside 0.2 to 3.1"), std::string::npos);
}

}  // namespace
