// The widget of a plot control: vertical sticks at positions along the horizontal axis
// (m/z) with heights on the vertical one (relative intensity), and text labels over
// groups of sticks. With measured peaks the plot is a mirror: measured up from a
// middle line, the computed pattern down from it, so that each peak and its
// prediction face each other. The mouse wheel zooms around the pointer so that
// sticks a few thousandths apart can be told apart, the vertical scale following
// the highest stick in view; dragging pans, a double click shows everything
// again, and the context menu copies the plot as an image. Peaks an explanation
// leaves out stand in grey among the explained ones, up from the same baseline.
#pragma once

#include <QWidget>

#include <array>
#include <string>
#include <vector>

#include "gui/toolkit/toolkit.h"

namespace toolkit {

class StickPlot : public QWidget {
    Q_OBJECT
public:
    explicit StickPlot(QWidget* parent = nullptr);

    void setTitles(const std::string& xTitle, const std::string& yTitle);
    void setSticks(int series, std::vector<PlotStick> sticks);
    const std::vector<PlotStick>& sticks(int series) const { return series_[static_cast<std::size_t>(series)]; }
    void setLabels(std::vector<PlotLabel> labels);
    const std::vector<PlotLabel>& labels() const { return labels_; }

    // The horizontal range shown, in axis units; the whole data unless zoomed.
    double shownFrom() const { return from_; }
    double shownTo() const { return to_; }
    // Zooms by `factor` (below 1: in) keeping the axis value under widget x in place.
    void zoomAt(int x, double factor);
    void showAll();
    // Widget x of an axis position, and the rectangle the sticks are drawn in.
    int xOf(double position) const;
    QRect plotArea() const;
    // Measured and computed sticks face each other across a middle line.
    bool mirrored() const { return !series_[PLOT_MEASURED].empty(); }
    // Moves the range shown by `pixels` of the drawing area (positive: to higher m/z).
    void panBy(int pixels);
    // The plot as shown, on the clipboard as an image.
    void copyImage();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    double yTop() const;
    // The pixel row of a stick's top: up from the baseline, or down from the
    // middle line for the computed pattern of a mirror plot.
    int yOf(double height, int series = PLOT_PATTERN) const;
    int baseline() const;
    void dataRange(double* from, double* to) const;

    std::array<std::vector<PlotStick>, 3> series_;
    std::vector<PlotLabel> labels_;
    QString xTitle_, yTitle_;
    double from_ = 0, to_ = 1;
    int dragX_ = -1;  // where the last drag step ended, -1: no drag
};

}  // namespace toolkit
