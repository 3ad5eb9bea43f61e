// A measured spectrum loaded from the main panel's File menu: shown on the panel
// while loaded, scored against by every search (the Isotope Score column, last,
// the table opening best first) and gone again once unloaded.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chemistry/loaded_peaks.h"
#include "chemistry/simulated_peaks.h"
#include "tests/results_fixture.h"
#include "tests/test_helpers.h"

namespace {

namespace res = ids::RESULTS;

class ResultsSpectrumTest : public ResultsApp, protected test_helpers::ScratchDir {
protected:
    // Protonated caffeine's measured spectrum.
    std::string caffeineSpectrum() const {
        return write("caffeine scan.txt", caffeineSpectrumText(chnoRows()));
    }
    void load(const std::string& path) {
        nextFile = path;
        toolkit_testing::FireMenuItem(GetPanelMenuBar(mainPanel), ids::MENUBAR::LOADSPEC);
    }
    int indicatorVisible() const {
        int visible = -1;
        GetCtrlAttribute(mainPanel, ids::PANEL::SPECTRUM, ATTR_VISIBLE, &visible);
        return visible;
    }
    std::string indicatorText() const {
        std::string text;
        GetCtrlVal(mainPanel, ids::PANEL::SPECTRUM, &text);
        return text;
    }
};

TEST_F(ResultsSpectrumTest, ALoadedSpectrumIsNamedAndScoresEverySearchBestFirst) {
    EXPECT_EQ(indicatorVisible(), 0);
    load(caffeineSpectrum());
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(indicatorVisible(), 1);
    EXPECT_EQ(indicatorText().rfind("Measured spectrum: caffeine scan.txt (", 0), 0u) << indicatorText();

    for (const search::ElementRow& row : chnoRows()) addElement(row);
    const int results = search(195.08765, 50, 1);
    ASSERT_EQ(rowCount(results, res::TABLE), 7);
    const int columns = columnCount(results, res::TABLE);
    EXPECT_EQ(columnText(results, res::TABLE, columns - 2, ATTR_COLUMN_LABEL_TEXT), "Isotope Score");
    EXPECT_EQ(columnText(results, res::TABLE, columns - 1, ATTR_COLUMN_LABEL_TEXT), "Matched Peaks");
    EXPECT_EQ(columnText(results, res::TABLE, columns, ATTR_COLUMN_LABEL_TEXT), "Score");
    // Best supported first, the Score label in bold, caffeine (8 carbons) on top
    // with most of the evidence; the shares add up to 1.
    const auto shares = column<double>(results, res::TABLE, columns);
    EXPECT_TRUE(std::is_sorted(shares.rbegin(), shares.rend()));
    EXPECT_GT(shares.front(), 0.5);
    double total = 0.0;
    for (double share : shares) total += share;
    EXPECT_NEAR(total, 1.0, 1e-9);
    EXPECT_EQ(cell<int>(results, res::TABLE, 5, 1), 8);
    EXPECT_GT(cell<double>(results, res::TABLE, columns - 2, 1), 0.5);
    EXPECT_GE(cell<int>(results, res::TABLE, columns - 1, 1), 3);
    EXPECT_EQ(boldLabels(results, res::TABLE), std::vector<int>{columns});
    // A click on the label reverses the order: the worst first.
    clickLabel(results, columns);
    const auto reversed = column<double>(results, res::TABLE, columns);
    EXPECT_TRUE(std::is_sorted(reversed.begin(), reversed.end()));
}

TEST_F(ResultsSpectrumTest, TheIsotopeViewShowsTheMeasuredPeaksBesideThePattern) {
    load(caffeineSpectrum());
    for (const search::ElementRow& row : chnoRows()) addElement(row);
    const int results = search(195.08765, 50, 1);
    SetActiveTableCell(results, res::TABLE, MakePoint(1, 1));  // caffeine, the best score
    toolkit_testing::FireCtrlEvent(results, res::DEISOTOPE, EVENT_COMMIT);
    const int view = registry::IsotopeViewPanel();
    std::vector<PlotStick> pattern, measured;
    ASSERT_EQ(GetPlotSticks(view, ids::DRESULTS::PLOT, PLOT_PATTERN, &pattern), 0);
    ASSERT_EQ(GetPlotSticks(view, ids::DRESULTS::PLOT, PLOT_MEASURED, &measured), 0);
    // Every peak of the file lies within the pattern's range; the highest at 100 %
    // beside the pattern's monoisotopic stick.
    EXPECT_EQ(measured.size(), CurrentLoadedSpectrum().spectrum->peaks.size());
    ASSERT_FALSE(measured.empty());
    EXPECT_NEAR(measured.front().position, pattern.front().position, 0.001);
    EXPECT_EQ(measured.front().height, 100.0);
    // Each group's total row compares it with its measured peak, in the columns
    // shown after DBE: the simulated spectrum is the pattern itself, so M+0 lies
    // within a few ppm and at its predicted height.
    const int columns = columnCount(view, ids::DRESULTS::TABLE);
    EXPECT_EQ(columnText(view, ids::DRESULTS::TABLE, columns - 1, ATTR_COLUMN_LABEL_TEXT), "Deviation (ppm)");
    EXPECT_EQ(columnText(view, ids::DRESULTS::TABLE, columns, ATTR_COLUMN_LABEL_TEXT), "Measured / Calculated");
    std::vector<int> order;
    ASSERT_EQ(GetTableColumnOrder(view, ids::DRESULTS::TABLE, &order), 0);
    ASSERT_GE(order.size(), 5u);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 5), (std::vector<int>{1, 2, 3, columns - 1, columns}));
    ASSERT_EQ(cell<std::string>(view, ids::DRESULTS::TABLE, 1, 3).rfind("M+0", 0), 0u);
    const std::string deviation = cell<std::string>(view, ids::DRESULTS::TABLE, columns - 1, 3);
    ASSERT_FALSE(deviation.empty());
    EXPECT_LT(std::abs(std::stod(deviation)), 5.0) << deviation;
    EXPECT_EQ(cell<std::string>(view, ids::DRESULTS::TABLE, columns, 3), "1.000");
}

TEST_F(ResultsSpectrumTest, AMassTheSpectrumHasNoPeakAtIsSaid) {
    load(caffeineSpectrum());
    for (const search::ElementRow& row : chnoRows()) addElement(row);
    search(195.08765, 50, 1);
    EXPECT_TRUE(messages.empty()) << messages.front();
    BackCallback(0, 0, nullptr, 0);
    const int results = search(300.0, 10, 1);
    ASSERT_GT(rowCount(results, res::TABLE), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Isotope Score: The measured spectrum caffeine scan.txt has no peak at the measured "
                           "mass, so every hit scores 0. Is it the spectrum this mass was measured in?");
    EXPECT_EQ(column<double>(results, res::TABLE, columnCount(results, res::TABLE) - 1),
              std::vector<double>(static_cast<std::size_t>(rowCount(results, res::TABLE)), 0.0));
    // Said once for the spectrum: further searches without a peak say nothing,
    // until a spectrum is loaded again.
    BackCallback(0, 0, nullptr, 0);
    search(301.0, 10, 1);
    BackCallback(0, 0, nullptr, 0);
    search(300.0, 10, 1);
    EXPECT_EQ(messages.size(), 1u);
    BackCallback(0, 0, nullptr, 0);
    load(caffeineSpectrum());
    search(300.0, 10, 1);
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(ResultsSpectrumTest, UnloadedTheSearchIsAsWithoutOne) {
    for (const search::ElementRow& row : chnoRows()) addElement(row);
    const int before = columnCount(search(195.08765, 50, 1), res::TABLE);
    BackCallback(0, 0, nullptr, 0);
    load(caffeineSpectrum());
    toolkit_testing::FireMenuItem(GetPanelMenuBar(mainPanel), ids::MENUBAR::UNLOADSPEC);
    EXPECT_EQ(indicatorVisible(), 0);
    const int results = search(195.08765, 50, 1);
    EXPECT_EQ(columnCount(results, res::TABLE), before);
    EXPECT_EQ(boldLabels(results, res::TABLE), std::vector<int>{2}) << "sorted by the error's size, as without one";
}

TEST_F(ResultsSpectrumTest, ABadFileIsSaidAndTheLoadedSpectrumStays) {
    const std::string good = caffeineSpectrum();
    load(good);
    const std::string shown = indicatorText();
    const std::string bad = write("bad.txt", "195.0877 1000\n196.09 lots\n");
    load(bad);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error: The measured spectrum could not be loaded: " + bad +
                               " line 2: intensity \"lots\": not a finite number");
    EXPECT_EQ(indicatorText(), shown);
    EXPECT_NE(CurrentLoadedSpectrum().spectrum, nullptr);
    // Cancelling the dialog changes nothing either.
    load("");
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(indicatorText(), shown);
}

// A run of several survey scans used to be refused with the command line's
// advice (--scan N); the window asks which one, as for an MS/MS spectrum.
TEST_F(ResultsSpectrumTest, AFileOfSeveralSurveyScansAsksWhich) {
    const std::string run = write("run.mgf", "BEGIN IONS\nTITLE=first\nMSLEVEL=1\n195.0877 10\nEND IONS\n"
                                             "BEGIN IONS\nTITLE=fragments\nPEPMASS=195.0877\n138.06 5\nEND IONS\n"
                                             "BEGIN IONS\nTITLE=second\nMSLEVEL=1\n195.0877 10\n196.0911 1\nEND IONS\n");
    std::vector<std::string> offered;
    toolkit_testing::SetListChoiceResponder([&](const ListChoiceRequest& request, int* chosen) {
        offered = request.items;
        *chosen = 1;
        return 1;
    });
    load(run);
    toolkit_testing::SetListChoiceResponder({});
    ASSERT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(offered, (std::vector<std::string>{"1: \"first\", 1 peak", "3: \"second\", 2 peaks"}));
    EXPECT_EQ(indicatorText(), "Measured spectrum: run.mgf, spectrum 2 of 2 (2 peaks); hits are scored against it.");
    ASSERT_NE(CurrentLoadedSpectrum().spectrum, nullptr);
    EXPECT_EQ(CurrentLoadedSpectrum().spectrum->peaks.size(), 2u);
}

// A FIFO chosen as the spectrum used to wait for a writer for ever, with the window
// frozen; it and a folder are named, and the spectrum loaded before stays.
TEST_F(ResultsSpectrumTest, OnlyRegularFilesAreLoaded) {
    load(caffeineSpectrum());
    const std::string shown = indicatorText();
    const std::string fifo = (folder / "scan.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string directory = (folder / "scans").string();
    std::filesystem::create_directory(directory);
    const struct Case {
        std::string path;
        const char* says;
    } cases[] = {{fifo, "is not a regular file but a pipe, a device or a socket"}, {directory, "is a folder"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        messages.clear();
        load(c.path);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("The measured spectrum could not be loaded: \"" + c.path + "\" " + c.says),
                  std::string::npos)
            << messages[0];
        EXPECT_EQ(indicatorText(), shown);
        EXPECT_NE(CurrentLoadedSpectrum().spectrum, nullptr);
    }
}

}  // namespace
