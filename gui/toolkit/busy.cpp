// The busy window of a long callback: a modal progress dialog with Cancel that shows
// only when the work outlasts its delay.
#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <memory>

#include "gui/toolkit/toolkit.h"
#include "gui/toolkit/registry.h"

namespace {

// How often the windows get a turn of the event loop (repaints, timers, and once
// the dialog is up its input): often enough that none waits long, seldom enough
// that rows coming in batch after batch are painted once a turn, not once a
// batch. Between two turns a poll costs one clock reading.
constexpr qint64 kTurnEveryMs = 25;

struct Busy {
    bool active = false;
    bool cancelled = false;
    int delayMs = 0;
    QString title;
    QElapsedTimer started;
    qint64 lastTurn = -kTurnEveryMs;
    std::unique_ptr<QProgressDialog> dialog;
};

Busy& busy() {
    static Busy b;
    return b;
}

void showDialog(Busy& b) {
    b.dialog = std::make_unique<QProgressDialog>();
    b.dialog->setWindowTitle(b.title);
    b.dialog->setCancelButtonText(QObject::tr("Cancel"));
    b.dialog->setRange(0, 0);  // no end known: a busy bar
    b.dialog->setWindowModality(Qt::ApplicationModal);
    b.dialog->setMinimumDuration(0);
    b.dialog->setAutoClose(false);
    b.dialog->setAutoReset(false);
    b.dialog->setMinimumWidth(360);
    QObject::connect(b.dialog.get(), &QProgressDialog::canceled, [] { busy().cancelled = true; });
    b.dialog->show();
}

}  // namespace

void BeginBusy(const std::string& title, int delayMs) {
    Busy& b = busy();
    b = Busy{};
    b.active = true;
    b.delayMs = delayMs;
    b.title = QString::fromStdString(title);
    b.started.start();
}

int BusyCancelled(const std::string& progress) {
    Busy& b = busy();
    if (!b.active) return 0;
    if (const auto& responder = toolkit::ToolkitState().responder.busy) {
        if (responder(progress)) b.cancelled = true;
        return b.cancelled ? 1 : 0;
    }
    const qint64 now = b.started.elapsed();
    if (b.cancelled || now - b.lastTurn < kTurnEveryMs || !QApplication::instance()) return b.cancelled ? 1 : 0;
    b.lastTurn = now;
    if (now < b.delayMs) {
        // Before the dialog is up the windows still paint (the rows found so far)
        // and timers run; the user's input waits, as it will behind the dialog.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        return 0;
    }
    if (!b.dialog) showDialog(b);
    b.dialog->setLabelText(QString::fromStdString(progress));
    // Only the dialog takes input while it is up (application modal); events for the
    // other windows wait, and callbacks they would raise are queued behind this one.
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Cancel pressed, Escape, or the window closed: all of them cancel.
    if (b.dialog && b.dialog->wasCanceled()) b.cancelled = true;
    return b.cancelled ? 1 : 0;
}

void ProcessDrawEvents() {
    if (QApplication::instance()) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
}

void EndBusy() {
    Busy& b = busy();
    if (b.dialog) b.dialog->hide();
    b = Busy{};
}
