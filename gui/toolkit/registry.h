// The toolkit's run-time state: every loaded panel with its controls, every menu bar,
// the callback table and the resource in use. Handles of panels and menu bars come
// from one counter, so a menu bar handle is never mistaken for a panel handle.
#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/toolkit/toolkit.h"
#include "gui/toolkit/toolkit_testing.h"
#include "gui/toolkit/resource.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QWidget;

namespace toolkit {

class TableModel;
class TableView;

struct Control {
    int id = 0;
    std::string constant;
    ControlKind kind = ControlKind::CommandButton;
    bool integer = false;  // numerics
    std::string label;     // as stored, "__" marking the access key
    LabelPlacement labelPlacement = LabelPlacement::Top;
    std::string callback;
    bool indicator = false;
    QPointer<QWidget> body;
    QPointer<QLabel> labelWidget;
    // Text boxes: an empty box has no lines, but a box may also hold one empty line,
    // which the text alone cannot tell apart.
    bool noLines = true;
    TableModel* model = nullptr;  // tables, owned by the view
    TableView* table = nullptr;
    bool cellsEditable = true;  // tables whose cells the user may never edit have false
    // Where the control stands while its panel has its resource size, and how far its
    // edges follow the panel when the user enlarges it ({top, left, bottom, right}).
    QRect base;
    std::array<double, 4> anchors{0, 0, 0, 0};
};

struct Panel {
    int handle = 0;
    int resourceId = 0;
    std::string constant;
    std::string callback;
    QPointer<QWidget> window;
    QPointer<QWidget> client;  // the area the controls' positions refer to
    std::map<int, Control> controls;
    int menuBar = 0;  // handle, 0 when none
    // The client area's size in the resource; a resizable panel is never smaller.
    QSize baseSize;
    // The control that takes the keyboard focus when the panel is shown, 0: none.
    int firstFocus = 0;
};

// A resizable panel's size, kept from run to run (gui/toolkit/settings.cpp).
void RestorePanelSize(Panel& p);
void RememberPanelSize(const Panel& p);

struct MenuItem {
    std::string callback;
    QPointer<QAction> action;
    int menu = 0;  // ID of the top-level menu it belongs to
};

struct MenuBar {
    int handle = 0;
    int panel = 0;
    std::string constant;
    QPointer<QMenuBar> bar;
    std::map<int, QPointer<QMenu>> menus;
    std::map<int, MenuItem> items;
};

struct State {
    std::map<int, std::unique_ptr<Panel>> panels;
    std::map<int, std::unique_ptr<MenuBar>> menuBars;
    int lastHandle = 0;
    CallbackTable callbacks;
    std::string resourcePath;  // empty: the embedded one
    std::shared_ptr<const ResourceDesc> resource;
    std::string resourceError;
    // event delivery
    int callbackDepth = 0;
    std::deque<std::function<void()>> pending;
    bool quitRequested = false;
    int quitCode = 0;
    std::function<void()> stopLoop;  // set while RunUserInterface runs
    toolkit_testing::PopupResponder responder;
    std::function<int(CheckListRequest&)> checkListResponder;
    std::function<int(const ListChoiceRequest&, int*)> listChoiceResponder;
};

State& ToolkitState();

Panel* FindPanel(int handle);
Control* FindControl(int panel, int control);
MenuBar* FindMenuBar(int handle);
int NextHandle();

// The resource in use, read on first need; null (with ToolkitState().resourceError) when it
// cannot be read.
const ResourceDesc* CurrentResource();

// Names of the callbacks the panel (and its menu bar) uses that the table does not bind.
std::vector<std::string> UnresolvedNames(const ResourceDesc& resource, const PanelDesc& panel);

}  // namespace toolkit
