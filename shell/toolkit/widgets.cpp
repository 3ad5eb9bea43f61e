#include "shell/toolkit/widgets.h"

#include <QCloseEvent>
#include <QLocale>

#include <limits>

namespace toolkit {

PanelWindow::PanelWindow(std::function<void()> onCloseRequest)
    : QWidget(nullptr, Qt::Window), onCloseRequest_(std::move(onCloseRequest)) {}

void PanelWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (onCloseRequest_) onCloseRequest_();
}

namespace {
// Decimals kept internally; QDoubleSpinBox rounds every value it holds to its decimals.
constexpr int kKeptDecimals = 15;
}  // namespace

RealSpinBox::RealSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {
    setLocale(QLocale::c());
    setDecimals(kKeptDecimals);
    setRange(std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
}

void RealSpinBox::setShownDecimals(int decimals) {
    shown_ = decimals;
    // Setting the value renders the text again, now in the new precision.
    const QSignalBlocker block(this);
    setValue(value());
}

QString RealSpinBox::textFromValue(double value) const { return QLocale::c().toString(value, 'f', shown_); }

QString mnemonicText(const std::string& label) {
    QString out;
    const QString in = QString::fromStdString(label);
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '&') {
            out += "&&";
        } else if (in[i] == '_' && i + 2 < in.size() && in[i + 1] == '_') {
            out += '&';
            ++i;
        } else {
            out += in[i];
        }
    }
    return out;
}

QString plainText(const std::string& label) {
    QString out = QString::fromStdString(label);
    out.replace("__", "");
    return out;
}

}  // namespace toolkit
