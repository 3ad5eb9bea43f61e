// Menu bars of panels: the handle of a panel's bar, removing a top-level menu, the
// labels left on a bar, and the label and state of one item.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "gui/toolkit/toolkit.h"
#include "gui/toolkit/registry.h"
#include "gui/toolkit/widgets.h"

using namespace toolkit;

int GetPanelMenuBar(int panel) {
    const Panel* p = FindPanel(panel);
    return p ? p->menuBar : 0;
}

int DiscardSubMenu(int menuBar, int menuId) {
    MenuBar* bar = FindMenuBar(menuBar);
    if (!bar) return TK_ERR_BAD_MENU;
    const auto it = bar->menus.find(menuId);
    if (it == bar->menus.end()) return TK_ERR_BAD_MENU;
    if (QMenu* menu = it->second) {
        if (bar->bar) bar->bar->removeAction(menu->menuAction());
        menu->deleteLater();
    }
    bar->menus.erase(it);
    for (auto item = bar->items.begin(); item != bar->items.end();) {
        if (item->second.menu == menuId)
            item = bar->items.erase(item);
        else
            ++item;
    }
    return 0;
}

std::vector<std::string> GetMenuBarMenuLabels(int menuBar) {
    std::vector<std::string> labels;
    const MenuBar* bar = FindMenuBar(menuBar);
    if (!bar || !bar->bar) return labels;
    for (const QAction* action : bar->bar->actions()) {
        QString text = action->text();
        text.replace("&&", "\x01").remove('&').replace("\x01", "&");
        labels.push_back(text.toStdString());
    }
    return labels;
}

namespace {

constexpr const char* kDimmed = "morvexDimmed";

QAction* itemAction(int menuBar, int menuItem) {
    MenuBar* bar = FindMenuBar(menuBar);
    if (!bar) return nullptr;
    const auto it = bar->items.find(menuItem);
    return it == bar->items.end() ? nullptr : it->second.action.data();
}

}  // namespace

int SetMenuBarAttribute(int menuBar, int menuItem, int attribute, int value) {
    if (!FindMenuBar(menuBar)) return TK_ERR_BAD_MENU;
    QAction* action = itemAction(menuBar, menuItem);
    if (!action) return TK_ERR_BAD_MENU;
    if (attribute == ATTR_VISIBLE) action->setVisible(value != 0);
    else if (attribute == ATTR_DIMMED) {
        // Kept apart from isEnabled(), which a hidden action also answers false.
        action->setProperty(kDimmed, value != 0);
        action->setEnabled(value == 0);
    } else return TK_ERR_BAD_ATTRIBUTE;
    return 0;
}

int SetMenuBarAttribute(int menuBar, int menuItem, int attribute, const std::string& value) {
    QAction* action = itemAction(menuBar, menuItem);
    if (!action) return TK_ERR_BAD_MENU;
    if (attribute != ATTR_ITEM_NAME) return TK_ERR_BAD_ATTRIBUTE;
    action->setText(MnemonicText(value));
    return 0;
}

int GetMenuBarAttribute(int menuBar, int menuItem, int attribute, int* value) {
    const QAction* action = itemAction(menuBar, menuItem);
    if (!action) return TK_ERR_BAD_MENU;
    if (attribute == ATTR_VISIBLE) *value = action->isVisible() ? 1 : 0;
    else if (attribute == ATTR_DIMMED) *value = action->property(kDimmed).toBool() ? 1 : 0;
    else return TK_ERR_BAD_ATTRIBUTE;
    return 0;
}

int GetMenuBarAttribute(int menuBar, int menuItem, int attribute, std::string* value) {
    const QAction* action = itemAction(menuBar, menuItem);
    if (!action) return TK_ERR_BAD_MENU;
    if (attribute != ATTR_ITEM_NAME) return TK_ERR_BAD_ATTRIBUTE;
    QString text = action->text();
    text.replace("&&", "\x01").remove('&').replace("\x01", "&");
    *value = text.toStdString();
    return 0;
}
