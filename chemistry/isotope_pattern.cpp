#include "chemistry/isotope_pattern.h"

#include <IsoSpec++/isoSpec++.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numeric>
#include <optional>
#include <string_view>

#include "chemistry/natural_isotopes.h"
#include "search/enumeration.h"

namespace results {

namespace {

void checkComputable(std::span<const CompositionRow> rows) {
    for (const CompositionRow& row : rows) {
        if (row.count < 0)
            throw refusal::Refusal{"\"" + row.name + "\" has a negative count (" +
                                      std::to_string(row.count) +
                                      "); a composition with fewer than no atoms has no "
                                      "isotope pattern.", row.name};
        if (row.count > 0 && !std::isfinite(row.exactMass))
            throw refusal::Refusal{"\"" + row.name +
                                      "\" has no usable exact mass; its isotope pattern "
                                      "cannot be computed.", row.name};
    }
}

struct RawPeak {
    double mass;
    double probability;
    std::string isotopologue;
};

// The composition split into what IsoSpec computes (elements with natural
// isotopes) and a fixed mass for everything else.
struct SplitComposition {
    std::map<std::string_view, int> atomsBySymbol;
    std::map<std::string_view, const NaturalIsotopes*> isotopesBySymbol;
    // The isotope each symbol's rows stand for (the first row's, should two differ).
    std::map<std::string_view, std::size_t> referenceBySymbol;
    // Added to every isotopologue mass: the monoisotopic rows' masses, and the
    // difference between the rows' own exact masses and IsoSpec's masses of the
    // isotopes they stand for (the catalogue's masses are older and slightly off).
    double massOffset = 0.0;
    long long atoms = 0;
};

SplitComposition splitComposition(std::span<const CompositionRow> rows) {
    SplitComposition split;
    for (const CompositionRow& row : rows) {
        if (row.count == 0) continue;
        split.atoms += row.count;
        const NaturalIsotopes* isotopes = IsotopesOf(row.name);
        if (isotopes == nullptr) {
            split.massOffset += row.exactMass * row.count;
            continue;
        }
        const std::string_view symbol = IsotopeSymbolOf(row.name);
        split.atomsBySymbol[symbol] += row.count;
        split.isotopesBySymbol[symbol] = isotopes;
        const std::size_t nearest = NearestIsotope(*isotopes, row.exactMass);
        split.referenceBySymbol.try_emplace(symbol, nearest);
        split.massOffset += (row.exactMass - isotopes->masses[nearest]) * row.count;
    }
    return split;
}

// Symbols in Hill order: carbon, hydrogen, then the others alphabetically (all
// alphabetically without carbon), as formulas are written.
std::vector<std::string_view> hillOrder(const SplitComposition& split) {
    std::vector<std::string_view> order;
    const bool carbon = split.atomsBySymbol.count("C") > 0;
    if (carbon) order.push_back("C");
    if (carbon && split.atomsBySymbol.count("H")) order.push_back("H");
    for (const auto& [symbol, atoms] : split.atomsBySymbol)
        if (std::find(order.begin(), order.end(), symbol) == order.end()) order.push_back(symbol);
    return order;
}

// `named`: with each isotopologue's name (its heavy isotopes), which the scoring of
// many candidates does without.
std::vector<RawPeak> isotopologues(const SplitComposition& split, bool named, double threshold) {
    if (split.atomsBySymbol.empty()) return {{split.massOffset, 1.0, {}}};

    const std::vector<std::string_view> symbols = hillOrder(split);
    std::vector<int> isotopeNumbers;
    std::vector<int> atomCounts;
    std::vector<const double*> masses;
    std::vector<const double*> abundances;
    for (std::string_view symbol : symbols) {
        const int atoms = split.atomsBySymbol.at(symbol);
        const NaturalIsotopes& isotopes = *split.isotopesBySymbol.at(symbol);
        isotopeNumbers.push_back(static_cast<int>(isotopes.masses.size()));
        atomCounts.push_back(atoms);
        masses.push_back(isotopes.masses.data());
        abundances.push_back(isotopes.abundances.data());
    }
    IsoSpec::Iso iso(static_cast<int>(atomCounts.size()), isotopeNumbers.data(), atomCounts.data(),
                     masses.data(), abundances.data());
    // A slightly lower cut than ours, so that rounding in IsoSpec's log-space test
    // cannot drop a peak that lies exactly at the threshold; ours is applied below.
    IsoSpec::IsoThresholdGenerator generator(std::move(iso), threshold * 0.999, false);

    // The signature gives each symbol's atoms per isotope, symbol after symbol.
    std::vector<int> signature(static_cast<std::size_t>(std::accumulate(isotopeNumbers.begin(), isotopeNumbers.end(), 0)));
    std::vector<RawPeak> peaks;
    while (generator.advanceToNextConfiguration()) {
        if (!named) {
            peaks.push_back({generator.mass() + split.massOffset, generator.prob(), {}});
            continue;
        }
        generator.get_conf_signature(signature.data());
        std::string name;
        std::size_t at = 0;
        for (std::size_t e = 0; e < symbols.size(); ++e) {
            const NaturalIsotopes& isotopes = *split.isotopesBySymbol.at(symbols[e]);
            const std::size_t reference = split.referenceBySymbol.at(symbols[e]);
            for (std::size_t i = 0; i < isotopes.masses.size(); ++i, ++at) {
                if (i == reference || signature[at] == 0) continue;
                if (!name.empty()) name += ' ';
                name += std::to_string(isotopes.massNumbers[i]) + std::string(symbols[e]) + std::to_string(signature[at]);
            }
        }
        peaks.push_back({generator.mass() + split.massOffset, generator.prob(), std::move(name)});
    }
    return peaks;
}

}  // namespace

double CompositionMass(std::span<const CompositionRow> rows) {
    double total = 0.0;
    for (const CompositionRow& row : rows) total += row.exactMass * row.count;
    return total;
}

double CompositionMz(std::span<const CompositionRow> rows, int charge) {
    return search::MassToCharge(CompositionMass(rows), charge);
}

double CompositionDbe(std::span<const CompositionRow> rows, int charge) {
    // Each term in 64 bits (a valence of INT_MIN minus 2 leaves an int), and the
    // sum in a double: a few terms of INT_MAX atoms times such a valence pass
    // what 64 bits hold, and a DBE that large needs no exact integer.
    double sum = 0.0;
    for (const CompositionRow& row : rows)
        sum += static_cast<double>(static_cast<std::int64_t>(row.count) * (static_cast<std::int64_t>(row.valence) - 2));
    return search::DoubleBondEquivalent(sum, charge);
}

std::string PeakLabel(int nominalOffset, double abundancePercent) {
    char text[64];
    std::snprintf(text, sizeof text, "M%+d  %.2f %%", nominalOffset, abundancePercent);
    return text;
}

namespace {

// The isotopologues at or above the threshold, in ascending mass, and the most
// abundant one's probability.
struct SortedPeaks {
    std::vector<RawPeak> raw;
    double top = 0.0;
};

SortedPeaks sortedPeaks(std::span<const CompositionRow> rows, bool named, double threshold = kPeakThreshold) {
    checkComputable(rows);
    const SplitComposition split = splitComposition(rows);
    if (split.atoms == 0) return {};

    std::vector<RawPeak> raw = isotopologues(split, named, threshold);
    const double top = std::max_element(raw.begin(), raw.end(), [](const RawPeak& a, const RawPeak& b) {
                           return a.probability < b.probability;
                       })->probability;
    std::erase_if(raw, [top, threshold](const RawPeak& p) { return p.probability < threshold * top; });
    std::sort(raw.begin(), raw.end(), [](const RawPeak& a, const RawPeak& b) {
        return a.mass != b.mass ? a.mass < b.mass : a.probability > b.probability;
    });
    return {std::move(raw), top};
}

}  // namespace

std::vector<PatternPoint> IsotopePatternPoints(std::span<const CompositionRow> rows, int charge, double threshold) {
    const SortedPeaks sorted = sortedPeaks(rows, false, std::max(threshold, kPeakThreshold));
    std::vector<PatternPoint> points;
    points.reserve(sorted.raw.size());
    for (const RawPeak& p : sorted.raw)
        points.push_back({search::MassToCharge(p.mass, charge), 100.0 * p.probability / sorted.top});
    return points;
}

std::vector<IsotopePeak> IsotopePattern(std::span<const CompositionRow> rows, int charge) {
    SortedPeaks sorted = sortedPeaks(rows, true);
    if (sorted.raw.empty()) return {};
    std::vector<RawPeak>& raw = sorted.raw;
    const double top = sorted.top;

    const double monoMass = CompositionMass(rows);
    std::vector<IsotopePeak> peaks;
    peaks.reserve(raw.size());
    for (const RawPeak& p : raw) {
        const double abundance = 100.0 * p.probability / top;
        const int offset = static_cast<int>(std::lround(p.mass - monoMass));
        peaks.push_back({p.mass, search::MassToCharge(p.mass, charge), abundance, offset, PeakLabel(offset, abundance),
                         p.isotopologue});
    }
    return peaks;
}

}  // namespace results
