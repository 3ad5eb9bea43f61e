#include "gui/app/results/measured_peaks_menu.h"

#include "gui/app/results/loaded_peaks_menu.h"
#include "gui/toolkit/toolkit.h"
#include "gui/ui/morvex_ids.h"

namespace {

const SpectrumSlot kMeasured{"Load Measured Spectrum (m/z intensity lines)",
                             "*.txt",
                             "measured spectrum",
                             "MS1",
                             "Choose the survey scan to score the hits against:",
                             1,
                             ids::PANEL::SPECTRUM,
                             "; hits are scored against it.",
                             CurrentLoadedSpectrum,
                             SetLoadedSpectrum,
                             ClearLoadedSpectrum,
                             RecentKind::Spectrum};

}  // namespace

void LoadSpectrumFile(const std::string& path) { LoadSpectrumInto(kMeasured, path); }

void UseMeasuredSpectrum(LoadedSpectrum loaded) { UseSpectrumIn(kMeasured, std::move(loaded)); }

void LoadSpectrum_callback(int, int, void*, int) { ChooseSpectrumFor(kMeasured); }

void UnloadSpectrum_callback(int, int, void*, int) { UnloadSpectrumFrom(kMeasured); }

void AddSpectrumCallbacks(CallbackTable& table) {
    table.menus["LoadSpectrum_callback"] = LoadSpectrum_callback;
    table.menus["UnloadSpectrum_callback"] = UnloadSpectrum_callback;
}
