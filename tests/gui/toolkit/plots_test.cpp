// The isotope view's stick plot as a toolkit control: sticks and labels go in and read
// back per series, bad requests are refused, and what is drawn shows each stick where
// it belongs, fine structure told apart once zoomed in.
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <vector>
#include <set>

#include "gui/toolkit/stick_plot.h"
#include "tests/toolkit_fixture.h"

namespace {

constexpr int kPlot = ids::DRESULTS::PLOT;

class PlotTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        panel = load(DRESULTS);
        DisplayPanel(panel);
    }
    toolkit::StickPlot* plot() { return static_cast<toolkit::StickPlot*>(toolkit_testing::CtrlWidget(panel, kPlot)); }
    // Widget columns in which the drawing area holds a pixel of the given colour.
    std::set<int> columnsWith(QRgb colour) {
        const QImage image = plot()->grab().toImage();
        const QRect area = plot()->plotArea();
        std::set<int> columns;
        for (int x = area.left() + 1; x <= area.right(); ++x)
            for (int y = area.top(); y < area.bottom() - 1; ++y)
                if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
                    columns.insert(x);
                    break;
                }
        return columns;
    }
    int panel = 0;
};

TEST_F(PlotTest, SticksAndLabelsReadBackPerSeries) {
    const std::vector<PlotStick> pattern = {{195.0877, 100}, {196.0910, 8.7}, {196.0847, 1.5}};
    const std::vector<PlotStick> measured = {{195.0875, 100}, {196.0905, 9.9}};
    ASSERT_EQ(SetPlotSticks(panel, kPlot, PLOT_PATTERN, pattern), 0);
    ASSERT_EQ(SetPlotSticks(panel, kPlot, PLOT_MEASURED, measured), 0);
    ASSERT_EQ(SetPlotLabels(panel, kPlot, {{195.0877, 100, "M+0"}, {196.09, 10.2, "M+1"}}), 0);
    std::vector<PlotStick> got;
    ASSERT_EQ(GetPlotSticks(panel, kPlot, PLOT_PATTERN, &got), 0);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].position, 196.0910);
    EXPECT_EQ(got[1].height, 8.7);
    ASSERT_EQ(GetPlotSticks(panel, kPlot, PLOT_MEASURED, &got), 0);
    EXPECT_EQ(got.size(), 2u);
    std::vector<PlotLabel> labels;
    ASSERT_EQ(GetPlotLabels(panel, kPlot, &labels), 0);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[1].text, "M+1");
    // An empty list takes a series away.
    ASSERT_EQ(SetPlotSticks(panel, kPlot, PLOT_MEASURED, {}), 0);
    ASSERT_EQ(GetPlotSticks(panel, kPlot, PLOT_MEASURED, &got), 0);
    EXPECT_TRUE(got.empty());
}

TEST_F(PlotTest, BadRequestsAreRefusedAndNonFiniteSticksLeftOut) {
    std::vector<PlotStick> got;
    EXPECT_EQ(SetPlotSticks(panel, kPlot, 3, {{1, 1}}), TK_ERR_BAD_ATTRIBUTE);
    EXPECT_EQ(GetPlotSticks(panel, ids::DRESULTS::TABLE, PLOT_PATTERN, &got), TK_ERR_BAD_CONTROL);
    EXPECT_EQ(SetPlotLabels(panel, 99, {}), TK_ERR_BAD_CONTROL);
    EXPECT_EQ(SetPlotSticks(-5, kPlot, PLOT_PATTERN, {}), TK_ERR_BAD_PANEL);
    ASSERT_EQ(SetPlotSticks(panel, kPlot, PLOT_PATTERN, {{NAN, 1}, {100, INFINITY}, {100, 50}}), 0);
    ASSERT_EQ(GetPlotSticks(panel, kPlot, PLOT_PATTERN, &got), 0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].position, 100);
}

TEST_F(PlotTest, FineStructureSticksStandApartOnceZoomedIn) {
    const QRgb blue = qRgb(0x1f, 0x3a, 0x93), red = qRgb(0xc6, 0x28, 0x28);
    // M+1 of C8H11N4O2+: 15N and 13C, 6.3 mDa apart, and the M+2 group two units up.
    SetPlotSticks(panel, kPlot, PLOT_PATTERN, {{195.0877, 100}, {196.0847, 1.5}, {196.0910, 8.7}, {197.0918, 0.5}});
    const std::set<int> all = columnsWith(blue);
    EXPECT_FALSE(all.empty());
    EXPECT_TRUE(columnsWith(red).empty()) << "no measured sticks yet";
    const int x15N = plot()->xOf(196.0847), x13C = plot()->xOf(196.0910);
    EXPECT_LE(std::abs(x13C - x15N), 2) << "at full range the M+1 pair shares a few pixels";

    // The wheel zooms in around the pointer.
    const QPointF at(x13C, plot()->height() / 2.0);
    for (int i = 0; i < 20; ++i) {
        QWheelEvent wheel(at, plot()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot(), &wheel);
    }
    EXPECT_LT(plot()->shownTo() - plot()->shownFrom(), 0.1);
    const int zoomed15N = plot()->xOf(196.0847), zoomed13C = plot()->xOf(196.0910);
    EXPECT_GT(zoomed13C - zoomed15N, 20);
    const std::set<int> columns = columnsWith(blue);
    EXPECT_TRUE(columns.count(zoomed15N) || columns.count(zoomed15N - 1) || columns.count(zoomed15N + 1));
    EXPECT_TRUE(columns.count(zoomed13C) || columns.count(zoomed13C - 1) || columns.count(zoomed13C + 1));
    EXPECT_FALSE(columns.count((zoomed13C + zoomed15N) / 2)) << "nothing drawn between them";

    // A double click shows the whole pattern again; measured sticks come in red.
    QTest::mouseDClick(plot(), Qt::LeftButton, {}, at.toPoint());
    EXPECT_GT(plot()->shownTo() - plot()->shownFrom(), 2.0);
    SetPlotSticks(panel, kPlot, PLOT_MEASURED, {{195.0875, 100}});
    EXPECT_FALSE(columnsWith(red).empty());
}

// With measured peaks the plot is a mirror: measured sticks above the middle
// line, the pattern's below it. Dragging pans without leaving the data, and the
// plot copies as an image of what is shown.
TEST_F(PlotTest, MeasuredFacesThePatternAcrossTheMiddleAndTheViewPans) {
    const QRgb blue = qRgb(0x1f, 0x3a, 0x93), red = qRgb(0xc6, 0x28, 0x28);
    SetPlotSticks(panel, kPlot, PLOT_PATTERN, {{195.0877, 100}, {196.0910, 9.7}});
    SetPlotSticks(panel, kPlot, PLOT_MEASURED, {{195.0879, 100}, {196.0913, 11.0}});
    ASSERT_TRUE(plot()->mirrored());
    const QImage image = plot()->grab().toImage();
    const QRect area = plot()->plotArea();
    const int middle = area.top() + area.height() / 2;
    // Rows of one colour in the monoisotopic sticks' columns (the pattern's and
    // the measured one may share a column at full range), below the legend's line.
    const int belowLegend = area.top() + QFontMetrics(plot()->font()).height() + 2;
    auto rowsWith = [&](QRgb colour, int x) {
        std::vector<int> rows;
        for (int dx = -1; dx <= 1; ++dx)
            for (int y = belowLegend; y <= area.bottom(); ++y)
                if ((image.pixel(x + dx, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) rows.push_back(y);
        return rows;
    };
    const std::vector<int> measured = rowsWith(red, plot()->xOf(195.0879));
    const std::vector<int> pattern = rowsWith(blue, plot()->xOf(195.0877));
    ASSERT_FALSE(measured.empty());
    ASSERT_FALSE(pattern.empty());
    EXPECT_LE(*std::max_element(measured.begin(), measured.end()), middle) << "measured up";
    EXPECT_GE(*std::min_element(pattern.begin(), pattern.end()), middle) << "calculated down";

    // Zoomed in, a drag to the left shows higher m/z; no drag goes past the data.
    plot()->zoomAt(plot()->xOf(195.0878), 0.05);
    const double from = plot()->shownFrom();
    QTest::mousePress(plot(), Qt::LeftButton, {}, QPoint(area.center().x(), middle));
    QMouseEvent move(QEvent::MouseMove, QPointF(area.center().x() - 40, middle), plot()->mapToGlobal(QPointF(area.center().x() - 40, middle)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(plot(), &move);
    EXPECT_GT(plot()->shownFrom(), from);
    plot()->panBy(100000);
    EXPECT_LE(plot()->shownTo(), 196.0913 + 0.5 + 1e-9);
    EXPECT_GE(plot()->shownFrom(), 195.0877 - 0.5 - 1e-9);

    QApplication::clipboard()->clear();
    plot()->copyImage();
    EXPECT_EQ(QApplication::clipboard()->image().size(), plot()->size());
}

}  // namespace

// A spectrum's explained peaks in blue and the rest in grey stand up from one
// baseline, side by side: no mirror, each stick in its own colour.
TEST_F(PlotTest, UnexplainedPeaksStandInGreyBesideTheExplained) {
    const QRgb blue = qRgb(0x1f, 0x3a, 0x93), grey = qRgb(0xa0, 0xa0, 0xa0);
    ASSERT_EQ(SetPlotSticks(panel, kPlot, PLOT_PATTERN, {{138.0662, 100}, {195.0877, 40}}), 0);
    ASSERT_EQ(SetPlotSticks(panel, kPlot, PLOT_UNEXPLAINED, {{97.53, 30}}), 0);
    EXPECT_FALSE(plot()->mirrored());
    const std::set<int> blueColumns = columnsWith(blue), greyColumns = columnsWith(grey);
    ASSERT_FALSE(greyColumns.empty());
    EXPECT_LE(std::abs(*greyColumns.begin() - plot()->xOf(97.53)), 1);
    EXPECT_TRUE(blueColumns.count(plot()->xOf(138.0662)) || blueColumns.count(plot()->xOf(138.0662) + 1));
    for (int x : greyColumns) EXPECT_EQ(blueColumns.count(x), 0u) << x;
    // Taken away again, the sticks that stay fill the range.
    ASSERT_EQ(SetPlotSticks(panel, kPlot, PLOT_UNEXPLAINED, {}), 0);
    EXPECT_GT(plot()->shownFrom(), 100.0);
}
