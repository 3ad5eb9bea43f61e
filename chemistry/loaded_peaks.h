// The spectra the user has loaded for the run: the measured spectrum (File > Load
// Measured Spectrum), which every search scores its hits' isotope patterns
// against, and the MS/MS spectrum (File > Load MS/MS Spectrum), whose fragments
// every search explains by each hit's fragmentation tree; each until unloaded.
// Program-wide state, as the panel handles are; plain C++.
#pragma once

#include <memory>
#include <string>

#include "chemistry/measured_peaks.h"

struct LoadedSpectrum {
    std::shared_ptr<const results::MeasuredSpectrum> spectrum;  // null: none loaded
    std::string fileName;                                       // the file's name, for the panel
    std::string spectrumName;  // which of the file's spectra, for a file of several ("" for its only one)
};

// The spectrum of the run, or an empty one.
const LoadedSpectrum& CurrentLoadedSpectrum();
void SetLoadedSpectrum(LoadedSpectrum loaded);
void ClearLoadedSpectrum();

// The MS/MS spectrum of the run, or an empty one.
const LoadedSpectrum& CurrentLoadedMsms();
void SetLoadedMsms(LoadedSpectrum loaded);
void ClearLoadedMsms();
