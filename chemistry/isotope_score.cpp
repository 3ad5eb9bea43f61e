#include "chemistry/isotope_score.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <string>

#include "chemistry/isotope_pattern.h"
#include "fileio/peak_lines.h"

namespace results {

namespace {

// The isotope steps of an envelope lie where the heavy isotopes of C, H, N, O, S,
// P, Cl, Br and their combinations put them: k steps above the monoisotopic peak
// lie between k times 0.9970 u (15N) and k times 1.0063 u (2H), so these bounds
// (per unit of charge) keep every step's fine structure and leave a gap between
// steps up to far beyond any envelope a spectrum shows.
constexpr double kStepLow = 0.9960;
constexpr double kStepHigh = 1.0070;
constexpr int kMaxEnvelopeSteps = 60;

void normaliseToHighest(std::vector<PatternPeak>& peaks) {
    double top = 0.0;
    for (const PatternPeak& p : peaks) top = std::max(top, p.intensity);
    if (top > 0.0)
        for (PatternPeak& p : peaks) p.intensity /= top;
}

// P(|X| >= d) for a normal X of standard deviation sd: 1 when d is 0.
double tail(double d, double sd) { return std::erfc(std::fabs(d) / (sd * std::sqrt(2.0))); }

// P(chi-square with 2k degrees of freedom >= -2 logSum), in closed form for even
// degrees of freedom: e^-L sum_{j<k} L^j / j!, with L = -logSum, summed in logs so
// that a large L neither overflows nor loses the terms that matter.
double fisherCombined(double logSum, int k) {
    const double L = -logSum;
    if (L <= 0.0) return 1.0;
    if (!std::isfinite(L)) return 0.0;
    double logTerm = 0.0;  // ln(L^j / j!)
    double logTotal = 0.0; // ln of the sum so far; the j = 0 term is 1
    for (int j = 1; j < k; ++j) {
        logTerm += std::log(L) - std::log(static_cast<double>(j));
        const double high = std::max(logTotal, logTerm);
        logTotal = high + std::log(std::exp(logTotal - high) + std::exp(logTerm - high));
    }
    return std::min(1.0, std::exp(logTotal - L));
}

}  // namespace

double MzTolerance::at(double mz) const { return std::max(ppm * 1e-6 * std::fabs(mz), da); }

std::optional<MzTolerance> ParseMzTolerance(std::string_view text) {
    text = fileio::WithoutBlanks(text);
    bool relative = false;
    if (text.size() >= 3 && text.substr(text.size() - 3) == "ppm") {
        relative = true;
        text.remove_suffix(3);
    }
    double value = 0.0;
    const char* fault = nullptr;
    if (!fileio::ParseFiniteReal(text, value, fault) || !(value > 0.0)) return std::nullopt;
    MzTolerance tolerance;
    tolerance.ppm = relative ? value : 0.0;
    tolerance.da = relative ? 0.0 : value;
    return tolerance;
}

std::vector<PatternPeak> MergeUnresolved(std::span<const PatternPeak> peaks, const MzTolerance& tolerance) {
    std::vector<PatternPeak> merged;
    double weightedMz = 0.0;
    double total = 0.0;
    double centre = 0.0;
    for (const PatternPeak& p : peaks) {
        if (!merged.empty() && p.mz - centre <= tolerance.at(centre)) {
            weightedMz += p.mz * p.intensity;
            total += p.intensity;
            // A group of peaks of no height at all keeps its first m/z.
            if (total > 0.0) centre = weightedMz / total;
            merged.back() = {centre, total};
            continue;
        }
        weightedMz = p.mz * p.intensity;
        total = p.intensity;
        centre = p.mz;
        merged.push_back(p);
    }
    return merged;
}

std::vector<PatternPeak> TheoreticalPattern(std::span<const CompositionRow> ion, int charge,
                                            const MzTolerance& tolerance) {
    const std::vector<PatternPoint> points = IsotopePatternPoints(ion, charge);
    std::vector<PatternPeak> pattern;
    pattern.reserve(points.size());
    for (const PatternPoint& p : points) pattern.push_back({p.mz, p.abundance});
    pattern = MergeUnresolved(pattern, tolerance);
    normaliseToHighest(pattern);
    return pattern;
}

MeasuredEnvelope MeasuredEnvelopeAt(const MeasuredSpectrum& spectrum, double mz, int charge,
                                  const MzTolerance& tolerance) {
    const std::vector<MeasuredPeak>& all = spectrum.peaks;
    const double step = 1.0 / (charge == 0 ? 1 : std::abs(charge));
    std::vector<PatternPeak> peaks;
    auto take = [&](double low, double high) {
        bool any = false;
        auto it = std::lower_bound(all.begin(), all.end(), low,
                                   [](const MeasuredPeak& p, double m) { return p.mz < m; });
        for (; it != all.end() && it->mz <= high; ++it) {
            if (!(it->intensity > 0.0)) continue;
            peaks.push_back({it->mz, it->intensity});
            any = true;
        }
        return any;
    };
    if (!take(mz - tolerance.at(mz), mz + tolerance.at(mz))) return {};
    for (int k = 1; k <= kMaxEnvelopeSteps; ++k) {
        const double low = mz + k * kStepLow * step;
        const double high = mz + k * kStepHigh * step;
        if (!take(low - tolerance.at(low), high + tolerance.at(high))) break;
    }

    MeasuredEnvelope envelope;
    envelope.peaks = MergeUnresolved(peaks, tolerance);
    double top = 0.0;
    for (const PatternPeak& p : envelope.peaks) top = std::max(top, p.intensity);
    double weakest = std::numeric_limits<double>::infinity();
    for (const MeasuredPeak& p : all)
        if (p.intensity > 0.0) weakest = std::min(weakest, p.intensity);
    envelope.detectionLimit = weakest / top;
    normaliseToHighest(envelope.peaks);
    return envelope;
}

// The score weighs each peak as the isotope pattern likelihood of Böcker et al.
// 2009 does (SIRIUS: decomposing isotope patterns for metabolite identification,
// Bioinformatics 25:218-224): the m/z and the intensity deviations are taken as
// normally distributed, the M+k peaks' m/z relative to the monoisotopic peak's (a
// calibration error shifts the whole envelope), the intensities after scaling the
// measured pattern to the theoretical one by their sums, and each deviation gives
// the probability of one at least as large, erfc(|d| / (sd sqrt 2)). Peaks that do
// not pair are weighed too: a predicted peak that is missing gives the chance that
// it fell below the weakest peak the spectrum shows (predicted below it, it is no
// evidence either way), a measured peak that no predicted one explains the chance
// that noise made it. The k probabilities are combined by Fisher's method (R. A.
// Fisher, Statistical Methods for Research Workers, 1932): -2 sum ln p follows a
// chi-square distribution with 2k degrees of freedom when the formula is right,
// and the score is the probability of a sum at least as large. So it reads as a
// p-value: 1 for a measured pattern equal to the theoretical one, spread evenly
// over 0 to 1 for the true formula when the deviations are as large as the model
// assumes, near 0 for a pattern the formula cannot explain. Ranking by it ranks as
// the likelihood does among candidates with the same number of peaks.
IsotopeScore ScorePattern(std::span<const PatternPeak> theoretical, const MeasuredEnvelope& measured,
                          const MzTolerance& tolerance, const ScoreModel& model) {
    const std::span<const PatternPeak> found = measured.peaks;
    if (theoretical.empty() || found.empty()) return {};

    // Pair the predicted peaks, highest first, each with the nearest unpaired
    // measured peak within the tolerance.
    std::vector<std::size_t> order(theoretical.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return theoretical[a].intensity > theoretical[b].intensity;
    });
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> partner(theoretical.size(), kNone);
    std::vector<bool> explained(found.size(), false);
    double predictedSum = 0.0;
    double measuredSum = 0.0;
    int matched = 0;
    for (std::size_t t : order) {
        const double width = tolerance.at(theoretical[t].mz);
        std::size_t best = kNone;
        double bestDistance = 0.0;
        for (std::size_t m = 0; m < found.size(); ++m) {
            const double distance = std::fabs(found[m].mz - theoretical[t].mz);
            if (explained[m] || distance > width || (best != kNone && distance >= bestDistance)) continue;
            best = m;
            bestDistance = distance;
        }
        if (best == kNone) continue;
        partner[t] = best;
        explained[best] = true;
        predictedSum += theoretical[t].intensity;
        measuredSum += found[best].intensity;
        ++matched;
    }
    if (matched == 0) return {};

    const double scale = predictedSum / measuredSum;
    auto intensitySpread = [&](double height) {
        return std::hypot(model.relativeIntensitySpread * height, model.intensityNoise);
    };
    double logSum = 0.0;  // sum of ln p over the k tests
    int tests = 0;
    auto weigh = [&](double probability) {
        logSum += std::log(std::min(1.0, probability));
        ++tests;
    };

    // The lowest predicted peak that pairs anchors the m/z deviations of the rest.
    std::size_t anchor = kNone;
    for (std::size_t t = 0; t < theoretical.size() && anchor == kNone; ++t)
        if (partner[t] != kNone) anchor = t;
    const double anchorShift = found[partner[anchor]].mz - theoretical[anchor].mz;

    for (std::size_t t = 0; t < theoretical.size(); ++t) {
        const double predicted = theoretical[t].intensity;
        if (partner[t] == kNone) {
            if (predicted <= measured.detectionLimit) continue;
            weigh(std::erfc((predicted - measured.detectionLimit) / (intensitySpread(predicted) * std::sqrt(2.0))));
            continue;
        }
        const PatternPeak& peak = found[partner[t]];
        const double mzSpread = model.mzSpreadPerTolerance * tolerance.at(theoretical[t].mz);
        const double shift = peak.mz - theoretical[t].mz;
        weigh(t == anchor ? tail(shift, mzSpread) : tail(shift - anchorShift, mzSpread * std::sqrt(2.0)));
        weigh(tail(peak.intensity * scale - predicted, intensitySpread(predicted)));
    }
    for (std::size_t m = 0; m < found.size(); ++m)
        if (!explained[m]) weigh(tail(found[m].intensity * scale, model.intensityNoise));
    return {fisherCombined(logSum, tests), matched};
}

IsotopeScorer::IsotopeScorer(const MeasuredSpectrum& spectrum, double measuredMz, int charge,
                             const MzTolerance& tolerance)
    : envelope_(MeasuredEnvelopeAt(spectrum, measuredMz, charge, tolerance)), charge_(charge), tolerance_(tolerance) {}

IsotopeScore IsotopeScorer::score(std::span<const CompositionRow> ion) const {
    if (envelope_.peaks.empty()) return {};
    try {
        return ScorePattern(TheoreticalPattern(ion, charge_, tolerance_), envelope_, tolerance_);
    } catch (const refusal::Refusal&) {
        return {};
    }
}

}  // namespace results
