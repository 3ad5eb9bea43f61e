// Stand-ins for the user, for tests: each raises an event exactly as the event loop
// would when the user acts, calling the bound callback and returning once it has
// returned. The popup seam lets a test answer message boxes and file dialogs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/toolkit/toolkit.h"

class QWidget;

namespace toolkit_testing {

// Raises `event` on a control (commit, value changed, left click with the position in
// panel coordinates); returns the callback's result, or 0 when none is bound. As with
// the user, display-only and dimmed controls raise nothing.
int FireCtrlEvent(int panel, int control, int event, int eventData1 = 0, int eventData2 = 0);
// Raises an event (EVENT_CLOSE: the window's close box) on a panel.
int FirePanelEvent(int panel, int event);
// Chooses a menu item as the user would (a hidden or dimmed one cannot be chosen).
void FireMenuItem(int menuBar, int menuItem);

// The user types a value into a control and commits it (numerics keep it within their
// range). Display-only and dimmed controls take no input: nothing changes.
int UserCommitCtrlVal(int panel, int control, int value);
int UserCommitCtrlVal(int panel, int control, double value);
int UserCommitCtrlVal(int panel, int control, const std::string& value);
// The user edits a table cell: the cell becomes the active cell, takes the value and
// EVENT_VAL_CHANGED is raised.
int UserEditTableCell(int panel, int control, Point cell, int value);
int UserEditTableCell(int panel, int control, Point cell, double value);
int UserEditTableCell(int panel, int control, Point cell, const std::string& value);

bool IsPanelVisible(int panel);
bool IsPanelLoaded(int panel);
// Handles of every loaded panel with the given resource ID, oldest first.
std::vector<int> LoadedPanels(int panelResourceId);

// The widgets behind a panel and a control, for tests that use real Qt input.
QWidget* PanelWidget(int panel);
QWidget* CtrlWidget(int panel, int control);

// Answers for the popups. A message responder sees (title, message); a file
// responder sees the request and returns a FileSelectResult, filling the path.
struct PopupResponder {
    std::function<void(const std::string& title, const std::string& message)> message;
    std::function<int(const FileSelectRequest& request, std::string* path)> fileSelect;
    // Stands in for the busy window: called on every BusyCancelled with the progress
    // text, at once (no delay); returning true presses Cancel.
    std::function<bool(const std::string& progress)> busy;
};
// Replaces the real dialogs until ResetPopupResponder.
void SetPopupResponder(PopupResponder responder);
void ResetPopupResponder();
// Answers check-list popups instead of the dialog until ResetPopupResponder: changes
// the request and returns 1 for OK, 0 for Cancel.
void SetCheckListResponder(std::function<int(CheckListRequest& request)> responder);
// Answers list-choice popups until ResetPopupResponder: sets *chosen and returns 1
// for OK, or returns 0 for Cancel.
void SetListChoiceResponder(std::function<int(const ListChoiceRequest& request, int* chosen)> responder);

// Frees every panel, drops queued events and a pending quit request, and restores the
// embedded resource, so each test starts clean. The callback table and the popup
// responder stay as they are.
void ResetToolkit();

// Points the remembered settings at a new, empty folder of their own, so that a
// test neither reads nor writes the user's and starts as a first run.
void UseScratchSettings();

// Whether a callback has asked the event loop to end (QuitUserInterface) since the
// last RunUserInterface or ResetToolkit; *code gets the code asked for.
bool QuitRequested(int* code = nullptr);

// Why the resource in use could not be read ("" when it can).
std::string ResourceError();

// A table that binds every callback name the resource uses: control callbacks to
// `control`, panel callbacks to `panel`, menu callbacks to `menu`. For tests that load
// panels before all of the program's callbacks exist.
CallbackTable BindEveryResourceName(CtrlCallbackPtr control, PanelCallbackPtr panel, MenuCallbackPtr menu);

}  // namespace toolkit_testing
