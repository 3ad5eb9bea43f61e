#include "search/enumeration.h"

#include <climits>
#include <cmath>
#include <cstdint>

double search::MassToCharge(double x, int z) {
    const double q = std::fabs(static_cast<double>(z));
    if (z > 0) return (x - q * search::kElectronMass) / q;
    if (z < 0) return (x + q * search::kElectronMass) / q;
    return x;
}

bool search::WindowIsFinite(double M, double ppm, int z) {
    const double q = z != 0 ? std::fabs(static_cast<double>(z)) : 1.0;
    const double tolerance = M * ppm / search::kPpmScale;
    const double low = M - tolerance;
    const double high = M + tolerance;
    const double shift = q * search::kElectronMass;
    return std::isfinite(tolerance) && std::isfinite(low) && std::isfinite(high) && std::isfinite(q * low - shift) &&
           std::isfinite(q * high + shift);
}

int CheckMassLimit(const search::Enumeration& e, int z) {
    double total = 0.0;
    for (int i = 0; i < e.n; ++i) total += e.S[i].exactMass * e.S[i].count;
    return CheckMassLimitOfSum(e, z, total);
}

int CheckMassLimitOfSum(const search::Enumeration& e, int z, double total) {
    const double mz = search::MassToCharge(total, z);
    const double limit = e.M + e.M * e.ppm / search::kPpmScale;
    return mz > limit ? -1 : 0;
}

void EnumerateCounts(const search::Enumeration& e, int k) {
    const int z = e.B[0].charge;
    // A 64-bit counter, so that a maximum of INT_MAX ends the loop instead of
    // overflowing it.
    for (std::int64_t c = e.B[k].min; c <= e.B[k].max; ++c) {
        e.S[k].count = static_cast<int>(c);
        if (search::StopRequested(e) || CheckMassLimit(e, z) == -1) {
            e.S[k].count = e.B[k].min;
            return;
        }
        if (k == e.n - 1) {
            OUT(e, z);
            e.S[0].count = e.B[0].min;
        } else {
            EnumerateCounts(e, k + 1);
        }
    }
    e.S[k].count = e.B[k].min;
}

namespace {

bool acceptedByDbeRules(double dbe, const search::AcceptanceSettings& s) {
    if (dbe > s.maxDbe) return false;
    if (s.radicals) return dbe >= 0.0;
    if (s.showAll) return true;
    return std::floor(dbe) == dbe && dbe >= 0.0;
}

}  // namespace

void OUT(const search::Enumeration& e, int z) {
    double partial = 0.0;
    for (int i = 1; i < e.n; ++i) partial += e.S[i].exactMass * e.S[i].count;
    OUTOfSum(e, z, partial);
}

void OUTOfSum(const search::Enumeration& e, int z, double partial) {
    const double q = std::fabs(static_cast<double>(z));
    const double m0 = e.S[0].exactMass;
    const ElementBound& fill = e.B[0];

    partial = search::MassToCharge(partial, z);
    const double remaining = e.M - partial;

    const double quotient = std::floor(z != 0 ? remaining / (m0 / q) : remaining / m0);
    // Both candidates (k and k + 1) lie outside any int bound when the quotient is
    // beyond the int range; testing first keeps the conversion defined.
    if (!(quotient >= static_cast<double>(INT_MIN) && quotient <= static_cast<double>(INT_MAX))) return;
    int k = static_cast<int>(quotient);
    if (k < 0) k = k + 1;

    double F = z != 0 ? partial + k * m0 / q : partial + k * m0;
    const double tolerance = e.M * e.ppm / search::kPpmScale;
    if (!(std::fabs(F - e.M) < tolerance && fill.min <= k && k <= fill.max)) {
        if (k == INT_MAX) return;  // the second candidate lies above every bound
        k = k + 1;
        if (k > fill.max || k < fill.min) return;
        F = z != 0 ? F + m0 / q : F + m0;
        if (!(std::fabs(F - e.M) < tolerance)) return;
    }
    e.S[0].count = k;

    double sum = 0.0;
    for (int i = 0; i < e.n; ++i)
        sum += static_cast<double>(static_cast<std::int64_t>(e.S[i].count) * (static_cast<std::int64_t>(e.S[i].valence) - 2));
    const double dbe = search::DoubleBondEquivalent(sum, z);
    if (!acceptedByDbeRules(dbe, e.settings)) return;

    for (int i = 0; i < e.n; ++i) e.rowCounts[e.S[i].row - 1] = e.S[i].count;
    e.sink(search::HitView{e.M, (e.M - F) / e.M * search::kPpmScale, dbe, F, e.rowCounts});
}
