/*
 * Brings the program up, runs its event loop and discards panels afterwards. The callback table
 * goes in first, then the main panel is loaded, the shared element list gets its header, the
 * remaining panels are loaded and the main panel is shown last. An early failure returns -1, and
 * then the event loop is not entered.
 */
#include "shell/startup.h"

#include <new>

#include "search/element_list.h"
#include "shell/callback_table.h"
#include "shell/panel_registry.h"
#include "shell/toolkit.h"
#include "ui/morvex_ids.h"

int StartMorvex(char** argv) {
    if (InitCVIRTE(nullptr, argv, 0) == 0) return -1;
    SetCallbackTable(MorvexCallbacks());
    registry::clear();
    const int main = LoadPanel(0, kResourceFile, PANEL);
    if (main < 0) return -1;
    registry::setMainPanel(main);

    // Without the list's first node nothing can follow: start-up fails.
    try {
        L = MakeEmpty(L);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // Pos must point into the list just made, so it is set only after MakeEmpty has succeeded.
    Pos = Header(L);

    registry::setElementPanel(LoadPanel(0, kResourceFile, ELEMENT));
    registry::setInsertElementPanel(LoadPanel(0, kResourceFile, INSRTELEM));
    registry::setIsotopePanel(LoadPanel(0, kResourceFile, ISOTOPE));
    registry::setMiniPanel(LoadPanel(0, kResourceFile, MINI_PANEL));
    registry::setRefBuilderPanel(LoadPanelEx(0, kResourceFile, REFBUILDER, nullptr));

    registry::setMainMenuBar(GetPanelMenuBar(main));
    // The peak-list commands have nothing behind them: the Input menu goes.
    DiscardSubMenu(registry::mainMenuBar(), ids::MENUBAR::INPUT);

    DisplayPanel(main);
    return 0;
}

void ShutDownMorvex() {
    // The test for a positive handle skips panels left at 0 and those whose load gave a negative
    // result.
    for (int panel : {registry::mainPanel(), registry::elementPanel(), registry::miniPanel(),
                      registry::insertElementPanel(), registry::isotopePanel()})
        if (panel > 0) DiscardPanel(panel);
}

int MorvexMain(int, char** argv) {
    if (StartMorvex(argv) != 0) return -1;
    const int status = RunUserInterface();
    ShutDownMorvex();
    return status == 0 ? 0 : status;
}
