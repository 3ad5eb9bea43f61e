#include "gui/app/results/loaded_peaks_menu.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "fileio/atomic_write.h"
#include "gui/app/shell/panel_registry.h"
#include "gui/toolkit/toolkit.h"
#include "gui/ui/morvex_ids.h"
#include "refusal/refusal.h"
#include "spectra/spectrum_choice.h"

namespace {

std::string couldNotLoad(const SpectrumSlot& slot) { return std::string("The ") + slot.noun + " could not be loaded: "; }

// What the main panel says of the loaded spectrum; "" when none is loaded.
std::string lineOf(const SpectrumSlot& slot, const LoadedSpectrum& loaded) {
    if (!loaded.spectrum) return {};
    std::string noun = slot.noun;
    noun[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(noun[0])));
    const std::size_t peaks = loaded.spectrum->peaks.size();
    const std::string which = loaded.spectrumName.empty() ? "" : ", spectrum " + loaded.spectrumName;
    return noun + ": " + loaded.fileName + which + " (" + std::to_string(peaks) + (peaks == 1 ? " peak" : " peaks") +
           ")" + slot.lineEnd;
}

void showLine(const SpectrumSlot& slot, const std::string& text) {
    const int panel = registry::MainPanel();
    SetCtrlVal(panel, slot.control, text);
    SetCtrlAttribute(panel, slot.control, ATTR_VISIBLE, text.empty() ? 0 : 1);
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
    std::size_t of = 1;     // how many spectra of the level the file holds
};

// Which spectrum of the file to load: its only one of the level, or the one the
// user picks from the list; nullopt when there is none (said) or the user cancels.
std::optional<Chosen> chooseSpectrum(const SpectrumSlot& slot, const std::string& path, const std::string& name) {
    const spectra::SpectrumListing listing = spectra::ListSpectra(path, slot.msLevel);
    if (listing.spectra.empty()) {
        // A plain-text file's refused line is told as it is.
        MessagePopup("Error", couldNotLoad(slot) + (listing.firstSkipped ? listing.firstSkipped->what
                                                                        : path + " holds no " + slot.levelName +
                                                                              " spectrum."));
        return std::nullopt;
    }
    if (listing.spectra.size() == 1) return Chosen{listing.spectra.front()};
    ListChoiceRequest request;
    request.title = slot.dialogTitle;
    request.label = name + " holds " + std::to_string(listing.spectra.size()) + " " + slot.levelName +
                    " spectra. " + slot.choosePrompt;
    for (const spectra::SpectrumSummary& s : listing.spectra) request.items.push_back(spectra::SpectrumSummaryText(s));
    int chosen = nearestToMass(listing.spectra);
    if (ListChoicePopup(request, &chosen) != 1) return std::nullopt;
    const auto place = static_cast<std::size_t>(chosen);
    return Chosen{listing.spectra[place], place, listing.spectra.size()};
}

void loadAt(const SpectrumSlot& slot, const std::string& path) {
    // Opening a FIFO would wait for a writer for ever, with the window frozen.
    if (const std::string problem = fileio::RegularFileProblem(path); !problem.empty()) {
        MessagePopup("Error", couldNotLoad(slot) + problem);
        return;
    }
    const std::string name = std::filesystem::path(path).filename().string();
    try {
        const std::optional<Chosen> chosen = chooseSpectrum(slot, path, name);
        if (!chosen) return;  // the spectrum loaded before, if any, stays
        spectra::SpectrumChoice choice;
        choice.msLevel = slot.msLevel;
        choice.index = chosen->summary.index;
        LoadedSpectrum loaded;
        loaded.spectrum = std::make_shared<const results::MeasuredSpectrum>(results::ReadSpectrumFile(path, choice));
        loaded.fileName = name;
        if (chosen->of > 1)
            loaded.spectrumName = std::to_string(chosen->place + 1) + " of " + std::to_string(chosen->of);
        UseSpectrumIn(slot, std::move(loaded));
        RememberRecentFile(slot.recent, path);
    } catch (const refusal::Refusal& refused) {
        MessagePopup("Error", couldNotLoad(slot) + refused.what);
    }
}

}  // namespace

void LoadSpectrumInto(const SpectrumSlot& slot, const std::string& path) {
    try {
        loadAt(slot, path);
    } catch (const std::bad_alloc&) {
        // The spectrum is replaced only once read whole; the panel names the one loaded.
        showLine(slot, lineOf(slot, slot.current()));
        MessagePopup("Error", couldNotLoad(slot) + "there is not enough memory to read it.");
    }
}

void ChooseSpectrumFor(const SpectrumSlot& slot) {
    const std::string path = ChooseFileToLoad(slot.dialogTitle, slot.fileFilter);
    if (!path.empty()) LoadSpectrumInto(slot, path);
}

void UseSpectrumIn(const SpectrumSlot& slot, LoadedSpectrum loaded) {
    // Shown first: taking the spectrum on cannot fail, so the panel and the
    // searches never disagree on which one is loaded.
    showLine(slot, lineOf(slot, loaded));
    slot.set(std::move(loaded));
}

void UnloadSpectrumFrom(const SpectrumSlot& slot) {
    slot.clear();
    showLine(slot, "");
}
