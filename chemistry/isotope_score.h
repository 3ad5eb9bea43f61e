// How well a measured isotope pattern supports a candidate formula: the ion's
// theoretical pattern (IsoSpec++, fine structure merged where the instrument
// cannot resolve it) against the measured envelope of the ion in a spectrum.
// Plain values in and out; the search pipeline, morvex-cli and the GUI share it.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "chemistry/composition.h"
#include "chemistry/measured_peaks.h"

namespace results {

// How close two m/z values lie when the instrument shows them as one peak, and
// how far a measured peak may lie from the one predicted for it: the larger of a
// relative and an absolute width. The default suits high-resolution instruments.
struct MzTolerance {
    double ppm = 5.0;
    double da = 0.001;
    double at(double mz) const;
};

// "5ppm" (or "5 ppm") for a relative tolerance, "0.002" for one in u (Da); the
// other part is then 0. nullopt for anything else, a negative or a zero width.
std::optional<MzTolerance> ParseMzTolerance(std::string_view text);

// A peak of a pattern: m/z and intensity relative to the pattern's highest peak.
struct PatternPeak {
    double mz;
    double intensity;
};

// Peaks (ascending m/z) closer than the tolerance to the peak they join merged into
// one, at the intensity-weighted m/z, with the summed intensity: what an
// instrument of that resolution shows.
std::vector<PatternPeak> MergeUnresolved(std::span<const PatternPeak> peaks, const MzTolerance& tolerance);

// The ion's isotope pattern at the signed charge (m/z spacing 1.00336/|z| for 13C),
// merged at the tolerance, highest peak 1. Throws refusal::Refusal as
// IsotopePattern does.
std::vector<PatternPeak> TheoreticalPattern(std::span<const CompositionRow> ion, int charge,
                                            const MzTolerance& tolerance);

// The measured envelope of an ion, and the weakest peak the spectrum shows relative
// to the envelope's highest: below it, a predicted peak is expected to be missing.
struct MeasuredEnvelope {
    std::vector<PatternPeak> peaks;  // ascending m/z, highest peak 1; empty: no peak at the ion's m/z
    double detectionLimit = 0.0;
};

// The envelope of the ion whose monoisotopic peak is at mz: the peaks of the
// spectrum within the tolerance of mz, then those of each following isotope step
// (1/|z| apart; 1 for a neutral mass) until a step has no peak, merged at the
// tolerance. Peaks of intensity 0 count as absent.
MeasuredEnvelope MeasuredEnvelopeAt(const MeasuredSpectrum& spectrum, double mz, int charge,
                                  const MzTolerance& tolerance);

// The spreads the score assumes for the deviations it weighs.
struct ScoreModel {
    double mzSpreadPerTolerance = 1.0 / 3.0;  // the m/z tolerance taken as three standard deviations
    double relativeIntensitySpread = 0.08;    // of a peak's own height
    double intensityNoise = 0.005;            // of the highest peak: the noise on every height
};

struct IsotopeScore {
    double score = 0.0;    // 0 to 1; 1 for a measured pattern equal to the theoretical one
    int matchedPeaks = 0;  // theoretical peaks paired with a measured peak
};

// The agreement of the two patterns (both as the functions above give them).
IsotopeScore ScorePattern(std::span<const PatternPeak> theoretical, const MeasuredEnvelope& measured,
                          const MzTolerance& tolerance, const ScoreModel& model = {});

// Scores many candidates for one measured mass: the envelope is cut out once.
class IsotopeScorer {
public:
    IsotopeScorer(const MeasuredSpectrum& spectrum, double measuredMz, int charge, const MzTolerance& tolerance);
    // The candidate's ion composition; a composition without an isotope pattern
    // (a negative count) scores 0.
    IsotopeScore score(std::span<const CompositionRow> ion) const;
    const MeasuredEnvelope& envelope() const { return envelope_; }

private:
    MeasuredEnvelope envelope_;
    int charge_;
    MzTolerance tolerance_;
};

}  // namespace results
