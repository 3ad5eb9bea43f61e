// The busy window of a long callback, before it is up: the windows still get
// their turn (timers, repaints) and no dialog shows.
#include <QApplication>
#include <QTimer>

#include <functional>

#include "tests/toolkit_fixture.h"

namespace {

TEST_F(ToolkitTest, BeforeTheBusyWindowIsUpTheWindowsStillGetTheirTurn) {
    const int panel = load(PANEL);
    DisplayPanel(panel);
    const struct Case {
        const char* what;
        std::function<int()> turn;  // the busy answer, 0 when there is none
    } cases[] = {
        {"a busy callback before its delay", [] { return BusyCancelled("Searching: 0 hits so far, 0% searched."); }},
        {"ProcessDrawEvents", [] {
             ProcessDrawEvents();
             return 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BeginBusy("Searching", 60000);
        bool timerRan = false;
        QTimer::singleShot(0, [&] { timerRan = true; });
        EXPECT_EQ(c.turn(), 0);
        EXPECT_TRUE(timerRan);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no busy window before its delay";
        EndBusy();
    }
}

}  // namespace
