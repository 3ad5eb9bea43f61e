// The fragments view of a hit explained by an MS/MS spectrum: the tree that
// morvex-cli explain prints for the same candidate and spectrum, as a labelled
// plot and a row per explained peak, copied as an image and as explain's text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/explain_command.h"
#include "tests/gui/app/results/msms_fixture.h"

namespace {

namespace res = ids::RESULTS;
namespace view = ids::FRAGVIEW;
namespace col = columns::fragments_view;

class FragmentsViewTest : public MsmsApp {
protected:
    // The fragments view of the hit in row `row` of the results.
    int showFragments(int results, int row) {
        SetActiveTableCell(results, res::TABLE, MakePoint(1, row));
        press(results, res::FRAGMENTS);
        const std::vector<int> views = toolkit_testing::LoadedPanels(FRAGVIEW);
        return views.empty() ? 0 : views.back();
    }
    static std::string explain(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        EXPECT_EQ(RunExplainCommand(args, out, err), 0) << err.str();
        return out.str();
    }
};

TEST_F(FragmentsViewTest, ShowsAndCopiesTheTreeExplainPrints) {
    const std::string msms = caffeineMsms();
    const std::string set = useSavedChno();
    loadMsms(msms);
    const struct Case {
        const char* what;
        std::vector<std::string> adducts;
        std::vector<std::string> candidate;  // explain's options for the same hit
        std::string summary;
    } cases[] = {
        {"the ion of a plain search", {}, {"--formula", "C8H11N4O2", "--charge", "1"},
         "C8H11N4O2: MS/MS Score "},
        {"a protonated molecule", {"[M+H]+"}, {"--formula", "C8H10N4O2", "--adduct", "[M+H]+"},
         "C8H10N4O2 as [M+H]+: MS/MS Score "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chooseAdducts(c.adducts);
        const int results = search(195.08765, 20, 1);
        int dimmed = -1;
        GetCtrlAttribute(results, res::FRAGMENTS, ATTR_DIMMED, &dimmed);
        EXPECT_EQ(dimmed, 0);
        const int fragments = showFragments(results, 1);  // caffeine, the best explained
        ASSERT_GT(fragments, 0);
        EXPECT_TRUE(toolkit_testing::IsPanelVisible(fragments));
        EXPECT_FALSE(toolkit_testing::IsPanelVisible(results));
        EXPECT_EQ(textValue(fragments, view::SUMMARY).rfind(c.summary, 0), 0u) << textValue(fragments, view::SUMMARY);

        // The precursor, then the fragments from the heaviest down, each with the
        // loss from its parent (which parent a lighter fragment takes is the
        // priors' choice; the first has only the precursor); the noise peak is
        // none of them.
        const struct Row {
            std::string fragment, loss;  // loss "*": any
        } expected[] = {{"C8H11N4O2", ""}, {"C6H8N3O", "C2H3NO"}, {"C5H8N3", "*"}, {"C4H7N2", "*"}};
        ASSERT_EQ(rowCount(fragments, view::TABLE), 4);
        for (int r = 1; r <= 4; ++r) {
            const Row& e = expected[r - 1];
            SCOPED_TRACE(e.fragment);
            EXPECT_EQ(cell<std::string>(fragments, view::TABLE, col::kFragment, r), e.fragment);
            const std::string loss = cell<std::string>(fragments, view::TABLE, col::kLoss, r);
            if (e.loss == "*")
                EXPECT_FALSE(loss.empty());
            else
                EXPECT_EQ(loss, e.loss);
            const Fragment f = caffeineFragments()[static_cast<std::size_t>(r - 1)];
            EXPECT_NEAR(cell<double>(fragments, view::TABLE, col::kMz, r), ionMz(f), 1e-5);
            EXPECT_LT(std::abs(std::stod(cell<std::string>(fragments, view::TABLE, col::kError, r))), 5.0);
        }
        // The explained peaks stand in the plot labelled with their fragments, in
        // percent of the highest peak; the noise peak stands apart.
        std::vector<PlotStick> explained, unexplained;
        std::vector<PlotLabel> labels;
        ASSERT_EQ(GetPlotSticks(fragments, view::PLOT, PLOT_PATTERN, &explained), 0);
        ASSERT_EQ(GetPlotSticks(fragments, view::PLOT, PLOT_UNEXPLAINED, &unexplained), 0);
        ASSERT_EQ(GetPlotLabels(fragments, view::PLOT, &labels), 0);
        EXPECT_EQ(explained.size(), 4u);
        ASSERT_EQ(unexplained.size(), 1u);
        EXPECT_NEAR(unexplained[0].position, kNoiseMz, 1e-9);
        EXPECT_NEAR(unexplained[0].height, 3.0, 1e-9);
        ASSERT_EQ(labels.size(), 4u);
        for (const PlotLabel& label : labels)
            EXPECT_TRUE(std::any_of(std::begin(expected), std::end(expected),
                                    [&label](const Row& e) { return e.fragment == label.text; }))
                << label.text;
        EXPECT_EQ(std::max_element(explained.begin(), explained.end(),
                                   [](const PlotStick& a, const PlotStick& b) { return a.height < b.height; })
                      ->height,
                  100.0);

        // Copy Text gives explain's own output; Copy Image the plot as shown.
        ClipboardPutText("");
        press(fragments, view::COPYTEXT);
        std::string copied;
        ASSERT_EQ(ClipboardGetText(&copied), 0);
        std::vector<std::string> args = {"--elements", set, "--msms", msms};
        args.insert(args.end(), c.candidate.begin(), c.candidate.end());
        EXPECT_EQ(copied, explain(args));
        QApplication::clipboard()->clear();
        press(fragments, view::COPYIMAGE);
        const QImage image = QApplication::clipboard()->image();
        EXPECT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), toolkit_testing::CtrlWidget(fragments, view::PLOT)->size());

        press(fragments, view::RETRUN);
        EXPECT_TRUE(toolkit_testing::IsPanelVisible(results));
        EXPECT_FALSE(toolkit_testing::IsPanelLoaded(fragments));
        BackCallback(0, 0, nullptr, 0);
    }
}

// A spectrum whose precursor peak is missing still roots the tree at the ion:
// its row shows the ion's own m/z and says there is no peak.
TEST_F(FragmentsViewTest, AMissingPrecursorPeakIsSaid) {
    std::vector<Fragment> fragments = caffeineFragments();
    fragments.erase(fragments.begin());
    loadMsms(write("no precursor.txt", peakLines(fragments)));
    addChno();
    const int results = search(195.08765, 20, 1);
    const int view = showFragments(results, 1);
    ASSERT_GT(view, 0);
    ASSERT_GE(rowCount(view, ids::FRAGVIEW::TABLE), 1);
    EXPECT_EQ(cell<std::string>(view, ids::FRAGVIEW::TABLE, col::kIntensity, 1), "no peak");
    EXPECT_EQ(cell<std::string>(view, ids::FRAGVIEW::TABLE, col::kError, 1), "");
    EXPECT_NEAR(cell<double>(view, ids::FRAGVIEW::TABLE, col::kMz, 1), ionMz(caffeineFragments()[0]), 1e-4);
}

// Without an MS/MS spectrum there is no tree to show: the button is dimmed.
TEST_F(FragmentsViewTest, ASearchWithoutMsmsHasNoFragments) {
    addChno();
    const int results = search(195.08765, 20, 1);
    int dimmed = -1;
    GetCtrlAttribute(results, res::FRAGMENTS, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);
    EXPECT_EQ(showFragments(results, 1), 0);
    EXPECT_TRUE(toolkit_testing::IsPanelVisible(results));
}

}  // namespace
