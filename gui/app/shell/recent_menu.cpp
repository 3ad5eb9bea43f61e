#include "gui/app/shell/recent_menu.h"

#include <algorithm>
#include <filesystem>

#include "gui/app/elements/element_files_menu.h"
#include "gui/app/peaks/run_file_list.h"
#include "gui/app/peaks/peak_annotation.h"
#include "gui/app/results/measured_peaks_menu.h"
#include "gui/app/results/msms_menu.h"
#include "gui/app/shell/recent_files.h"
#include "gui/toolkit/toolkit.h"

void Recent_callback(int, int menuItem, void*, int) {
    const std::vector<int>& items = RecentMenuItems();
    const auto at = std::find(items.begin(), items.end(), menuItem);
    const std::vector<RecentFile> files = RecentFiles();
    const std::size_t index = static_cast<std::size_t>(at - items.begin());
    if (at == items.end() || index >= files.size()) return;
    const RecentFile file = files[index];
    std::error_code error;
    if (!std::filesystem::exists(file.path, error)) {
        MessagePopup("Recent", file.path + " is no longer there; it is taken off File > Recent.");
        ForgetRecentFile(file.path);
        return;
    }
    switch (file.kind) {
    case RecentKind::ElementSet: LoadElementFile(file.path); break;
    case RecentKind::Spectrum: LoadSpectrumFile(file.path); break;
    case RecentKind::PeakList: AnnotatePeakListFile(file.path); break;
    case RecentKind::SpectraFile: OpenSpectraFile(file.path); break;
    case RecentKind::Msms: LoadMsmsFile(file.path); break;
    }
}

void AddRecentCallbacks(CallbackTable& table) { table.menus["Recent_callback"] = Recent_callback; }
