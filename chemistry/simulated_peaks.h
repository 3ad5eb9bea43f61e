// Measured spectra made from known formulas: the theoretical pattern as an
// instrument of a given resolution would show it, with seeded noise on m/z and
// intensity and the weakest peaks lost below a detection limit. The score's tests,
// benchmark and ranking evaluation measure against these.
#pragma once

#include <cstdint>
#include <span>

#include "chemistry/composition.h"
#include "chemistry/isotope_score.h"
#include "chemistry/measured_peaks.h"

namespace results {

struct SpectrumSimulation {
    MzTolerance resolution;           // peaks closer than this merge into one
    double mzNoisePpm = 1.0;          // standard deviation of every peak's m/z
    double intensityNoise = 0.03;     // standard deviation, relative to each peak's height
    double detectionLimit = 0.002;    // peaks below this fraction of the highest are not seen
    double baseIntensity = 1.0e6;     // the highest peak's height before noise
    std::uint64_t seed = 1;
};

// The ion's spectrum at the signed charge; throws refusal::Refusal as
// IsotopePattern does.
MeasuredSpectrum SimulateSpectrum(std::span<const CompositionRow> ion, int charge,
                                  const SpectrumSimulation& simulation);

}  // namespace results
