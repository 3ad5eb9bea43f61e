#include "chemistry/isotope_evidence.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "chemistry/isotope_pattern.h"

namespace chemistry {

namespace {

using results::PatternPeak;

// The window around the monoisotopic peak, in isotope steps.
constexpr double kWindowBelow = 0.5;
constexpr double kWindowAbove = 6.5;
// The monoisotopic peak is looked for this many m/z spreads around the ion's m/z.
constexpr double kPairingSpreads = 4.0;
// The tolerance, as always, taken as three standard deviations of the m/z.
constexpr double kSpreadsPerTolerance = 3.0;
// Peaks below this share of the window's detection limit cannot move a score.
constexpr double kDepthBelowLimit = 0.1;
// Never cut deeper than this, so that the monoisotopic peak of an ion with a few
// bromines (below its M+2 and M+4) stays in the pattern.
constexpr double kDeepestThreshold = 0.05;

constexpr double kLogRootTwoPi = 0.91893853320467274178;

double normalLogDensity(double d, double sd) { return -0.5 * (d / sd) * (d / sd) - std::log(sd) - kLogRootTwoPi; }

// ln P(X <= x) for a standard normal X, without underflow far in the tail.
double logNormalCdf(double x) {
    if (x > -30.0) return std::log(0.5 * std::erfc(-x / std::sqrt(2.0)));
    return -0.5 * x * x - std::log(-x) - kLogRootTwoPi;  // the tail's leading term
}

// ln(exp(a) + exp(b)).
double logAdd(double a, double b) {
    const double high = std::max(a, b);
    return high + std::log1p(std::exp(std::min(a, b) - high));
}

std::vector<PatternPeak> mergeAt(std::span<const PatternPeak> peaks, const PatternSettings& settings) {
    std::vector<PatternPeak> merged;
    double weighted = 0.0;
    double total = 0.0;
    for (const PatternPeak& p : peaks) {
        if (!merged.empty() && p.mz - merged.back().mz <= settings.mergeWidthAt(merged.back().mz)) {
            weighted += p.mz * p.intensity;
            total += p.intensity;
            if (total > 0.0) merged.back() = {weighted / total, total};
            continue;
        }
        weighted = p.mz * p.intensity;
        total = p.intensity;
        merged.push_back(p);
    }
    return merged;
}

// The index of the peak nearest mz.
std::size_t nearest(std::span<const PatternPeak> peaks, double mz) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < peaks.size(); ++i)
        if (std::fabs(peaks[i].mz - mz) < std::fabs(peaks[best].mz - mz)) best = i;
    return best;
}

}  // namespace

double PatternSettings::mergeWidthAt(double mz) const {
    if (mzTolerance && !resolutionGiven) return mzTolerance->at(mz);
    return instrument.peakWidthAt(mz);
}

double PatternSettings::mzSpreadAt(double mz) const {
    if (mzTolerance) return mzTolerance->at(mz) / kSpreadsPerTolerance;
    return std::hypot(instrument.isotopeMzPpm * 1e-6 * mz, instrument.isotopeMzFloor);
}

double PatternSettings::pairingWidthAt(double mz) const {
    if (mzTolerance) return mzTolerance->at(mz);
    return kPairingSpreads * mzSpreadAt(mz);
}

IonWindow IonWindowAt(const results::MeasuredSpectrum& spectrum, double mz, int charge,
                      const PatternSettings& settings) {
    IonWindow window;
    window.charge = charge;
    window.step = 1.0 / (charge == 0 ? 1 : std::abs(charge));
    const std::vector<results::MeasuredPeak>& all = spectrum.peaks;
    std::vector<PatternPeak> peaks;
    auto it = std::lower_bound(all.begin(), all.end(), mz - kWindowBelow * window.step,
                               [](const results::MeasuredPeak& p, double m) { return p.mz < m; });
    for (; it != all.end() && it->mz <= mz + kWindowAbove * window.step; ++it)
        if (it->intensity > 0.0) peaks.push_back({it->mz, it->intensity});
    if (peaks.empty()) return window;
    const std::size_t mono = nearest(peaks, mz);
    if (std::fabs(peaks[mono].mz - mz) > settings.pairingWidthAt(mz)) return window;
    double weakest = std::numeric_limits<double>::infinity();
    for (const PatternPeak& p : peaks) weakest = std::min(weakest, p.intensity);

    // Merged as the instrument shows them; the monoisotopic peak is then the
    // merged one nearest the ion's m/z.
    const std::vector<PatternPeak> merged = mergeAt(peaks, settings);
    const PatternPeak& monoPeak = merged[nearest(merged, mz)];
    window.found = true;
    window.monoMz = monoPeak.mz;
    window.detectionLimit = std::min(1.0, weakest / monoPeak.intensity);
    // Beside the monoisotopic peak (an Orbitrap's side lobes, a neighbour at the
    // same nominal mass) nothing a candidate predicts can explain a peak.
    for (const PatternPeak& p : merged)
        if (p.mz > window.monoMz + kWindowBelow * window.step)
            window.isotopePeaks.push_back({p.mz, p.intensity / monoPeak.intensity});
    return window;
}

// Each measured isotope peak j is weighed as a mixture: with the share 1 - e of
// the window's peaks that are the ion's own, a normal spread of its m/z about the
// place of the candidate's peak that explains it best and of its height about
// that peak's height; with the share e, a stray peak, equally likely anywhere in
// the window and at any height on a log scale down to the detection limit. Its
// term is the ln of that mixture over the stray alone, so a peak the candidate
// does not explain adds 0 whichever candidates a mass has. A predicted peak adds
// ln((1 - d) P(height below the limit) + d), d the chance that a peak above the
// limit is not listed, for the part of it that no measured peak explains (the
// mixture's weight of its best measured peak). Nothing is cut at a window's
// edge, so the evidence moves smoothly with every m/z and height. The fit shown
// as Isotope Score is the geometric mean, over the same terms, of a probability
// each: for a measured peak the chance of deviations at least as large in m/z
// and in height (as the isotope likelihood of Böcker et al. 2009, SIRIUS,
// weighs each peak), times the mixture's weight of the candidate's peak, or else
// the share of stray peaks; for a predicted peak the chance above. So it is 1 for a perfect match, lower with
// every deviation, and never below the stray and dropout shares.
PatternEvidence WeighPattern(std::span<const PatternPeak> predictedRaw, double monoMz, const IonWindow& window,
                             const PatternSettings& settings) {
    PatternEvidence evidence;
    if (!window.found || predictedRaw.empty()) return evidence;
    const InstrumentModel& model = settings.instrument;
    const double stray = std::clamp(model.strayFraction, 1e-6, 1.0 - 1e-6);
    const double dropout = std::clamp(model.dropout, 1e-6, 1.0 - 1e-6);
    const double ownOverStray = std::log((1.0 - stray) / stray);
    const double limit = window.detectionLimit;
    const double logWindow = std::log((kWindowBelow + kWindowAbove) * window.step);
    const double logHeights = std::log(std::max(1.0, std::log(1.0 / limit)));
    const auto heightSpread = [&](double p) { return std::hypot(model.intensityRelative * p, model.intensityFloor); };
    // ln of a stray peak's density at height m (per u, per unit of height).
    const auto strayLog = [&](double m) { return -logWindow - std::log(std::max(m, limit)) - logHeights; };

    // The candidate's pattern merged alike, relative to its monoisotopic peak,
    // moved by the calibration the measured monoisotopic peak shows.
    const std::vector<PatternPeak> predicted = mergeAt(predictedRaw, settings);
    const std::size_t monoIndex = nearest(predicted, monoMz);
    const PatternPeak mono = predicted[monoIndex];
    const double shift = window.monoMz / mono.mz;
    std::vector<PatternPeak> isotopes;
    for (std::size_t i = monoIndex + 1; i < predicted.size(); ++i) {
        if (predicted[i].mz > mono.mz + kWindowAbove * window.step) break;
        isotopes.push_back({predicted[i].mz * shift, model.intensityBias * predicted[i].intensity / mono.intensity});
    }

    const std::span<const PatternPeak> measured = window.isotopePeaks;
    // How much better predicted peak t explains measured peak m than a stray does (ln).
    const auto odds = [&](std::size_t m, std::size_t t) {
        const PatternPeak& peak = measured[m];
        return ownOverStray + normalLogDensity(peak.mz - isotopes[t].mz, settings.mzSpreadAt(peak.mz)) +
               normalLogDensity(peak.intensity - isotopes[t].intensity, heightSpread(isotopes[t].intensity)) -
               strayLog(peak.intensity);
    };
    // P(|X| >= |d|) for a normal X of standard deviation sd.
    const auto tail = [](double d, double sd) { return std::erfc(std::fabs(d) / (sd * std::sqrt(2.0))); };
    std::vector<double> explained(isotopes.size(), 0.0);  // each predicted peak's best mixture weight
    double logLikelihood = 0.0;
    double fit = 0.0;
    for (std::size_t m = 0; m < measured.size(); ++m) {
        double best = -std::numeric_limits<double>::infinity();
        std::size_t bestPeak = 0;
        for (std::size_t t = 0; t < isotopes.size(); ++t) {
            const double o = odds(m, t);
            if (o > best) {
                best = o;
                bestPeak = t;
            }
            explained[t] = std::max(explained[t], 1.0 / (1.0 + std::exp(-o)));
        }
        if (!std::isfinite(best)) {
            fit += std::log(stray);
            continue;
        }
        const PatternPeak& peak = measured[m];
        const PatternPeak& own = isotopes[bestPeak];
        const double weight = 1.0 / (1.0 + std::exp(-best));
        logLikelihood += std::log1p(std::exp(best));
        fit += std::log(stray + (1.0 - stray) * weight * tail(peak.mz - own.mz, settings.mzSpreadAt(peak.mz)) *
                                    tail(peak.intensity - own.intensity, heightSpread(own.intensity)));
    }
    int matched = 1;  // the monoisotopic peak
    for (std::size_t t = 0; t < isotopes.size(); ++t) {
        const double p = isotopes[t].intensity;
        const double missing = logAdd(std::log1p(-dropout) + logNormalCdf((limit - p) / heightSpread(p)), std::log(dropout));
        logLikelihood += (1.0 - explained[t]) * missing;
        fit += (1.0 - explained[t]) * missing;
        if (explained[t] >= 0.5) ++matched;
    }
    const std::size_t terms = measured.size() + isotopes.size();
    evidence.logLikelihood = logLikelihood;
    evidence.isotopeScore = terms == 0 ? 1.0 : std::exp(fit / static_cast<double>(terms));
    evidence.matchedPeaks = matched;
    return evidence;
}

PatternEvidenceScorer::PatternEvidenceScorer(const results::MeasuredSpectrum& spectrum, double measuredMz, int charge,
                                             PatternSettings settings)
    : settings_(std::move(settings)),
      window_(IonWindowAt(spectrum, measuredMz, charge, settings_)),
      threshold_(std::clamp(kDepthBelowLimit * window_.detectionLimit, results::kPeakThreshold, kDeepestThreshold)) {}

PatternEvidence PatternEvidenceScorer::score(std::span<const results::CompositionRow> ion) const {
    if (!window_.found) return {};
    try {
        const std::vector<results::PatternPoint> points = results::IsotopePatternPoints(ion, window_.charge, threshold_);
        std::vector<PatternPeak> peaks;
        peaks.reserve(points.size());
        for (const results::PatternPoint& p : points) peaks.push_back({p.mz, p.abundance});
        return WeighPattern(peaks, results::CompositionMz(ion, window_.charge), window_, settings_);
    } catch (const refusal::Refusal&) {
        return {};
    }
}

}  // namespace chemistry
