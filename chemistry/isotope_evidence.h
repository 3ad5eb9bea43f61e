// The evidence a measured isotope pattern gives about a candidate ion, as a
// log-likelihood the ranking adds to the other evidence, and as a goodness of fit
// a chemist reads (Isotope Score).
//
// The measured side is the ion's own window of the spectrum, m/z -0.5 to +6.5
// steps (1/|z|) around its monoisotopic peak, and its detection limit is the
// weakest peak of that window: a record or an export that lists only some peaks
// says nothing about the heights it left out elsewhere. Both patterns are merged
// at the instrument's peak width, the candidate's isotope peaks are looked for
// where the measured monoisotopic peak's own shift puts them, and every piece of
// the comparison is weighed with the instrument's spreads:
//   - a measured isotope peak: how much better the candidate's peak explains its
//     place and height than a stray peak (another ion, noise) would;
//   - a predicted peak with no measured one: the chance that it fell below the
//     detection limit, or was not listed at all.
// Each term is bounded, so the score moves smoothly with the data and is never
// exactly 0 for a pattern that was measured.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "chemistry/instrument_model.h"
#include "chemistry/composition.h"
#include "chemistry/isotope_score.h"
#include "chemistry/measured_peaks.h"
#include "chemistry/resolved_pattern.h"

namespace chemistry {

// How the spectrum was measured. The instrument's spreads by default; the m/z
// tolerance, when given, is the pairing window (its third the m/z spread) and,
// unless a resolving power is given too, the width at which peaks merge, as the
// tolerance has always meant.
struct PatternSettings {
    InstrumentModel instrument;
    std::optional<results::MzTolerance> mzTolerance;
    bool resolutionGiven = false;  // the instrument's resolving power holds even beside a tolerance

    double mergeWidthAt(double mz) const;
    // The spread of an isotope peak's m/z, and how far from its place it is looked for.
    double mzSpreadAt(double mz) const;
    double pairingWidthAt(double mz) const;
};

// The measured side: the ion's window, merged, relative to its monoisotopic peak.
struct IonWindow {
    bool found = false;       // a peak lies at the ion's m/z
    double monoMz = 0.0;      // the measured monoisotopic peak's m/z
    int charge = 0;
    double step = 1.0;        // u between isotope steps: 1/|z|
    double detectionLimit = 1.0;  // the window's weakest peak over the monoisotopic one
    // The merged peaks above the monoisotopic one's nominal mass, ascending,
    // heights relative to the monoisotopic peak.
    std::vector<results::PatternPeak> isotopePeaks;
};

IonWindow IonWindowAt(const results::MeasuredSpectrum& spectrum, double mz, int charge,
                      const PatternSettings& settings);

struct PatternEvidence {
    double logLikelihood = 0.0;  // ln of the likelihood ratio; 0 when nothing was measured
    double isotopeScore = 0.0;   // goodness of fit, above 0 up to 1; 0 when nothing was measured
    int matchedPeaks = 0;        // predicted peaks with a measured partner, the monoisotopic one too
};

// What weighing every candidate against one window shares: the mixture's
// constants and, for each measured isotope peak, its m/z spread and the part of
// its odds that no candidate changes.
struct WindowWeights {
    double stray = 0.5;
    double listedLog = 0.0;   // ln(1 - dropout)
    double dropoutLog = 0.0;  // ln dropout
    std::vector<double> mzSpread;
    std::vector<double> measuredPart;
};
WindowWeights WindowWeightsOf(const IonWindow& window, const PatternSettings& settings);

// A candidate's predicted pattern (ascending m/z, any height scale, from
// IsotopePatternPoints) weighed against the window. monoMz is the candidate ion's
// monoisotopic m/z.
PatternEvidence WeighPattern(std::span<const results::PatternPeak> predicted, double monoMz, const IonWindow& window,
                             const PatternSettings& settings);

// Weighs many candidates for one measured mass: the window is cut out once, and
// each candidate's pattern is computed only as deep as the window's detection
// limit needs, only as far as the window reaches and only as finely as the
// instrument's peak width shows it (ResolvedPatternMaker; the full fine structure
// where that does not serve). One scorer serves one thread.
class PatternEvidenceScorer {
public:
    PatternEvidenceScorer(const results::MeasuredSpectrum& spectrum, double measuredMz, int charge,
                          PatternSettings settings);
    // A composition without a pattern (a negative count) has no evidence.
    PatternEvidence score(std::span<const results::CompositionRow> ion) const;
    const IonWindow& window() const { return window_; }

private:
    PatternSettings settings_;
    IonWindow window_;
    WindowWeights weights_;
    double threshold_;
    mutable ResolvedPatternMaker maker_;  // its per-element distributions, kept between candidates
    mutable std::vector<results::PatternPeak> peaks_;  // of the most abundant isotopologue, below which none matters
};

}  // namespace chemistry
