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

// A measured and a predicted peak further apart than this many m/z spreads are
// no pair: the odds of such a pairing are below e^-72.
constexpr double kFarSpreads = 12.0;

// A predicted peak this many height spreads below the detection limit is missing
// for certain, to within 1e-18.
constexpr double kSureBelowSpreads = 9.0;

constexpr double kLogRootTwoPi = 0.91893853320467274178;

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
WindowWeights WindowWeightsOf(const IonWindow& window, const PatternSettings& settings) {
    WindowWeights w;
    const InstrumentModel& model = settings.instrument;
    w.stray = std::clamp(model.strayFraction, 1e-6, 1.0 - 1e-6);
    const double dropout = std::clamp(model.dropout, 1e-6, 1.0 - 1e-6);
    w.listedLog = std::log1p(-dropout);
    w.dropoutLog = std::log(dropout);
    const double ownOverStray = std::log((1.0 - w.stray) / w.stray);
    const double limit = window.detectionLimit;
    const double logWindow = std::log((kWindowBelow + kWindowAbove) * window.step);
    const double logHeights = std::log(std::max(1.0, std::log(1.0 / limit)));
    for (const PatternPeak& peak : window.isotopePeaks) {
        const double spread = settings.mzSpreadAt(peak.mz);
        // ln of a stray peak's density at this height (per u, per unit of height).
        const double strayLog = -logWindow - std::log(std::max(peak.intensity, limit)) - logHeights;
        w.mzSpread.push_back(spread);
        w.measuredPart.push_back(ownOverStray - std::log(spread) - kLogRootTwoPi - strayLog);
    }
    return w;
}

namespace {

PatternEvidence weigh(std::span<const PatternPeak> predictedRaw, double monoMz, const IonWindow& window,
                      const PatternSettings& settings, const WindowWeights& weights) {
    PatternEvidence evidence;
    if (!window.found || predictedRaw.empty()) return evidence;
    const InstrumentModel& model = settings.instrument;
    const double stray = weights.stray;
    const double limit = window.detectionLimit;

    // The candidate's pattern merged alike, relative to its monoisotopic peak,
    // moved by the calibration the measured monoisotopic peak shows. Each
    // predicted peak t carries what its pairings share: the height's spread and
    // the part of the odds it adds.
    struct Predicted {
        double mz, height, spread, part;
        double bestOdds;  // over the measured peaks
    };
    const std::vector<PatternPeak> merged = mergeAt(predictedRaw, settings);
    const std::size_t monoIndex = nearest(merged, monoMz);
    const PatternPeak mono = merged[monoIndex];
    const double shift = window.monoMz / mono.mz;
    constexpr double kNone = -std::numeric_limits<double>::infinity();
    std::vector<Predicted> isotopes;
    for (std::size_t i = monoIndex + 1; i < merged.size(); ++i) {
        if (merged[i].mz > mono.mz + kWindowAbove * window.step) break;
        const double height = model.intensityBias * merged[i].intensity / mono.intensity;
        const double spread = std::sqrt(model.intensityRelative * height * model.intensityRelative * height +
                                        model.intensityFloor * model.intensityFloor);
        isotopes.push_back({merged[i].mz * shift, height, spread, -std::log(spread) - kLogRootTwoPi, kNone});
    }

    // P(|X| >= |d|) for a normal X of standard deviation sd.
    const auto tail = [](double d, double sd) { return std::erfc(std::fabs(d) / (sd * std::sqrt(2.0))); };
    const auto weightOf = [](double odds) { return 1.0 / (1.0 + std::exp(-odds)); };
    const std::span<const PatternPeak> measured = window.isotopePeaks;
    double logLikelihood = 0.0;
    double fit = 0.0;
    for (std::size_t m = 0; m < measured.size(); ++m) {
        const PatternPeak& peak = measured[m];
        const double mzSpread = weights.mzSpread[m];
        double best = kNone;
        std::size_t bestPeak = 0;
        for (std::size_t t = 0; t < isotopes.size(); ++t) {
            Predicted& own = isotopes[t];
            const double zMz = (peak.mz - own.mz) / mzSpread;
            if (std::fabs(zMz) > kFarSpreads) continue;
            const double zHeight = (peak.intensity - own.height) / own.spread;
            const double o = weights.measuredPart[m] + own.part - 0.5 * (zMz * zMz + zHeight * zHeight);
            if (o > best) {
                best = o;
                bestPeak = t;
            }
            own.bestOdds = std::max(own.bestOdds, o);
        }
        if (!std::isfinite(best)) {
            fit += std::log(stray);
            continue;
        }
        const Predicted& own = isotopes[bestPeak];
        logLikelihood += std::log1p(std::exp(best));
        fit += std::log(stray + (1.0 - stray) * weightOf(best) * tail(peak.mz - own.mz, mzSpread) *
                                    tail(peak.intensity - own.height, own.spread));
    }
    int matched = 1;  // the monoisotopic peak
    for (const Predicted& own : isotopes) {
        // Sure to lie below the limit, unpaired: its term is below 1e-18.
        if (!std::isfinite(own.bestOdds) && limit - own.height > kSureBelowSpreads * own.spread) continue;
        // The mixture's weight of its best measured peak: how much of it is explained.
        const double explained = std::isfinite(own.bestOdds) ? weightOf(own.bestOdds) : 0.0;
        const double missing =
            logAdd(weights.listedLog + logNormalCdf((limit - own.height) / own.spread), weights.dropoutLog);
        logLikelihood += (1.0 - explained) * missing;
        fit += (1.0 - explained) * missing;
        if (explained >= 0.5) ++matched;
    }
    const std::size_t terms = measured.size() + isotopes.size();
    evidence.logLikelihood = logLikelihood;
    evidence.isotopeScore = terms == 0 ? 1.0 : std::exp(fit / static_cast<double>(terms));
    evidence.matchedPeaks = matched;
    return evidence;
}

}  // namespace

PatternEvidence WeighPattern(std::span<const PatternPeak> predicted, double monoMz, const IonWindow& window,
                             const PatternSettings& settings) {
    return weigh(predicted, monoMz, window, settings, WindowWeightsOf(window, settings));
}

PatternEvidenceScorer::PatternEvidenceScorer(const results::MeasuredSpectrum& spectrum, double measuredMz, int charge,
                                             PatternSettings settings)
    : settings_(std::move(settings)),
      window_(IonWindowAt(spectrum, measuredMz, charge, settings_)),
      weights_(WindowWeightsOf(window_, settings_)),
      threshold_(std::clamp(kDepthBelowLimit * window_.detectionLimit, results::kPeakThreshold, kDeepestThreshold)) {}

PatternEvidence PatternEvidenceScorer::score(std::span<const results::CompositionRow> ion) const {
    if (!window_.found) return {};
    const double monoMz = results::CompositionMz(ion, window_.charge);
    if (maker_.make(ion, window_.charge, settings_.mergeWidthAt(monoMz), threshold_, peaks_))
        return weigh(peaks_, monoMz, window_, settings_, weights_);
    try {
        const std::vector<results::PatternPoint> points = results::IsotopePatternPoints(ion, window_.charge, threshold_);
        peaks_.clear();
        for (const results::PatternPoint& p : points) peaks_.push_back({p.mz, p.abundance});
        return weigh(peaks_, monoMz, window_, settings_, weights_);
    } catch (const refusal::Refusal&) {
        return {};
    }
}

}  // namespace chemistry
