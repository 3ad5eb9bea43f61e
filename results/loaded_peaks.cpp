#include "results/loaded_peaks.h"

#include <utility>

namespace {
LoadedSpectrum current;
}  // namespace

const LoadedSpectrum& loadedSpectrum() { return current; }
void setLoadedSpectrum(LoadedSpectrum loaded) { current = std::move(loaded); }
void clearLoadedSpectrum() { current = {}; }
