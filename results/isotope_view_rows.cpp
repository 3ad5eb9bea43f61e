#include "results/isotope_view_rows.h"

#include "results/isotope_fold.h"
#include "results/isotope_pattern.h"

namespace results {

namespace {

std::vector<int> countsOf(std::span<const CompositionRow> rows) {
    std::vector<int> counts;
    counts.reserve(rows.size());
    for (const CompositionRow& row : rows) counts.push_back(row.count);
    return counts;
}

}  // namespace

IsotopeViewRows isotopeViewRows(std::span<const CompositionRow> hit, double hitFormulaMass,
                                double hitDbe, int charge) {
    IsotopeViewRows view;
    view.rows.push_back({kSelectedHitLabel, hitFormulaMass, hitDbe, countsOf(hit)});

    const std::vector<int> folded = foldHeavyIsotopes(hit);
    const std::vector<CompositionRow> parent = withCounts(hit, folded);
    const double parentDbe = compositionDbe(parent, charge);
    view.rows.push_back({kMonoisotopicLabel, compositionMz(parent, charge), parentDbe, folded});

    try {
        for (const IsotopePeak& peak : isotopePattern(parent, charge))
            view.rows.push_back({peak.label, peak.mz, parentDbe, folded});
    } catch (const IsotopePatternError& error) {
        view.patternError = error.what();
    }
    return view;
}

}  // namespace results
