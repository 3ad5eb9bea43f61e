// File > Load MS/MS Spectrum and File > Unload MS/MS Spectrum on the main panel:
// the fragment spectrum of the measured precursor, from which every following
// search builds each hit's fragmentation tree, named on the main panel while it
// is loaded. A file of several MS/MS spectra (an MGF, an mzML run) asks which one.
#pragma once

#include <string>

#include "chemistry/loaded_peaks.h"

struct CallbackTable;

// Loads the MS/MS spectrum in `path` as the menu would once the file is chosen.
void LoadMsmsFile(const std::string& path);
// Takes `loaded` as the run's MS/MS spectrum (one chosen out of a file of many,
// File > Open Spectra) and names it on the main panel.
void UseMsmsSpectrum(LoadedSpectrum loaded);

void LoadMsms_callback(int menuBar, int menuItem, void* callbackData, int panel);
void UnloadMsms_callback(int menuBar, int menuItem, void* callbackData, int panel);

void AddMsmsCallbacks(CallbackTable& table);
