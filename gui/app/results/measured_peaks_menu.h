// File > Load Measured Spectrum and File > Unload Measured Spectrum on the main
// panel: the spectrum every following search scores its hits against, named on
// the main panel while it is loaded.
#pragma once

struct CallbackTable;

#include <string>

#include "chemistry/loaded_peaks.h"

// Loads the spectrum in `path` as the menu would once the file is chosen.
void LoadSpectrumFile(const std::string& path);
// Takes `loaded` as the run's measured spectrum (one chosen out of a file of
// many, File > Open Spectra) and names it on the main panel.
void UseMeasuredSpectrum(LoadedSpectrum loaded);

void LoadSpectrum_callback(int menuBar, int menuItem, void* callbackData, int panel);
void UnloadSpectrum_callback(int menuBar, int menuItem, void* callbackData, int panel);

void AddSpectrumCallbacks(CallbackTable& table);
