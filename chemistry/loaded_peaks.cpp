#include "chemistry/loaded_peaks.h"

#include <utility>

namespace {
LoadedSpectrum current;
LoadedSpectrum currentMsms;
}  // namespace

const LoadedSpectrum& CurrentLoadedSpectrum() { return current; }
void SetLoadedSpectrum(LoadedSpectrum loaded) { current = std::move(loaded); }
void ClearLoadedSpectrum() { current = {}; }

const LoadedSpectrum& CurrentLoadedMsms() { return currentMsms; }
void SetLoadedMsms(LoadedSpectrum loaded) { currentMsms = std::move(loaded); }
void ClearLoadedMsms() { currentMsms = {}; }
