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

void OUT(const search::Enumeration& e, int z) {
    double partial = 0.0;
    for (int i = 1; i < e.n; ++i) partial += e.S[i].exactMass * e.S[i].count;
    OUTOfSum(e, z, partial);
}

void OUTOfSum(const search::Enumeration& e, int z, double partial) { search::HitTest(e, z).report(e, partial); }
