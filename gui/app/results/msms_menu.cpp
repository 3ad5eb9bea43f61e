#include "gui/app/results/msms_menu.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "chemistry/loaded_peaks.h"
#include "fileio/atomic_write.h"
#include "fileio/problem.h"
#include "gui/app/shell/panel_registry.h"
#include "gui/toolkit/toolkit.h"
#include "gui/ui/morvex_ids.h"
#include "spectra/spectrum_choice.h"

namespace {

constexpr const char* kCouldNotLoad = "The MS/MS spectrum could not be loaded: ";

void showMsmsName(const std::string& text) {
    const int panel = registry::MainPanel();
    SetCtrlVal(panel, ids::PANEL::MSMS, text);
    SetCtrlAttribute(panel, ids::PANEL::MSMS, ATTR_VISIBLE, text.empty() ? 0 : 1);
}

// What the main panel says of the loaded MS/MS spectrum, short enough to stand
// between the periodic table's blocks; "" when none is loaded.
std::string msmsText(const LoadedSpectrum& loaded) {
    if (!loaded.spectrum) return {};
    const std::size_t peaks = loaded.spectrum->peaks.size();
    const std::string which = loaded.spectrumName.empty() ? "" : ", spectrum " + loaded.spectrumName;
    return "MS/MS spectrum: " + loaded.fileName + which + " (" + std::to_string(peaks) +
           (peaks == 1 ? " peak" : " peaks") + ")";
}

// The spectrum a list opens on: the one whose precursor lies nearest the mass
// typed on the main panel, which is most often the one wanted; else the first.
int nearestToMass(const std::vector<spectra::SpectrumSummary>& spectra) {
    double mass = 0.0;
    GetCtrlVal(registry::MainPanel(), ids::PANEL::MASS, &mass);
    int best = 0;
    double bestDistance = INFINITY;
    for (std::size_t i = 0; i < spectra.size(); ++i) {
        if (!spectra[i].precursorMz) continue;
        const double distance = std::fabs(*spectra[i].precursorMz - mass);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

struct Chosen {
    spectra::SpectrumSummary summary;
    std::size_t place = 0;  // its place among them, from 0
    std::size_t of = 1;     // how many MS/MS spectra the file holds
};

// Which MS/MS spectrum of the file to load: its only one, or the one the user
// picks from the list; nullopt when there is none (said) or the user cancels.
std::optional<Chosen> chooseSpectrum(const std::string& path, const std::string& name) {
    const spectra::SpectrumListing listing = spectra::ListSpectra(path, 2);
    if (listing.spectra.empty()) {
        // A plain-text file's refused line is told as it is.
        MessagePopup("Error", kCouldNotLoad + (listing.firstSkipped ? listing.firstSkipped->what
                                                                     : path + " holds no MS/MS spectrum."));
        return std::nullopt;
    }
    if (listing.spectra.size() == 1) return Chosen{listing.spectra.front()};
    ListChoiceRequest request;
    request.title = "Load MS/MS Spectrum";
    request.label = name + " holds " + std::to_string(listing.spectra.size()) +
                    " MS/MS spectra. Choose the one whose precursor you search for:";
    for (const spectra::SpectrumSummary& s : listing.spectra) request.items.push_back(spectra::SpectrumSummaryText(s));
    int chosen = nearestToMass(listing.spectra);
    if (ListChoicePopup(request, &chosen) != 1) return std::nullopt;
    const auto place = static_cast<std::size_t>(chosen);
    return Chosen{listing.spectra[place], place, listing.spectra.size()};
}

void loadMsmsAt(const std::string& path) {
    // Opening a FIFO would wait for a writer for ever, with the window frozen.
    if (const std::string problem = fileio::RegularFileProblem(path); !problem.empty()) {
        MessagePopup("Error", kCouldNotLoad + problem);
        return;
    }
    const std::string name = std::filesystem::path(path).filename().string();
    try {
        const std::optional<Chosen> chosen = chooseSpectrum(path, name);
        if (!chosen) return;  // the spectrum loaded before, if any, stays
        spectra::SpectrumChoice choice;
        choice.msLevel = 2;
        choice.index = chosen->summary.index;
        LoadedSpectrum loaded;
        loaded.spectrum = std::make_shared<const results::MeasuredSpectrum>(results::ReadSpectrumFile(path, choice));
        loaded.fileName = name;
        if (chosen->of > 1)
            loaded.spectrumName = std::to_string(chosen->place + 1) + " of " + std::to_string(chosen->of);
        showMsmsName(msmsText(loaded));
        SetLoadedMsms(std::move(loaded));
    } catch (const fileio::Problem& problem) {
        MessagePopup("Error", kCouldNotLoad + problem.what);
    }
}

void loadMsms() {
    const std::string path = ChooseFileToLoad("Load MS/MS Spectrum", "Spectra (*.mgf *.msp *.mzML *.mzXML *.txt)");
    if (!path.empty()) loadMsmsAt(path);
}

void sayOutOfMemory() {
    // The spectrum is replaced only once read whole; the panel names the one loaded.
    showMsmsName(msmsText(CurrentLoadedMsms()));
    MessagePopup("Error", std::string(kCouldNotLoad) + "there is not enough memory to read it.");
}

}  // namespace

void LoadMsmsFile(const std::string& path) {
    try {
        loadMsmsAt(path);
    } catch (const std::bad_alloc&) {
        sayOutOfMemory();
    }
}

void UseMsmsSpectrum(LoadedSpectrum loaded) {
    showMsmsName(msmsText(loaded));
    SetLoadedMsms(std::move(loaded));
}

void LoadMsms_callback(int, int, void*, int) {
    try {
        loadMsms();
    } catch (const std::bad_alloc&) {
        sayOutOfMemory();
    }
}

void UnloadMsms_callback(int, int, void*, int) {
    ClearLoadedMsms();
    showMsmsName("");
}

void AddMsmsCallbacks(CallbackTable& table) {
    table.menus["LoadMsms_callback"] = LoadMsms_callback;
    table.menus["UnloadMsms_callback"] = UnloadMsms_callback;
}
