// The plain enumeration: every combination of counts of the elements S[1..n-1],
// cut at the upper edge of the tolerance window, with the fill element S[0]
// solved from the remaining mass and each composition tested against the window,
// the fill element's bounds, the maximum DBE and the DBE rules. This is the
// reference every faster search path is compared against.
#pragma once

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

int CheckMassLimit(const search::Enumeration& e, int z);
// The same from the sum over all n elements of m_i * c_i, formed as CheckMassLimit
// forms it (from 0.0, in array order): a walk that already holds that sum passes it.
int CheckMassLimitOfSum(const search::Enumeration& e, int z, double total);
void EnumerateCounts(const search::Enumeration& e, int k);
void OUT(const search::Enumeration& e, int z);
// The same from the sum over S[1..n-1] of m_i * c_i, formed as OUT forms it (from
// 0.0, in array order), which the walks hold as their running sums.
void OUTOfSum(const search::Enumeration& e, int z, double enumeratedSum);
