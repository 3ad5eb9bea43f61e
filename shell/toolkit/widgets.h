// The few widget classes the panels need beyond what Qt offers as it is.
#pragma once

#include <QDoubleSpinBox>
#include <QWidget>

#include <functional>
#include <string>

namespace toolkit {

// A top-level panel window. Its close box only reports the request; whether the window
// goes away is the program's decision.
class PanelWindow : public QWidget {
    Q_OBJECT
public:
    explicit PanelWindow(std::function<void()> onCloseRequest);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> onCloseRequest_;
};

// A real-valued numeric that keeps the value it is given at full precision and only
// shows it rounded to the control's number of decimals.
class RealSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit RealSpinBox(QWidget* parent = nullptr);
    void setShownDecimals(int decimals);
    int shownDecimals() const { return shown_; }
    QString textFromValue(double value) const override;

private:
    int shown_ = 2;
};

// "__Go" as Qt shows it: "&Go" (a literal "&" doubled).
QString mnemonicText(const std::string& label);
// The label as it reads on screen: "__Go" -> "Go".
QString plainText(const std::string& label);

}  // namespace toolkit
