#include "gui/app/shell/startup.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <new>

#include "search/element_list.h"
#include "gui/app/elements/element_files_menu.h"
#include "gui/app/results/measured_peaks_menu.h"
#include "gui/app/main/databases_dialog.h"
#include "gui/app/shell/callback_table.h"
#include "gui/app/shell/panel_registry.h"
#include "gui/app/shell/recent_files.h"
#include "gui/app/shell/remembered_settings.h"
#include "gui/toolkit/toolkit.h"
#include "gui/ui/morvex_ids.h"

int StartMorvex(char** argv) {
    if (InitCVIRTE(nullptr, argv, 0) == 0) return -1;
    SetCallbackTable(MorvexCallbacks());
    registry::Clear();
    const int main = LoadPanel(0, kResourceFile, PANEL);
    if (main < 0) return -1;
    registry::SetMainPanel(main);

    // Without the list's first node nothing can follow: start-up fails.
    try {
        L = MakeEmpty(L);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    Pos = Header(L);

    registry::SetElementPanel(LoadPanel(0, kResourceFile, ELEMENT));
    registry::SetInsertElementPanel(LoadPanel(0, kResourceFile, INSRTELEM));
    registry::SetIsotopePanel(LoadPanel(0, kResourceFile, ISOTOPE));
    registry::SetMiniPanel(LoadPanel(0, kResourceFile, MINI_PANEL));
    registry::SetRefBuilderPanel(LoadPanelEx(0, kResourceFile, REFBUILDER, nullptr));

    registry::SetMainMenuBar(GetPanelMenuBar(main));
    // The peak-list commands have nothing behind them: the Input menu goes.
    DiscardSubMenu(registry::MainMenuBar(), ids::MENUBAR::INPUT);
    ShowRecentFiles();

    RestoreRememberedSettings();
    RestoreDatabaseChoice();
    DisplayPanel(main);
    return 0;
}

void ShutDownMorvex() {
    RememberSettings();
    for (int panel : {registry::MainPanel(), registry::ElementPanel(), registry::MiniPanel(),
                      registry::InsertElementPanel(), registry::IsotopePanel()})
        if (panel > 0) DiscardPanel(panel);
}

void OpenGivenFiles(const std::vector<std::string>& arguments) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& path = arguments[i];
        if (path.empty() || path.front() == '-') continue;
        std::string extension = std::filesystem::path(path).extension().string();
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (extension == ".csv")
            LoadElementFile(path);
        else
            LoadSpectrumFile(path);
    }
}

int MorvexMain(int, char** argv) {
    if (InitCVIRTE(nullptr, argv, 0) == 0) {
        std::fputs("morvex: there is no display to show the windows on (neither DISPLAY nor WAYLAND_DISPLAY is "
                   "set). Start it from a desktop session, or use morvex-cli, which needs none.\n",
                   stderr);
        return 1;
    }
    if (StartMorvex(argv) != 0) return -1;
    OpenGivenFiles(ProgramArguments());
    const int status = RunUserInterface();
    ShutDownMorvex();
    return status == 0 ? 0 : status;
}
