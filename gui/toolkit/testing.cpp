// The test stand-ins for the user (toolkit_testing.h).
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "gui/toolkit/toolkit_testing.h"
#include "gui/toolkit/dispatch.h"
#include "gui/toolkit/registry.h"
#include "gui/toolkit/table_model.h"
#include "gui/toolkit/table_view.h"

using namespace toolkit;

namespace toolkit_testing {

namespace {

// A control the user can type into or edit right now.
Control* userReachable(int panel, int control) {
    Control* c = FindControl(panel, control);
    if (!c || !c->body || c->indicator || !c->body->isEnabled()) return nullptr;
    return c;
}

template <typename Value>
int commit(int panel, int control, const Value& value) {
    if (!userReachable(panel, control)) return 0;
    SetCtrlVal(panel, control, value);
    return FireCtrlEvent(panel, control, EVENT_COMMIT);
}

template <typename Value>
int editCell(int panel, int control, Point cell, const Value& value) {
    Control* c = userReachable(panel, control);
    if (!c || !c->table || !c->cellsEditable) return 0;
    if (SetTableCellVal(panel, control, cell, value) < 0) return 0;
    SetActiveTableCell(panel, control, cell);
    return FireCtrlEvent(panel, control, EVENT_VAL_CHANGED, cell.y, cell.x);
}

}  // namespace

int FireCtrlEvent(int panel, int control, int event, int eventData1, int eventData2) {
    return DeliverCtrlEvent(panel, control, event, eventData1, eventData2);
}

int FirePanelEvent(int panel, int event) { return DeliverPanelEvent(panel, event); }

void FireMenuItem(int menuBar, int menuItem) {
    // As with the user, a hidden or dimmed item cannot be chosen.
    int visible = 1, dimmed = 0;
    GetMenuBarAttribute(menuBar, menuItem, ATTR_VISIBLE, &visible);
    GetMenuBarAttribute(menuBar, menuItem, ATTR_DIMMED, &dimmed);
    if (visible == 0 || dimmed != 0) return;
    DeliverMenuItem(menuBar, menuItem);
}

int UserCommitCtrlVal(int panel, int control, int value) { return commit(panel, control, value); }
int UserCommitCtrlVal(int panel, int control, double value) { return commit(panel, control, value); }
int UserCommitCtrlVal(int panel, int control, const std::string& value) { return commit(panel, control, value); }

int UserEditTableCell(int panel, int control, Point cell, int value) { return editCell(panel, control, cell, value); }
int UserEditTableCell(int panel, int control, Point cell, double value) {
    return editCell(panel, control, cell, value);
}
int UserEditTableCell(int panel, int control, Point cell, const std::string& value) {
    return editCell(panel, control, cell, value);
}

bool IsPanelVisible(int panel) {
    const Panel* p = FindPanel(panel);
    return p && p->window && p->window->isVisible();
}

bool IsPanelLoaded(int panel) { return FindPanel(panel) != nullptr; }

std::vector<int> LoadedPanels(int panelResourceId) {
    std::vector<int> out;
    for (const auto& [handle, panel] : ToolkitState().panels)
        if (panel->resourceId == panelResourceId) out.push_back(handle);
    return out;
}

QWidget* PanelWidget(int panel) {
    const Panel* p = FindPanel(panel);
    return p ? p->window.data() : nullptr;
}

QWidget* CtrlWidget(int panel, int control) {
    const Control* c = FindControl(panel, control);
    return c ? c->body.data() : nullptr;
}

void SetPopupResponder(PopupResponder responder) { ToolkitState().responder = std::move(responder); }

void ResetPopupResponder() {
    ToolkitState().responder = PopupResponder{};
    ToolkitState().checkListResponder = nullptr;
    ToolkitState().listChoiceResponder = nullptr;
}

void SetCheckListResponder(std::function<int(CheckListRequest& request)> responder) {
    ToolkitState().checkListResponder = std::move(responder);
}

void SetListChoiceResponder(std::function<int(const ListChoiceRequest& request, int* chosen)> responder) {
    ToolkitState().listChoiceResponder = std::move(responder);
}

void ResetToolkit() {
    State& s = ToolkitState();
    std::vector<int> handles;
    for (const auto& entry : s.panels) handles.push_back(entry.first);
    for (int h : handles) DiscardPanel(h);
    s.menuBars.clear();
    s.pending.clear();
    s.quitRequested = false;
    s.quitCode = 0;
    SetResourceFile("");
    if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool QuitRequested(int* code) {
    if (code) *code = ToolkitState().quitCode;
    return ToolkitState().quitRequested;
}

std::string ResourceError() {
    CurrentResource();
    return ToolkitState().resourceError;
}

CallbackTable BindEveryResourceName(CtrlCallbackPtr control, PanelCallbackPtr panel, MenuCallbackPtr menu) {
    CallbackTable table;
    const ResourceDesc* resource = CurrentResource();
    if (!resource) return table;
    for (const PanelDesc& p : resource->panels) {
        if (!p.callback.empty()) table.panels[p.callback] = panel;
        for (const ControlDesc& c : p.controls)
            if (!c.callback.empty()) table.controls[c.callback] = control;
    }
    for (const MenuBarDesc& bar : resource->menuBars)
        for (const MenuDesc& m : bar.menus)
            for (const MenuItemDesc& item : m.items)
                if (!item.callback.empty()) table.menus[item.callback] = menu;
    return table;
}

}  // namespace toolkit_testing
