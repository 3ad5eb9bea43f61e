#include "chemistry/isotope_view_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chemistry/isotope_fold.h"
#include "chemistry/isotope_pattern.h"

namespace results {

namespace {

std::vector<int> countsOf(std::span<const CompositionRow> rows) {
    std::vector<int> counts;
    counts.reserve(rows.size());
    for (const CompositionRow& row : rows) counts.push_back(row.count);
    return counts;
}

// The peaks of one nominal group, [first, last).
struct GroupSpan {
    std::size_t first, last;
};

std::vector<GroupSpan> nominalGroups(const std::vector<IsotopePeak>& peaks) {
    // Peaks come in ascending m/z, so each group's peaks follow one another.
    std::vector<GroupSpan> spans;
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        if (spans.empty() || peaks[spans.back().first].nominalOffset != peaks[i].nominalOffset)
            spans.push_back({i, i + 1});
        else
            spans.back().last = i + 1;
    }
    return spans;
}

}  // namespace

std::string GroupLabel(const PatternGroup& group) { return PeakLabel(group.nominalOffset, group.percent); }

std::string IsotopologueLabel(const std::string& isotopologue, double percent) {
    char text[32];
    std::snprintf(text, sizeof text, "  %.2f %%", percent);
    return "    " + (isotopologue.empty() ? std::string("main isotopes") : isotopologue) + text;
}

IsotopeViewRows IsotopeViewRowsFor(std::span<const CompositionRow> hit, double hitFormulaMass,
                                double hitDbe, int charge) {
    IsotopeViewRows view;
    view.rows.push_back({kSelectedHitLabel, hitFormulaMass, hitDbe, countsOf(hit)});

    const std::vector<int> folded = FoldHeavyIsotopes(hit);
    const std::vector<CompositionRow> parent = WithCounts(hit, folded);
    const double parentDbe = CompositionDbe(parent, charge);
    view.rows.push_back({kMonoisotopicLabel, CompositionMz(parent, charge), parentDbe, folded});

    std::vector<IsotopePeak> peaks;
    try {
        peaks = IsotopePattern(parent, charge);
    } catch (const refusal::Refusal& refused) {
        view.patternError = refused.what;
        return view;
    }
    for (const GroupSpan& span : nominalGroups(peaks)) {
        PatternGroup group{peaks[span.first].nominalOffset, 0.0, 0.0, 0.0};
        double weightedMz = 0.0;
        for (std::size_t i = span.first; i < span.last; ++i) {
            group.percent += peaks[i].abundance;
            weightedMz += peaks[i].abundance * peaks[i].mz;
            group.tallest = std::max(group.tallest, peaks[i].abundance);
        }
        group.mz = weightedMz / group.percent;
        view.groups.push_back(group);
        view.rows.push_back({GroupLabel(group), group.mz, parentDbe, folded});
        const bool onlyMonoisotopic = span.last - span.first == 1 && peaks[span.first].isotopologue.empty();
        for (std::size_t i = span.first; i < span.last && !onlyMonoisotopic; ++i)
            view.rows.push_back({IsotopologueLabel(peaks[i].isotopologue, peaks[i].abundance), peaks[i].mz, parentDbe, folded});
    }
    for (const IsotopePeak& peak : peaks) view.sticks.push_back({peak.mz, peak.abundance});
    return view;
}

std::vector<GroupComparison> CompareGroups(std::span<const PatternGroup> groups, std::span<const MeasuredPeak> peaks,
                                           int charge) {
    const double halfStep = 0.5 / (charge == 0 ? 1 : std::abs(charge));
    std::vector<GroupComparison> out;
    out.reserve(groups.size());
    for (const PatternGroup& group : groups) {
        GroupComparison c;
        for (const MeasuredPeak& peak : peaks) {
            if (std::abs(peak.mz - group.mz) >= halfStep) continue;
            if (!c.found || peak.intensity > c.ratio) {
                c.found = true;
                c.measuredMz = peak.mz;
                c.ratio = peak.intensity;  // the height for now
            }
        }
        if (c.found) {
            c.ppm = (c.measuredMz - group.mz) / group.mz * 1e6;
            c.ratio = group.percent > 0 ? c.ratio / group.percent : 0.0;
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace results
