#include "gui/app/results/measured_peaks_menu.h"

#include <filesystem>
#include <memory>
#include <new>

#include "fileio/atomic_write.h"
#include "chemistry/loaded_peaks.h"
#include "gui/app/shell/panel_registry.h"
#include "gui/app/shell/recent_files.h"
#include "gui/toolkit/toolkit.h"
#include "gui/ui/morvex_ids.h"
#include "refusal/refusal.h"

namespace {

void showSpectrumName(const std::string& text) {
    const int panel = registry::MainPanel();
    SetCtrlVal(panel, ids::PANEL::SPECTRUM, text);
    SetCtrlAttribute(panel, ids::PANEL::SPECTRUM, ATTR_VISIBLE, text.empty() ? 0 : 1);
}

// What the main panel says of the loaded spectrum; "" when none is loaded.
std::string spectrumText(const LoadedSpectrum& loaded) {
    if (!loaded.spectrum) return {};
    const std::size_t peaks = loaded.spectrum->peaks.size();
    const std::string which = loaded.spectrumName.empty() ? "" : ", spectrum " + loaded.spectrumName;
    return "Measured spectrum: " + loaded.fileName + which + " (" + std::to_string(peaks) +
           (peaks == 1 ? " peak" : " peaks") + "); hits are scored against it.";
}

void loadSpectrumAt(const std::string& path) {
    // Opening a FIFO would wait for a writer for ever, with the window frozen.
    if (const std::string problem = fileio::RegularFileProblem(path); !problem.empty()) {
        MessagePopup("Error", "The measured spectrum could not be loaded: " + problem);
        return;
    }
    try {
        LoadedSpectrum loaded;
        loaded.spectrum = std::make_shared<const results::MeasuredSpectrum>(results::ReadSpectrumFile(path));
        loaded.fileName = std::filesystem::path(path).filename().string();
        // Shown first: taking the spectrum on cannot fail, so the panel and the
        // searches never disagree on which one is loaded.
        showSpectrumName(spectrumText(loaded));
        SetLoadedSpectrum(std::move(loaded));
        RememberRecentFile(RecentKind::Spectrum, path);
    } catch (const refusal::Refusal& refused) {
        // The spectrum loaded before, if any, stays.
        MessagePopup("Error", "The measured spectrum could not be loaded: " + refused.what);
    }
}

void loadSpectrum() {
    const std::string path = ChooseFileToLoad("Load Measured Spectrum (m/z intensity lines)", "*.txt");
    if (!path.empty()) loadSpectrumAt(path);
}

void sayOutOfMemory() {
    // The spectrum is replaced only once read whole; the panel names the one loaded.
    showSpectrumName(spectrumText(CurrentLoadedSpectrum()));
    MessagePopup("Error", "The measured spectrum could not be loaded: there is not enough memory to read it.");
}

}  // namespace

void LoadSpectrumFile(const std::string& path) {
    try {
        loadSpectrumAt(path);
    } catch (const std::bad_alloc&) {
        sayOutOfMemory();
    }
}

void UseMeasuredSpectrum(LoadedSpectrum loaded) {
    showSpectrumName(spectrumText(loaded));
    SetLoadedSpectrum(std::move(loaded));
}

void LoadSpectrum_callback(int, int, void*, int) {
    try {
        loadSpectrum();
    } catch (const std::bad_alloc&) {
        sayOutOfMemory();
    }
}

void UnloadSpectrum_callback(int, int, void*, int) {
    ClearLoadedSpectrum();
    showSpectrumName("");
}

void AddSpectrumCallbacks(CallbackTable& table) {
    table.menus["LoadSpectrum_callback"] = LoadSpectrum_callback;
    table.menus["UnloadSpectrum_callback"] = UnloadSpectrum_callback;
}
