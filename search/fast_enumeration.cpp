#include "search/fast_enumeration.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Relative safety margin of the estimates. Running sums of a dozen terms are off
// by a few parts in 10^15 at most; a margin a million times larger still costs
// nothing measurable, since the window itself is parts per million wide.
constexpr double kMarginScale = 1e-9;
// Slack on the fill count estimated by a multiplication with 1 / m_0, so that a
// quotient that rounds up across an integer never skips the right fill count.
constexpr double kFillCountSlack = 1e-6;

// The enumerated levels' data copied into flat arrays, the window in mass units
// (the sum of m_i * c_i, before the m/z conversion), and the bounds of what the
// deeper levels and the fill element can still add.
class FastWalk {
public:
    explicit FastWalk(const Enumeration& e) : e_(e), z_(e.B[0].charge), last_(e.n - 1) {
        const double q = z_ != 0 ? std::fabs(static_cast<double>(z_)) : 1.0;
        // m/z = (x - shift) / q, so a window on the m/z is a window on x.
        const double shift = z_ > 0 ? q * kElectronMass : (z_ < 0 ? -q * kElectronMass : 0.0);
        const double tolerance = e.M * e.ppm / kPpmScale;
        double heaviest = 0.0;
        for (int i = 0; i < e.n; ++i) heaviest = std::max(heaviest, e.S[i].exactMass);
        const double margin = kMarginScale * (q * (e.M + tolerance) + std::fabs(shift) + heaviest);
        lowEdge_ = q * (e.M - tolerance) + shift - margin;
        highEdge_ = q * (e.M + tolerance) + shift + margin;

        mass_.resize(static_cast<std::size_t>(e.n));
        min_.resize(mass_.size());
        max_.resize(mass_.size());
        for (int i = 0; i < e.n; ++i) {
            mass_[i] = e.S[i].exactMass;
            min_[i] = e.B[i].min;
            max_[i] = e.B[i].max;
        }
        fillMass_ = mass_[0];
        inverseFillMass_ = 1.0 / fillMass_;
        fillMin_ = static_cast<double>(min_[0]);
        fillMax_ = static_cast<double>(max_[0]);

        // minRest_[k] / maxRest_[k]: the least and the most mass that the levels
        // after k and the fill element can add.
        minRest_.assign(mass_.size(), 0.0);
        maxRest_.assign(mass_.size(), 0.0);
        double least = fillMass_ * fillMin_;
        double most = fillMass_ * fillMax_;
        for (int k = last_; k >= 1; --k) {
            minRest_[k] = least;
            maxRest_[k] = most;
            least += mass_[k] * static_cast<double>(min_[k]);
            most += mass_[k] * static_cast<double>(max_[k]);
        }
    }

    bool anyLevelEmpty() const {
        for (std::size_t i = 0; i < min_.size(); ++i)
            if (min_[i] > max_[i]) return true;
        return false;
    }

    void run() { walk(1, 0.0); }

private:
    // The counts of level k worth trying after a prefix of mass `prefix`: from the
    // first whose branch can reach the lower edge to the last whose branch can
    // still stay under the upper edge. Floors on both sides keep one extra count
    // at the start; the margin in the edges covers the rounding of the quotients.
    void countRange(int k, double prefix, std::int64_t& first, std::int64_t& lastCount) const {
        const double m = mass_[k];
        double lo = static_cast<double>(min_[k]);
        const double below = std::floor((lowEdge_ - prefix - maxRest_[k]) / m);
        if (below > lo) lo = below;
        double hi = static_cast<double>(max_[k]);
        const double above = std::floor((highEdge_ - prefix - minRest_[k]) / m);
        if (above < hi) hi = above;
        if (hi < lo) {
            first = 1;
            lastCount = 0;
            return;
        }
        first = static_cast<std::int64_t>(lo);
        lastCount = static_cast<std::int64_t>(hi);
    }

    void walk(int k, double prefix) {
        std::int64_t first = 0;
        std::int64_t lastCount = -1;
        countRange(k, prefix, first, lastCount);
        const double m = mass_[k];
        if (k == last_) {
            for (std::int64_t c = first; c <= lastCount; ++c) {
                const double enumerated = prefix + m * static_cast<double>(c);
                if (fillCanComplete(enumerated)) judge(k, c);
            }
            return;
        }
        for (std::int64_t c = first; c <= lastCount; ++c) {
            e_.S[k].count = static_cast<int>(c);
            walk(k + 1, prefix + m * static_cast<double>(c));
        }
        e_.S[k].count = min_[k];
    }

    // Whether some fill count within its bounds could put the composition into
    // the (widened) window.
    bool fillCanComplete(double enumerated) const {
        double fill = std::ceil((lowEdge_ - enumerated) * inverseFillMass_ - kFillCountSlack);
        if (fill < fillMin_) fill = fillMin_;
        if (fill > fillMax_) return false;
        return enumerated + fill * fillMass_ < highEdge_;
    }

    // The exact decision, with the plain walk's own arithmetic: the combination
    // is one the plain walk reaches exactly when its full sum (fill element at its
    // minimum) passes the upper limit, since that sum is never below the sums
    // checked on the way down to it; then OUT decides as it always does.
    void judge(int k, std::int64_t c) {
        e_.S[k].count = static_cast<int>(c);
        if (CheckMassLimit(e_, z_) == 0) {
            OUT(e_, z_);
            e_.S[0].count = min_[0];
        }
        e_.S[k].count = min_[k];
    }

    const Enumeration& e_;
    int z_;
    int last_;
    double lowEdge_ = 0.0;
    double highEdge_ = 0.0;
    double fillMass_ = 0.0;
    double inverseFillMass_ = 0.0;
    double fillMin_ = 0.0;
    double fillMax_ = 0.0;
    std::vector<double> mass_;
    std::vector<int> min_;
    std::vector<int> max_;
    std::vector<double> minRest_;
    std::vector<double> maxRest_;
};

}  // namespace

bool FastEnumerationApplies(const Enumeration& e) {
    if (e.n < 2) return false;
    if (!(std::isfinite(e.M) && e.M > 0.0 && std::isfinite(e.ppm) && e.ppm > 0.0)) return false;
    for (int i = 0; i < e.n; ++i) {
        if (!(std::isfinite(e.S[i].exactMass) && e.S[i].exactMass > 0.0)) return false;
        if (e.B[i].min < 0) return false;
    }
    return true;
}

void FastEnumerateCounts(const Enumeration& e) {
    if (!FastEnumerationApplies(e)) {
        EnumerateCounts(e, 1);
        return;
    }
    FastWalk walk(e);
    // An element whose minimum exceeds its maximum admits no composition at all.
    if (walk.anyLevelEmpty()) return;
    walk.run();
}
