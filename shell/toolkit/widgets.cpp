#include "shell/toolkit/widgets.h"

#include <QCloseEvent>
#include <QLocale>
#include <QResizeEvent>

#include <limits>

namespace toolkit {

PanelWindow::PanelWindow(std::function<void()> onCloseRequest)
    : QWidget(nullptr, Qt::Window), onCloseRequest_(std::move(onCloseRequest)) {}

void PanelWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (onCloseRequest_) onCloseRequest_();
}

void PanelWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (onResize_) onResize_();
}

QLocale numberLocale() {
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

void commaToPoint(QString& text) { text.replace(QLatin1Char(','), QLatin1Char('.')); }

IntSpinBox::IntSpinBox(QWidget* parent) : QSpinBox(parent) { setLocale(numberLocale()); }

QValidator::State IntSpinBox::validate(QString& input, int& pos) const {
    commaToPoint(input);
    return QSpinBox::validate(input, pos);
}

DecimalValidator::DecimalValidator(QObject* parent) : QDoubleValidator(parent) {
    setNotation(QDoubleValidator::StandardNotation);
    setLocale(numberLocale());
}

QValidator::State DecimalValidator::validate(QString& input, int& pos) const {
    commaToPoint(input);
    return QDoubleValidator::validate(input, pos);
}

IntegerValidator::IntegerValidator(QObject* parent) : QIntValidator(parent) { setLocale(numberLocale()); }

QValidator::State IntegerValidator::validate(QString& input, int& pos) const {
    commaToPoint(input);
    return QIntValidator::validate(input, pos);
}

QValidator::State CommaToPointValidator::validate(QString& input, int&) const {
    commaToPoint(input);
    return Acceptable;
}

namespace {
// Decimals kept internally; QDoubleSpinBox rounds every value it holds to its decimals.
constexpr int kKeptDecimals = 15;
}  // namespace

RealSpinBox::RealSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {
    setLocale(numberLocale());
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

QValidator::State RealSpinBox::validate(QString& input, int& pos) const {
    commaToPoint(input);
    return QDoubleSpinBox::validate(input, pos);
}

double RealSpinBox::valueFromText(const QString& text) const {
    QString t = text;
    commaToPoint(t);
    return QDoubleSpinBox::valueFromText(t);
}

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
