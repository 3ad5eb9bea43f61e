#include "search/fast_enumeration.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace search {

namespace {

// Relative safety margin of the estimates. Running sums of a dozen terms are off
// by a few parts in 10^15 at most; a margin a million times larger still costs
// nothing measurable, since the window itself is parts per million wide.
constexpr double kMarginScale = 1e-9;
// Slack on the fill count estimated by a multiplication with 1 / m_0, so that a
// quotient that rounds up across an integer never skips the right fill count.
constexpr double kFillCountSlack = 1e-6;
// The trailing levels go into a table when it stays this small and the levels
// before them repeat it often enough to pay for building it.
constexpr double kTailTableCap = 1 << 21;
constexpr double kTailTableReuse = 64;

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
        leastTotal_ = least;
        margin_ = margin;
        tailFirst_ = e.n;
    }

    bool anyLevelEmpty() const {
        for (std::size_t i = 0; i < min_.size(); ++i)
            if (min_[i] > max_[i]) return true;
        return false;
    }

    void run() {
        chooseTail();
        walk(1, 0.0);
    }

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
        if (k == tailFirst_) {
            searchTail(prefix);
            return;
        }
        std::int64_t first = 0;
        std::int64_t lastCount = -1;
        countRange(k, prefix, first, lastCount);
        const double m = mass_[k];
        if (k == last_) {
            for (std::int64_t c = first; c <= lastCount; ++c) {
                if (StopRequested(e_)) return;
                const double enumerated = prefix + m * static_cast<double>(c);
                if (fillCanComplete(enumerated)) judge(k, c);
            }
            return;
        }
        for (std::int64_t c = first; c <= lastCount && !StopRequested(e_); ++c) {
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

    // --- The trailing levels as a table -------------------------------------
    //
    // For levels s..n-1 every combination of counts (each count up to what the
    // window allows) is listed once with its mass, numbered in the walk's own
    // order (level s the most significant digit). The entries are grouped by the
    // remainder of their mass modulo the fill mass, and sorted by mass within a
    // group. A hit needs prefix + tail + j * m_0 inside the window, so for a given
    // prefix only the groups whose remainder lies on the window's arc and, there,
    // only the tail masses the fill bounds allow can hold hits: the search touches
    // a few entries per hit instead of every combination. The candidates go
    // through fillCanComplete and then the exact judgement, in ascending number,
    // which is the plain walk's order.

    struct TailEntry {
        double mass;
        std::uint32_t index;
    };

    // The count past which an element alone would push any composition over the
    // upper edge, or its maximum when that is lower.
    std::int64_t reachableMax(int k) const {
        const double reach = std::floor((highEdge_ - leastTotal_) / mass_[k]) + 1.0;
        const double top = std::min(static_cast<double>(max_[k]), static_cast<double>(min_[k]) + std::max(reach, 0.0));
        return static_cast<std::int64_t>(top);
    }

    void chooseTail() {
        if (last_ < 2) return;
        std::vector<double> size(mass_.size(), 1.0);
        for (int k = 1; k <= last_; ++k) size[k] = static_cast<double>(reachableMax(k) - min_[k] + 1);
        double tail = 1.0;
        int chosen = -1;
        for (int s = last_; s >= 2; --s) {
            tail *= size[s];
            if (tail > kTailTableCap) break;
            double prefix = 1.0;
            for (int k = 1; k < s; ++k) prefix *= size[k];
            if (prefix >= kTailTableReuse) chosen = s;
        }
        // A table of the innermost level alone saves little over stepping it.
        if (chosen < 0 || chosen == last_) return;
        tailFirst_ = chosen;
        buildTail(size);
    }

    void buildTail(const std::vector<double>& size) {
        tailSize_.clear();
        for (int k = tailFirst_; k <= last_; ++k) tailSize_.push_back(static_cast<std::uint32_t>(size[k]));
        double prefixLeast = 0.0;
        for (int k = 1; k < tailFirst_; ++k) prefixLeast += mass_[k] * static_cast<double>(min_[k]);
        const double heaviestTail = highEdge_ - prefixLeast - fillMass_ * fillMin_ + margin_;
        tailEntries_.clear();
        listTail(tailFirst_, 0.0, 0, heaviestTail);

        windowWidth_ = highEdge_ - lowEdge_;
        const double groups = std::ceil(2.0 * fillMass_ / windowWidth_);
        groupCount_ = static_cast<int>(std::clamp(groups, 1.0, 65536.0));
        groupWidth_ = fillMass_ / groupCount_;
        std::vector<std::uint32_t> groupOf(tailEntries_.size());
        groupStart_.assign(static_cast<std::size_t>(groupCount_) + 1, 0);
        for (std::size_t i = 0; i < tailEntries_.size(); ++i) {
            groupOf[i] = group(remainder(tailEntries_[i].mass));
            ++groupStart_[groupOf[i] + 1];
        }
        for (int g = 0; g < groupCount_; ++g) groupStart_[g + 1] += groupStart_[g];
        std::vector<TailEntry> grouped(tailEntries_.size());
        std::vector<std::uint32_t> fill(groupStart_.begin(), groupStart_.end() - 1);
        for (std::size_t i = 0; i < tailEntries_.size(); ++i) grouped[fill[groupOf[i]]++] = tailEntries_[i];
        for (int g = 0; g < groupCount_; ++g)
            std::sort(grouped.begin() + groupStart_[g], grouped.begin() + groupStart_[g + 1],
                      [](const TailEntry& a, const TailEntry& b) { return a.mass < b.mass; });
        tailEntries_ = std::move(grouped);
    }

    // Lists the tail combinations in the walk's order, leaving out those that
    // already weigh more than any hit can.
    void listTail(int k, double mass, std::uint32_t index, double heaviest) {
        const std::uint32_t size = tailSize_[static_cast<std::size_t>(k - tailFirst_)];
        for (std::uint32_t d = 0; d < size; ++d) {
            const double m = mass + mass_[k] * static_cast<double>(min_[k] + static_cast<std::int64_t>(d));
            if (m + tailLeast(k) > heaviest) break;
            const std::uint32_t i = index * size + d;
            if (k == last_)
                tailEntries_.push_back(TailEntry{m, i});
            else
                listTail(k + 1, m, i, heaviest);
        }
    }

    // The least mass the tail levels after k add (the fill element left out).
    double tailLeast(int k) const { return minRest_[k] - fillMass_ * fillMin_; }

    double remainder(double mass) const { return mass - fillMass_ * std::floor(mass * inverseFillMass_); }

    std::uint32_t group(double remainderOfMass) const {
        const double g = std::floor(remainderOfMass / groupWidth_);
        // A subnormal fill mass (2e-315 u) has no finite inverse, and the remainder
        // is then not a number; such a mass has one group only.
        if (!(g >= 0.0)) return 0;
        return static_cast<std::uint32_t>(std::min(g, static_cast<double>(groupCount_ - 1)));
    }

    void searchTail(double prefix) {
        const double slack = margin_;
        const double lightest = lowEdge_ - prefix - fillMass_ * fillMax_ - slack;
        const double heaviest = highEdge_ - prefix - fillMass_ * fillMin_ + slack;
        candidates_.clear();
        // The window's arc on the circle of remainders modulo m_0, widened.
        const double start = remainder(lowEdge_ - prefix) - slack;
        const double width = windowWidth_ + 2.0 * slack;
        // In doubles first: with a fill mass far below the slack (2e-30 u) the arc
        // spans more groups than an integer holds, and then every group is in it.
        const double firstArc = std::floor(start / groupWidth_);
        const double lastArc = std::floor((start + width) / groupWidth_);
        std::int64_t firstGroup = 0;
        std::int64_t lastGroup = groupCount_ - 1;
        if (lastArc - firstArc + 1 < groupCount_ && std::fabs(firstArc) < 1e15 && std::fabs(lastArc) < 1e15) {
            firstGroup = static_cast<std::int64_t>(firstArc);
            lastGroup = static_cast<std::int64_t>(lastArc);
        }
        for (std::int64_t g = firstGroup; g <= lastGroup; ++g) {
            const std::int64_t wrapped = ((g % groupCount_) + groupCount_) % groupCount_;
            const auto begin = tailEntries_.begin() + groupStart_[static_cast<std::size_t>(wrapped)];
            const auto end = tailEntries_.begin() + groupStart_[static_cast<std::size_t>(wrapped) + 1];
            auto it = std::lower_bound(begin, end, lightest,
                                       [](const TailEntry& a, double mass) { return a.mass < mass; });
            for (; it != end && it->mass <= heaviest; ++it)
                if (fillCanComplete(prefix + it->mass)) candidates_.push_back(it->index);
        }
        std::sort(candidates_.begin(), candidates_.end());
        for (std::uint32_t index : candidates_) {
            if (StopRequested(e_)) return;
            judgeTail(index);
        }
    }

    void judgeTail(std::uint32_t index) {
        for (int k = last_; k >= tailFirst_; --k) {
            const std::uint32_t size = tailSize_[static_cast<std::size_t>(k - tailFirst_)];
            e_.S[k].count = static_cast<int>(min_[k] + static_cast<std::int64_t>(index % size));
            index /= size;
        }
        if (CheckMassLimit(e_, z_) == 0) {
            OUT(e_, z_);
            e_.S[0].count = min_[0];
        }
        for (int k = tailFirst_; k <= last_; ++k) e_.S[k].count = min_[k];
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
    double leastTotal_ = 0.0;
    double margin_ = 0.0;
    int tailFirst_ = 0;
    std::vector<std::uint32_t> tailSize_;
    std::vector<TailEntry> tailEntries_;
    std::vector<std::uint32_t> groupStart_;
    int groupCount_ = 1;
    double groupWidth_ = 1.0;
    double windowWidth_ = 0.0;
    std::vector<std::uint32_t> candidates_;
};

}  // namespace

bool FastEnumerationApplies(const Enumeration& e) {
    if (e.n < 2) return false;
    if (!(std::isfinite(e.M) && e.M > 0.0 && std::isfinite(e.ppm) && e.ppm > 0.0)) return false;
    if (!WindowIsFinite(e.M, e.ppm, e.B[0].charge)) return false;
    for (int i = 0; i < e.n; ++i) {
        if (!(std::isfinite(e.S[i].exactMass) && e.S[i].exactMass > 0.0)) return false;
        if (e.B[i].min < 0) return false;
    }
    return true;
}

void FastEnumerateCounts(const Enumeration& e) {
    // No composition lies strictly within a window of no width: such a search
    // finds nothing, however long the plain walk would take to say so.
    if (!(e.M * e.ppm / kPpmScale > 0.0)) return;
    if (!FastEnumerationApplies(e)) {
        EnumerateCounts(e, 1);
        return;
    }
    FastWalk walk(e);
    // An element whose minimum exceeds its maximum admits no composition at all.
    if (walk.anyLevelEmpty()) return;
    walk.run();
}

}  // namespace search
