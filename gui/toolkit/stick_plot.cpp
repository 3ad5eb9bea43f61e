#include "gui/toolkit/stick_plot.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace toolkit {

namespace {

// Room around the drawing area for the tick labels and the axis titles.
constexpr int kMarginLeft = 44;
constexpr int kMarginRight = 10;
constexpr int kMarginTop = 16;
constexpr int kMarginBottom = 32;

const QColor kPatternColour(0x1f, 0x3a, 0x93);
const QColor kMeasuredColour(0xc6, 0x28, 0x28);
const QColor kUnexplainedColour(0xa0, 0xa0, 0xa0);

// A tick spacing of 1, 2 or 5 times a power of ten giving about `wanted` ticks.
double niceStep(double span, int wanted) {
    if (!(span > 0) || !std::isfinite(span)) return 1;
    const double raw = span / std::max(1, wanted);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= raw) return m * power;
    return 10 * power;
}

int decimalsFor(double step) { return step >= 1 ? 0 : std::min(6, static_cast<int>(std::ceil(-std::log10(step) - 1e-9))); }

}  // namespace

StickPlot::StickPlot(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setMinimumSize(120, 80);
}

void StickPlot::setTitles(const std::string& xTitle, const std::string& yTitle) {
    xTitle_ = QString::fromStdString(xTitle);
    yTitle_ = QString::fromStdString(yTitle);
    update();
}

void StickPlot::setSticks(int series, std::vector<PlotStick> sticks) {
    std::erase_if(sticks, [](const PlotStick& s) { return !std::isfinite(s.position) || !std::isfinite(s.height); });
    series_[static_cast<std::size_t>(series)] = std::move(sticks);
    showAll();
}

void StickPlot::setLabels(std::vector<PlotLabel> labels) {
    labels_ = std::move(labels);
    update();
}

void StickPlot::dataRange(double* from, double* to) const {
    double lo = INFINITY, hi = -INFINITY;
    for (const auto& series : series_)
        for (const PlotStick& s : series) {
            lo = std::min(lo, s.position);
            hi = std::max(hi, s.position);
        }
    if (lo > hi) {
        lo = 0;
        hi = 1;
    }
    // Half a mass unit either side keeps the outer sticks off the frame.
    const double pad = std::max(0.5, 0.05 * (hi - lo));
    *from = lo - pad;
    *to = hi + pad;
}

void StickPlot::showAll() {
    dataRange(&from_, &to_);
    update();
}

void StickPlot::zoomAt(int x, double factor) {
    const QRect area = plotArea();
    if (area.width() <= 0 || !(factor > 0)) return;
    const double at = from_ + (to_ - from_) * (x - area.left()) / area.width();
    double from = at - (at - from_) * factor;
    double to = at + (to_ - at) * factor;
    double allFrom = 0, allTo = 0;
    dataRange(&allFrom, &allTo);
    // No further out than the whole data, no further in than a ten-thousandth of a unit.
    if (to - from >= allTo - allFrom) {
        showAll();
        return;
    }
    if (to - from < 1e-4) return;
    from_ = from;
    to_ = to;
    update();
}

QRect StickPlot::plotArea() const {
    return QRect(kMarginLeft, kMarginTop, std::max(1, width() - kMarginLeft - kMarginRight),
                 std::max(1, height() - kMarginTop - kMarginBottom));
}

double StickPlot::yTop() const {
    // The highest stick in view sets the scale, so that zooming into a group of
    // small sticks also makes them tall enough to compare.
    double top = 0;
    for (const auto& series : series_)
        for (const PlotStick& s : series)
            if (s.position >= from_ && s.position <= to_) top = std::max(top, s.height);
    if (!(top > 0)) top = 100;
    return top * 1.12;  // room for the labels over the highest stick
}

int StickPlot::xOf(double position) const {
    const QRect area = plotArea();
    return area.left() + static_cast<int>(std::lround((position - from_) / (to_ - from_) * area.width()));
}

int StickPlot::baseline() const {
    const QRect area = plotArea();
    return mirrored() ? area.top() + area.height() / 2 : area.bottom();
}

int StickPlot::yOf(double height, int series) const {
    const QRect area = plotArea();
    const int room = mirrored() ? area.height() / 2 : area.height();
    const int length = static_cast<int>(std::lround(std::max(0.0, height) / yTop() * room));
    return mirrored() && series == PLOT_PATTERN ? baseline() + length : baseline() - length;
}

void StickPlot::panBy(int pixels) {
    const QRect area = plotArea();
    if (area.width() <= 0 || pixels == 0) return;
    double allFrom = 0, allTo = 0;
    dataRange(&allFrom, &allTo);
    const double span = to_ - from_;
    // Within the whole data: the sticks never all leave the view.
    const double shift = std::clamp(span * pixels / area.width(), allFrom - from_, allTo - to_);
    from_ += shift;
    to_ = from_ + span;
    update();
}

void StickPlot::copyImage() { QApplication::clipboard()->setImage(grab().toImage()); }

void StickPlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const QRect area = plotArea();
    const QFontMetrics fm(font());
    p.setPen(palette().text().color());

    // Vertical axis: from 0 to a little above the highest stick in view, both
    // ways from the middle line in a mirror plot.
    const double yStep = niceStep(yTop(), mirrored() ? 2 : 4);
    for (int side = 0; side < (mirrored() ? 2 : 1); ++side) {
        for (double v = side == 0 ? 0 : yStep; v <= yTop() + 1e-9; v += yStep) {
            const int y = yOf(v, side == 0 ? PLOT_MEASURED : PLOT_PATTERN);
            p.drawLine(area.left() - 3, y, area.left(), y);
            const QString text = QString::number(v, 'f', decimalsFor(yStep));
            p.drawText(QRect(0, y - fm.height() / 2, area.left() - 5, fm.height()), Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }
    // Horizontal axis: m/z ticks.
    const double xStep = niceStep(to_ - from_, std::max(2, area.width() / 70));
    const int decimals = decimalsFor(xStep);
    for (double v = std::ceil(from_ / xStep) * xStep; v <= to_; v += xStep) {
        const int x = xOf(v);
        p.drawLine(x, area.bottom(), x, area.bottom() + 3);
        const QString text = QString::number(v, 'f', decimals);
        const int w = fm.horizontalAdvance(text);
        p.drawText(x - w / 2, area.bottom() + 4 + fm.ascent(), text);
    }
    p.drawLine(area.bottomLeft(), area.bottomRight());
    p.drawLine(area.bottomLeft(), area.topLeft());
    if (mirrored()) p.drawLine(area.left(), baseline(), area.right(), baseline());
    if (!xTitle_.isEmpty())
        p.drawText(QRect(area.left(), height() - fm.height() - 1, area.width(), fm.height()), Qt::AlignCenter, xTitle_);
    if (!yTitle_.isEmpty()) {
        p.save();
        p.translate(fm.height() / 2 + 1, area.center().y());
        p.rotate(-90);
        p.drawText(QRect(-area.height() / 2, -fm.height() / 2, area.height(), fm.height()), Qt::AlignCenter, yTitle_);
        p.restore();
    }

    // Sticks, clipped to the drawing area: measured up and computed down from the
    // middle line of a mirror plot.
    p.setClipRect(area.adjusted(0, -kMarginTop, 1, 0));
    const bool both = mirrored();
    const QColor colours[3] = {kPatternColour, kMeasuredColour, kUnexplainedColour};
    // The grey sticks first, so that an explained peak beside one stays in front.
    for (int s : {PLOT_UNEXPLAINED, PLOT_PATTERN, PLOT_MEASURED}) {
        p.setPen(QPen(colours[s], 2.0));
        for (const PlotStick& stick : series_[static_cast<std::size_t>(s)]) {
            if (stick.position < from_ || stick.position > to_) continue;
            const int x = xOf(stick.position);
            p.drawLine(x, baseline(), x, yOf(stick.height, s));
        }
    }

    // Labels, left to right; one that would overlap the one before is left out.
    p.setPen(palette().text().color());
    std::vector<const PlotLabel*> order;
    for (const PlotLabel& l : labels_)
        if (l.position >= from_ && l.position <= to_) order.push_back(&l);
    std::sort(order.begin(), order.end(), [](const PlotLabel* a, const PlotLabel* b) { return a->position < b->position; });
    int lastRight = INT_MIN;
    for (const PlotLabel* l : order) {
        const QString text = QString::fromStdString(l->text);
        const int w = fm.horizontalAdvance(text);
        const int left = xOf(l->position) - w / 2;
        if (left <= lastRight + 4) continue;
        // Under the computed sticks of a mirror plot, over them otherwise.
        const int y = both ? std::min(height() - kMarginBottom - 2, yOf(l->height, PLOT_PATTERN) + fm.ascent() + 2)
                           : std::max(fm.ascent(), yOf(l->height) - 3);
        p.drawText(left, y, text);
        lastRight = left + w;
    }

    // The legend, right to left: the series a plot of two kinds of stick shows.
    std::vector<std::pair<QString, int>> legend;
    if (both) legend = {{tr("Measured (up)"), PLOT_MEASURED}, {tr("Calculated (down)"), PLOT_PATTERN}};
    else if (!series_[PLOT_UNEXPLAINED].empty()) legend = {{tr("Unexplained"), PLOT_UNEXPLAINED}, {tr("Explained"), PLOT_PATTERN}};
    if (!legend.empty()) {
        p.setClipping(false);
        int x = area.right() - 4;
        for (const auto& [name, s] : legend) {
            const int w = fm.horizontalAdvance(name);
            x -= w;
            p.drawText(x, area.top() + fm.ascent(), name);
            p.setPen(QPen(colours[s], 2));
            p.drawLine(x - 14, area.top() + fm.ascent() / 2 + 1, x - 4, area.top() + fm.ascent() / 2 + 1);
            p.setPen(palette().text().color());
            x -= 28;
        }
    }
}

void StickPlot::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0) return;
    zoomAt(static_cast<int>(event->position().x()), std::pow(0.8, steps));
    event->accept();
}

void StickPlot::mouseDoubleClickEvent(QMouseEvent* event) {
    showAll();
    event->accept();
}

void StickPlot::mousePressEvent(QMouseEvent* event) {
    dragX_ = event->button() == Qt::LeftButton ? static_cast<int>(event->position().x()) : -1;
    event->accept();
}

void StickPlot::mouseMoveEvent(QMouseEvent* event) {
    if (dragX_ < 0 || !(event->buttons() & Qt::LeftButton)) return;
    const int x = static_cast<int>(event->position().x());
    panBy(dragX_ - x);  // the data follows the pointer
    dragX_ = x;
    event->accept();
}

void StickPlot::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("Copy Plot as Image"), this, [this] { copyImage(); });
    menu->addAction(tr("Show All"), this, [this] { showAll(); });
    menu->popup(event->globalPos());
}

}  // namespace toolkit
