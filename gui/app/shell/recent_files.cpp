#include "gui/app/shell/recent_files.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <string_view>

#include "gui/app/shell/panel_registry.h"
#include "gui/toolkit/toolkit.h"
#include "gui/ui/morvex_ids.h"

namespace {

constexpr const char* kKey = "recent/files";

struct KindName {
    RecentKind kind;
    std::string_view key;   // in the settings file
    std::string_view words; // in the menu
};
constexpr KindName kKinds[] = {
    {RecentKind::ElementSet, "elements", "element set"},
    {RecentKind::Spectrum, "spectrum", "measured spectrum"},
    {RecentKind::PeakList, "peaks", "peak list annotated"},
    {RecentKind::SpectraFile, "spectra", "spectra"},
    {RecentKind::Msms, "msms", "MS/MS spectrum"},
};

const KindName* kindOf(RecentKind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

// "spectrum\t/data/scan.txt": a tab never stands in a path a dialog gives.
void save(const std::vector<RecentFile>& files) {
    std::vector<std::string> entries;
    for (const RecentFile& f : files)
        if (const KindName* k = kindOf(f.kind)) entries.push_back(std::string(k->key) + "\t" + f.path);
    SetSettingList(kKey, entries);
}

std::string absolute(const std::string& path) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}

// A file name as a menu label shows it: "__" would make the next letter an Alt key.
std::string shownName(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    for (std::size_t at = 0; (at = name.find("__", at)) != std::string::npos; at += 2) name.replace(at, 2, "_ ");
    return name;
}

}  // namespace

const std::vector<int>& RecentMenuItems() {
    static const std::vector<int> items{ids::MENUBAR::RECENT1, ids::MENUBAR::RECENT2, ids::MENUBAR::RECENT3,
                                        ids::MENUBAR::RECENT4, ids::MENUBAR::RECENT5, ids::MENUBAR::RECENT6};
    return items;
}

std::vector<RecentFile> RecentFiles() {
    std::vector<RecentFile> files;
    for (const std::string& entry : GetSettingList(kKey)) {
        const std::size_t tab = entry.find('\t');
        if (tab == std::string::npos || tab + 1 >= entry.size()) continue;
        const std::string_view key(entry.data(), tab);
        for (const KindName& k : kKinds)
            if (k.key == key && files.size() < kRecentFiles) files.push_back({k.kind, entry.substr(tab + 1)});
    }
    return files;
}

void RememberRecentFile(RecentKind kind, const std::string& path) {
    // The file is open by now: a list left as it was, for want of memory, must
    // not make the command that opened it say it failed.
    try {
        const std::string full = absolute(path);
        std::vector<RecentFile> files = RecentFiles();
        std::erase_if(files, [&full](const RecentFile& f) { return f.path == full; });
        files.insert(files.begin(), {kind, full});
        if (files.size() > kRecentFiles) files.resize(kRecentFiles);
        save(files);
        ShowRecentFiles();
    } catch (const std::bad_alloc&) {
    }
}

void ForgetRecentFile(const std::string& path) {
    std::vector<RecentFile> files = RecentFiles();
    std::erase_if(files, [&path](const RecentFile& f) { return f.path == path; });
    save(files);
    ShowRecentFiles();
}

void ShowRecentFiles() {
    const int bar = registry::MainMenuBar();
    if (bar <= 0) return;
    const std::vector<RecentFile> files = RecentFiles();
    const std::vector<int>& items = RecentMenuItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool shown = i < files.size();
        if (shown) {
            const KindName* k = kindOf(files[i].kind);
            SetMenuBarAttribute(bar, items[i], ATTR_ITEM_NAME,
                                "__" + std::to_string(i + 1) + " " + shownName(files[i].path) + " (" +
                                    std::string(k ? k->words : "") + ")");
        }
        SetMenuBarAttribute(bar, items[i], ATTR_VISIBLE, shown ? 1 : 0);
    }
}
