// The plain enumeration: every combination of counts of the elements S[1..n-1],
// cut at the upper edge of the tolerance window, with the fill element S[0]
// solved from the remaining mass and each composition tested against the window,
// the fill element's bounds, the maximum DBE and the DBE rules. This is the
// reference every faster search path is compared against.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>

#include "search/electron_mass.h"
#include "search/search_limits.h"
#include "search/search_records.h"

namespace search {

inline constexpr double kPpmScale = 1000000.0;

// The acceptance settings read once per search.
struct AcceptanceSettings {
    double maxDbe = kDefaultMaxDbe;
    bool radicals = false;  // "Allow radicals"
    bool showAll = false;   // "Show all mass combinations"
};

// One accepted composition, as the results table shows it. `counts` is in the
// element table's row order and is valid only during the sink call.
struct HitView {
    double measuredMass;
    double errorPpm;
    double dbe;
    double formulaMass;
    std::span<const int> counts;
};
using HitSink = std::function<void(const HitView&)>;

// Lets a long search be stopped from outside (a Cancel button, Ctrl+C). The
// enumeration asks `requested` every `stepsPerPoll` steps; once it answers yes, the
// walk winds down at once, leaving every count at its minimum, and `stopped` stays
// true. The hits reported until then are exactly the plain walk's first hits.
struct SearchStop {
    std::function<bool()> requested;
    std::uint32_t stepsPerPoll = 1u << 14;  // often enough for a responsive Cancel, rare enough to cost nothing
    std::uint32_t steps = 0;
    bool stopped = false;

    bool poll() {
        if (!stopped && ++steps >= stepsPerPoll) {
            steps = 0;
            stopped = requested && requested();
        }
        return stopped;
    }
};

// Everything the enumeration works on: the paired, mass-sorted arrays, the
// measured mass, the tolerance, the acceptance settings and the hit sink.
struct Enumeration {
    SearchElement* S;
    const ElementBound* B;
    int n;
    double M;
    double ppm;
    AcceptanceSettings settings;
    HitSink sink;
    std::span<int> rowCounts;  // scratch of n entries for the hit's counts in row order
    SearchStop* stop;          // null: the search runs to its end
};

// True once the search has been asked to stop (see SearchStop).
inline bool StopRequested(const Enumeration& e) { return e.stop != nullptr && e.stop->poll(); }

// The double-bond equivalent from the sum over the elements of count * (valence - 2),
// at signed charge z.
inline double DoubleBondEquivalent(double valenceSum, int z) { return (2.0 + valenceSum) / 2.0 + 0.5 * z; }

// m/z of mass x at signed charge z.
double MassToCharge(double x, int z);

// Whether the tolerance window around M, both as an m/z and as the mass of an ion
// of charge z (q times the m/z plus the electrons), has finite edges. A mass of
// 1e307 at charge 20 does not: every sum and quotient the search forms from such
// edges is infinite or not a number, so such a window is refused before a search.
bool WindowIsFinite(double M, double ppm, int z);

}  // namespace search

namespace search {

// What the test of a composition reads of its search besides the counts, worked
// out once for a walk that tests many: the same values the test of each one
// would form, formed the same way, so that the answers do not change by a bit.
class HitTest {
public:
    HitTest(const Enumeration& e, int z)
        : z_(z), q_(std::fabs(static_cast<double>(z))), electrons_(q_ * kElectronMass), m0_(e.S[0].exactMass),
          fillStep_(z != 0 ? m0_ / q_ : m0_), inverseFillStep_(1.0 / fillStep_), tolerance_(e.M * e.ppm / kPpmScale), limit_(e.M + tolerance_) {}

    // m/z of mass x at the search's charge, as MassToCharge.
    double massToCharge(double x) const {
        if (z_ > 0) return (x - electrons_) / q_;
        if (z_ < 0) return (x + electrons_) / q_;
        return x;
    }
    // CheckMassLimitOfSum: -1 when the sum of all n elements' masses lies above
    // the window, else 0.
    int massLimit(double total) const { return massToCharge(total) > limit_ ? -1 : 0; }
    // OUTOfSum: the fill element's count solved from the rest of the mass, and
    // the composition reported when it passes.
    void report(const Enumeration& e, double partial) const {
        partial = massToCharge(partial);
        const double remaining = e.M - partial;
        const double quotient = fillCount(remaining);
        // Both candidates (k and k + 1) lie outside any int bound when the quotient
        // is beyond the int range; testing first keeps the conversion defined.
        if (!(quotient >= static_cast<double>(INT_MIN) && quotient <= static_cast<double>(INT_MAX))) return;
        int k = static_cast<int>(quotient);
        if (k < 0) k = k + 1;
        const ElementBound& fill = e.B[0];
        double F = z_ != 0 ? partial + k * m0_ / q_ : partial + k * m0_;
        if (!(std::fabs(F - e.M) < tolerance_ && fill.min <= k && k <= fill.max)) {
            if (k == INT_MAX) return;  // the second candidate lies above every bound
            k = k + 1;
            if (k > fill.max || k < fill.min) return;
            F = F + fillStep_;
            if (!(std::fabs(F - e.M) < tolerance_)) return;
        }
        e.S[0].count = k;
        const double dbe = DoubleBondEquivalent(valenceSum(e), z_);
        if (!Accepted(dbe, e.settings)) return;
        for (int i = 0; i < e.n; ++i) e.rowCounts[e.S[i].row - 1] = e.S[i].count;
        e.sink(HitView{e.M, (e.M - F) / e.M * kPpmScale, dbe, F, e.rowCounts});
    }
    // Whether a composition of this DBE passes the acceptance settings.
    static bool Accepted(double dbe, const AcceptanceSettings& s) {
        if (dbe > s.maxDbe) return false;
        if (s.radicals) return dbe >= 0.0;
        if (s.showAll) return true;
        return std::floor(dbe) == dbe && dbe >= 0.0;
    }

private:
    // floor(remaining / fillStep_). The product with the inverse is off the
    // quotient by a few units in its last place at most, so where it lies further
    // than that from a whole number both have the same floor, and the division
    // (whose latency the whole test waits for) is needed only near one.
    double fillCount(double remaining) const {
        const double estimate = remaining * inverseFillStep_;
        const double whole = std::floor(estimate);
        const double margin = std::fabs(estimate) * 0x1p-48;
        if (estimate - whole > margin && whole + 1.0 - estimate > margin) return whole;
        return std::floor(remaining / fillStep_);
    }
    // The sum over the elements of count * (valence - 2), each term a double
    // added in array order. Terms below 2^48 in size, a few dozen of them, keep
    // every partial sum a whole number below 2^53, which a double holds exactly:
    // the sum of the whole numbers is then the same value.
    static double valenceSum(const Enumeration& e) {
        constexpr std::int64_t kExact = std::int64_t{1} << 48;
        std::uint64_t whole = 0;  // wraps, as a sum of huge terms may; then unused
        std::uint64_t outside = 0;
        for (int i = 0; i < e.n; ++i) {
            const std::int64_t term =
                static_cast<std::int64_t>(e.S[i].count) * (static_cast<std::int64_t>(e.S[i].valence) - 2);
            whole += static_cast<std::uint64_t>(term);
            outside |= static_cast<std::uint64_t>(term + kExact) >> 49;  // nonzero unless -2^48 <= term < 2^48
        }
        if (outside == 0 && e.n <= 32) return static_cast<double>(static_cast<std::int64_t>(whole));
        double sum = 0.0;
        for (int i = 0; i < e.n; ++i)
            sum += static_cast<double>(static_cast<std::int64_t>(e.S[i].count) * (static_cast<std::int64_t>(e.S[i].valence) - 2));
        return sum;
    }

    int z_;
    double q_;
    double electrons_;
    double m0_;
    double fillStep_;   // the mass of one more fill atom, as an m/z
    double inverseFillStep_;
    double tolerance_;
    double limit_;
};

}  // namespace search

int CheckMassLimit(const search::Enumeration& e, int z);
// The same from the sum over all n elements of m_i * c_i, formed as CheckMassLimit
// forms it (from 0.0, in array order): a walk that already holds that sum passes it.
int CheckMassLimitOfSum(const search::Enumeration& e, int z, double total);
void EnumerateCounts(const search::Enumeration& e, int k);
void OUT(const search::Enumeration& e, int z);
// The same from the sum over S[1..n-1] of m_i * c_i, formed as OUT forms it (from
// 0.0, in array order), which the walks hold as their running sums.
void OUTOfSum(const search::Enumeration& e, int z, double enumeratedSum);
