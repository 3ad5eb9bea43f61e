#include "gui/toolkit/answering_work.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QMetaObject>

#include <atomic>
#include <exception>
#include <thread>

namespace toolkit {

void RunWhileAnswering(const std::function<void()>& work) {
    QEventLoop loop;
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done.store(true);
        // Queued: it runs inside loop.exec, or is dropped with the loop when the
        // work ended before the loop began.
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    if (!done.load()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    QApplication::restoreOverrideCursor();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace toolkit
