#include "gui/app/results/msms_menu.h"

#include "gui/app/results/loaded_peaks_menu.h"
#include "gui/toolkit/toolkit.h"
#include "gui/ui/morvex_ids.h"

namespace {

// The main panel's line is short enough to stand between the periodic table's blocks.
const SpectrumSlot kMsms{"Load MS/MS Spectrum",
                         "Spectra (*.mgf *.msp *.mzML *.mzXML *.txt)",
                         "MS/MS spectrum",
                         "MS/MS",
                         "Choose the one whose precursor you search for:",
                         2,
                         ids::PANEL::MSMS,
                         "",
                         CurrentLoadedMsms,
                         SetLoadedMsms,
                         ClearLoadedMsms,
                         RecentKind::Msms};

}  // namespace

void LoadMsmsFile(const std::string& path) { LoadSpectrumInto(kMsms, path); }

void UseMsmsSpectrum(LoadedSpectrum loaded) { UseSpectrumIn(kMsms, std::move(loaded)); }

void LoadMsms_callback(int, int, void*, int) { ChooseSpectrumFor(kMsms); }

void UnloadMsms_callback(int, int, void*, int) { UnloadSpectrumFrom(kMsms); }

void AddMsmsCallbacks(CallbackTable& table) {
    table.menus["LoadMsms_callback"] = LoadMsms_callback;
    table.menus["UnloadMsms_callback"] = UnloadMsms_callback;
}
