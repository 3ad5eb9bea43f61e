/*
 * Turns a fragment m/z into the compositions that a candidate ion's atoms can form. The
 * constructor plans one search per fragment charge, bounded by the ion's counts, and find runs
 * those plans on a peak's window, then maps the hits back to the ion's rows. RunSearch gets the
 * stored plans themselves, so calls on one finder share them.
 */
#include "fragments/subformulas.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "search/enumeration.h"

namespace fragments {

double RingsPlusDoubleBonds(std::span<const results::CompositionRow> rows, std::span<const int> counts) {
    double sum = 0.0;
    for (std::size_t i = 0; i < rows.size(); ++i) sum += static_cast<double>(counts[i]) * (rows[i].valence - 2);
    // With valences 4 and 1, C6H6 sums to 6 * 2 - 6 * 1 = 6 and gives 1 + 6 / 2 = 4.
    return 1.0 + sum / 2.0;
}

double IonMzOf(std::span<const results::CompositionRow> rows, int charge) {
    double mass = 0.0;
    for (const results::CompositionRow& row : rows) mass += row.exactMass * row.count;
    return charge != 0 ? search::MassToCharge(mass, charge) : mass;
}

SubformulaFinder::SubformulaFinder(std::span<const results::CompositionRow> ion, int charge)
    : rows_(ion.begin(), ion.end()), charge_(charge), precursorMz_(IonMzOf(ion, charge)) {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].count <= 0) continue;
        present_.push_back(i);
        searched_.push_back(search::ElementRow{rows_[i].name, rows_[i].valence, rows_[i].exactMass, 0, rows_[i].count});
    }
    if (searched_.empty() || charge == 0) return;
    const int sign = charge > 0 ? 1 : -1;
    // Plan p serves charge magnitude p + 1, which find relies on: a charge of -2 makes plans for
    // -1 and -2.
    for (int z = 1; z <= std::abs(charge); ++z) {
        search::SearchSettings settings;
        settings.mass = precursorMz_;
        settings.charge = sign * z;
        settings.acceptance.maxDbe = std::numeric_limits<double>::infinity();
        settings.acceptance.showAll = true;
        plans_.push_back(search::PlanSearch(searched_, settings));
    }
}

std::vector<Subformula> SubformulaFinder::find(double mz, double ppm) const {
    std::vector<Subformula> found;
    // The negated test turns away NaN as well as zero and negative values.
    if (!(mz > 0.0 && std::isfinite(mz) && ppm > 0.0 && std::isfinite(ppm))) return found;
    const int sign = charge_ > 0 ? 1 : -1;
    for (std::size_t p = 0; p < plans_.size(); ++p) {
        search::SearchPlan& plan = plans_[p];
        if (!plan.ok()) continue;
        search::SearchSettings settings;
        settings.mass = mz;
        settings.ppm = ppm;
        settings.charge = sign * static_cast<int>(p + 1);
        settings.acceptance.maxDbe = std::numeric_limits<double>::infinity();
        settings.acceptance.showAll = true;
        search::RunSearch(plan, settings, [&](const search::HitView& hit) {
            Subformula s;
            s.counts.assign(rows_.size(), 0);
            // Hits count the searched rows alone: with atoms in rows 0, 1 and 3, hit.counts[2]
            // goes to counts[3] and row 2 stays 0.
            for (std::size_t i = 0; i < present_.size(); ++i) s.counts[present_[i]] = hit.counts[i];
            s.rdbe = RingsPlusDoubleBonds(rows_, s.counts);
            if (s.rdbe < kLeastRdbe) return;
            s.charge = settings.charge;
            s.mz = hit.formulaMass;
            s.errorPpm = hit.errorPpm;
            found.push_back(std::move(s));
        });
    }
    return found;
}

}  // namespace fragments
