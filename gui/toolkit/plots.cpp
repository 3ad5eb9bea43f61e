// Plot controls: the sticks of each series and the labels over them; the clipboard.
#include <QApplication>
#include <QClipboard>

#include "gui/toolkit/toolkit.h"
#include "gui/toolkit/registry.h"
#include "gui/toolkit/stick_plot.h"

using namespace toolkit;

namespace {

StickPlot* plotControl(int panel, int control, int* error) {
    Control* c = FindControl(panel, control);
    if (!c || !c->body) {
        *error = FindPanel(panel) ? TK_ERR_BAD_CONTROL : TK_ERR_BAD_PANEL;
        return nullptr;
    }
    auto* plot = qobject_cast<StickPlot*>(c->body.data());
    if (!plot) *error = TK_ERR_BAD_CONTROL;
    return plot;
}

bool validSeries(int series) { return series == PLOT_PATTERN || series == PLOT_MEASURED || series == PLOT_UNEXPLAINED; }

}  // namespace

int SetPlotSticks(int panel, int control, int series, const std::vector<PlotStick>& sticks) {
    int error = 0;
    StickPlot* plot = plotControl(panel, control, &error);
    if (!plot) return error;
    if (!validSeries(series)) return TK_ERR_BAD_ATTRIBUTE;
    plot->setSticks(series, sticks);
    return 0;
}

int GetPlotSticks(int panel, int control, int series, std::vector<PlotStick>* sticks) {
    int error = 0;
    const StickPlot* plot = plotControl(panel, control, &error);
    if (!plot) return error;
    if (!validSeries(series)) return TK_ERR_BAD_ATTRIBUTE;
    *sticks = plot->sticks(series);
    return 0;
}

int SetPlotLabels(int panel, int control, const std::vector<PlotLabel>& labels) {
    int error = 0;
    StickPlot* plot = plotControl(panel, control, &error);
    if (!plot) return error;
    plot->setLabels(labels);
    return 0;
}

int GetPlotLabels(int panel, int control, std::vector<PlotLabel>* labels) {
    int error = 0;
    const StickPlot* plot = plotControl(panel, control, &error);
    if (!plot) return error;
    *labels = plot->labels();
    return 0;
}

int CopyPlotImage(int panel, int control) {
    int error = 0;
    StickPlot* plot = plotControl(panel, control, &error);
    if (!plot) return error;
    plot->copyImage();
    return 0;
}

int ClipboardPutText(const std::string& text) {
    if (!QApplication::instance()) return TK_ERR_NOT_STARTED;
    QApplication::clipboard()->setText(QString::fromStdString(text));
    return 0;
}

int ClipboardGetText(std::string* text) {
    if (!QApplication::instance()) return TK_ERR_NOT_STARTED;
    *text = QApplication::clipboard()->text().toStdString();
    return 0;
}
