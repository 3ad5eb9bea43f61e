// File > Recent: the files opened well in this and earlier runs, newest first,
// each opened again as it was opened then; a file that is gone is said so and
// taken off.
#include <filesystem>
#include <string>
#include <vector>

#include "chemistry/loaded_peaks.h"
#include "gui/app/shell/recent_files.h"
#include "tests/morvex_app.h"
#include "tests/test_helpers.h"

namespace {

namespace bar_ids = ids::MENUBAR;

class RecentMenu : public MorvexApp, protected test_helpers::ScratchDir {
protected:
    void choose(int item) { toolkit_testing::FireMenuItem(registry::MainMenuBar(), item); }
    // The labels of the items File > Recent shows, in order.
    static std::vector<std::string> shown() {
        std::vector<std::string> labels;
        for (int item : RecentMenuItems()) {
            int visible = 0;
            GetMenuBarAttribute(registry::MainMenuBar(), item, ATTR_VISIBLE, &visible);
            std::string label;
            GetMenuBarAttribute(registry::MainMenuBar(), item, ATTR_ITEM_NAME, &label);
            if (visible) labels.push_back(label);
        }
        return labels;
    }
};

TEST_F(RecentMenu, ListsTheFilesOpenedAndOpensThemAgain) {
    EXPECT_TRUE(shown().empty()) << "a first run has none";
    const std::string set = write("chons.csv", test_helpers::ChonsFile());
    const std::string spectrum = write("scan.txt", "195.0877 100\n196.0908 9.9\n");
    nextFile = set;
    choose(bar_ids::LOAD);
    nextFile = spectrum;
    choose(bar_ids::LOADSPEC);
    EXPECT_EQ(shown(), (std::vector<std::string>{"1 scan.txt (measured spectrum)", "2 chons.csv (element set)"}));
    nextFile = set;
    choose(bar_ids::LOAD);  // again: first, and once
    EXPECT_EQ(shown(), (std::vector<std::string>{"1 chons.csv (element set)", "2 scan.txt (measured spectrum)"}));

    // Each is opened as it was opened before.
    DeleteTableRows(mainPanel, ids::PANEL::TABLE, 1, -1);
    DeleteTableRows(miniPanel, ids::MINI_PANEL::TABLE, 1, -1);
    RebuildElementList();
    ClearLoadedSpectrum();
    messages.clear();
    nextFile.clear();
    choose(bar_ids::RECENT1);
    choose(bar_ids::RECENT2);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(tableRows(mainPanel).size(), test_helpers::kChonsRows.size());
    ASSERT_TRUE(CurrentLoadedSpectrum().spectrum);
    EXPECT_EQ(CurrentLoadedSpectrum().spectrum->peaks.size(), 2u);
    EXPECT_EQ(shown(), (std::vector<std::string>{"1 scan.txt (measured spectrum)", "2 chons.csv (element set)"}))
        << "the one opened last comes first";

    // A file that is gone is said so, and taken off.
    std::filesystem::remove(spectrum);
    choose(bar_ids::RECENT1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Recent: " + spectrum + " is no longer there; it is taken off File > Recent.");
    EXPECT_EQ(shown(), (std::vector<std::string>{"1 chons.csv (element set)"}));
}

// The list read back as a later run finds it: the newest few, entries it cannot
// read passed over, and a file name that would make an Alt key shown as it is.
TEST_F(RecentMenu, KeepsTheNewestAndReadsWhatAnEarlierRunLeft) {
    for (int i = 1; i <= 8; ++i) RememberRecentFile(RecentKind::PeakList, path("list" + std::to_string(i) + ".txt"));
    const std::vector<RecentFile> files = RecentFiles();
    ASSERT_EQ(files.size(), kRecentFiles);
    EXPECT_EQ(files.front().path, path("list8.txt"));
    EXPECT_EQ(files.back().path, path("list3.txt"));

    SetSettingList("recent/files", {"spectra\t/data/run__2.mzML", "binary\t/data/x.bin", "no tab", "elements\t/data/chno.csv"});
    ShowRecentFiles();
    EXPECT_EQ(shown(), (std::vector<std::string>{"1 run_ 2.mzML (spectra)", "2 chno.csv (element set)"}));
}

}  // namespace
