#include "chemistry/resolved_pattern.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chemistry/isotope_pattern.h"
#include "chemistry/natural_isotopes.h"
#include "search/enumeration.h"

namespace chemistry {

namespace {

// Counts above this take the full pattern; a distribution per count up to it
// stays below a few MB.
constexpr int kLargestCount = 20000;
// Parts weaker than this share of the threshold, relative to the strongest so far,
// cannot move a peak that is kept.
constexpr double kPruneBelowThreshold = 1e-3;
// A step whose masses spread (standard deviation) by less than this share of the
// peak width shows as one peak: two equal parts half a width apart, or a weak
// part a width away from a strong one, merge on any instrument.
constexpr double kMergedSpread = 0.25;

}  // namespace

ResolvedPatternMaker::Distribution ResolvedPatternMaker::convolve(const Distribution& a, const Distribution& b) {
    Distribution product{};
    for (std::size_t i = 0; i <= kSteps; ++i) {
        if (a[i].abundance == 0.0) continue;
        for (std::size_t j = 0; i + j <= kSteps; ++j) {
            if (b[j].abundance == 0.0) continue;
            Step& into = product[i + j];
            into.abundance += a[i].abundance * b[j].abundance;
            into.moment += a[i].moment * b[j].abundance + a[i].abundance * b[j].moment;
            into.square += a[i].square * b[j].abundance + 2.0 * a[i].moment * b[j].moment + a[i].abundance * b[j].square;
        }
    }
    return product;
}

ResolvedPatternMaker::Element& ResolvedPatternMaker::elementOf(const results::CompositionRow& row) {
    for (Element& e : elements_)
        if (e.exactMass == row.exactMass && e.name == row.name) return e;
    Element e;
    e.name = row.name;
    e.exactMass = row.exactMass;
    Distribution one{};
    const results::NaturalIsotopes* isotopes = results::IsotopesOf(row.name);
    if (isotopes == nullptr) {
        e.fixedMass = true;
    } else {
        const std::size_t reference = results::NearestIsotope(*isotopes, row.exactMass);
        const double referenceAbundance = isotopes->abundances[reference];
        for (std::size_t i = 0; i < isotopes->masses.size(); ++i) {
            const int step = isotopes->massNumbers[i] - isotopes->massNumbers[reference];
            if (step < 0) e.served = false;
            if (step < 0 || step > kSteps) continue;
            const double abundance = isotopes->abundances[i] / referenceAbundance;
            const double mass = isotopes->masses[i] - isotopes->masses[reference];
            one[static_cast<std::size_t>(step)].abundance += abundance;
            one[static_cast<std::size_t>(step)].moment += abundance * mass;
            one[static_cast<std::size_t>(step)].square += abundance * mass * mass;
        }
    }
    // An element of one isotope moves no peak but the monoisotopic one's mass.
    if (std::all_of(one.begin() + 1, one.end(), [](const Step& s) { return s.abundance == 0.0; }))
        e.fixedMass = true;
    Distribution none{};
    none[0].abundance = 1.0;
    e.byCount = {none, one};
    elements_.push_back(std::move(e));
    return elements_.back();
}

const ResolvedPatternMaker::Distribution& ResolvedPatternMaker::distribution(Element& element, int count) {
    while (element.byCount.size() <= static_cast<std::size_t>(count))
        element.byCount.push_back(convolve(element.byCount.back(), element.byCount[1]));
    return element.byCount[static_cast<std::size_t>(count)];
}

bool ResolvedPatternMaker::make(std::span<const results::CompositionRow> ion, int charge, double mergeWidth,
                                double threshold, std::vector<results::PatternPeak>& peaks) {
    peaks.clear();
    used_.clear();
    bool atoms = false;
    for (const results::CompositionRow& row : ion) {
        if (row.count == 0) continue;
        if (row.count < 0 || row.count > kLargestCount || !std::isfinite(row.exactMass)) return false;
        atoms = true;
        Element& element = elementOf(row);
        if (!element.served) return false;
        if (!element.fixedMass) used_.push_back(distribution(element, row.count));
    }
    if (!atoms) return true;
    const double monoMass = results::CompositionMass(ion);
    const double widthU = mergeWidth * std::max(1, std::abs(charge));

    // Each step's abundance, mean mass and spread of masses over the whole
    // composition. Where every kept step's masses spread by less than a quarter of
    // the peak width, the instrument shows each step as one peak at its mean mass.
    Distribution whole{};
    whole[0].abundance = 1.0;
    for (const Distribution& d : used_) whole = convolve(whole, d);
    double highest = 0.0;
    for (const Step& s : whole) highest = std::max(highest, s.abundance);
    bool merged = true;
    for (const Step& s : whole) {
        if (s.abundance < threshold * highest) continue;
        const double mean = s.moment / s.abundance;
        if (s.square / s.abundance - mean * mean > kMergedSpread * kMergedSpread * widthU * widthU) merged = false;
    }
    if (merged) {
        for (const Step& s : whole)
            if (s.abundance >= threshold * highest && s.abundance > 0.0)
                peaks.push_back({search::MassToCharge(monoMass + s.moment / s.abundance, charge), s.abundance});
        return true;
    }

    // Otherwise element by element, the parts of a step kept apart where they lie
    // further apart than the peak width.
    for (std::vector<Part>& step : parts_) step.clear();
    parts_[0].push_back({0.0, 1.0});
    for (const Distribution& d : used_) {
        // Step k of the product gathers step i of the parts so far with step k - i
        // of this element; within a step the parts are kept in ascending mass and
        // merged as the instrument shows them, each joining the merged peak below
        // it while it lies within the width of that peak's centroid.
        double strongest = 0.0;
        for (int k = kSteps; k >= 0; --k) {
            std::vector<Part>& into = next_[static_cast<std::size_t>(k)];
            into.clear();
            for (int i = 0; i <= k; ++i) {
                const Step& s = d[static_cast<std::size_t>(k - i)];
                if (s.abundance == 0.0) continue;
                const double mass = s.moment / s.abundance;
                for (const Part& p : parts_[static_cast<std::size_t>(i)]) {
                    Part q{p.mass + mass, p.abundance * s.abundance};
                    std::size_t at = into.size();
                    into.push_back(q);
                    for (; at > 0 && into[at - 1].mass > q.mass; --at) into[at] = into[at - 1];
                    into[at] = q;
                }
            }
            for (const Part& p : into) strongest = std::max(strongest, p.abundance);
        }
        const double prune = kPruneBelowThreshold * threshold * strongest;
        for (std::size_t k = 0; k <= kSteps; ++k) {
            std::vector<Part>& merged = parts_[k];
            merged.clear();
            for (const Part& p : next_[k]) {
                if (p.abundance < prune) continue;
                if (!merged.empty() && p.mass - merged.back().mass <= widthU) {
                    Part& last = merged.back();
                    const double total = last.abundance + p.abundance;
                    last.mass = (last.mass * last.abundance + p.mass * p.abundance) / total;
                    last.abundance = total;
                    continue;
                }
                merged.push_back(p);
            }
        }
    }
    highest = 0.0;
    for (const std::vector<Part>& step : parts_)
        for (const Part& p : step) highest = std::max(highest, p.abundance);
    for (const std::vector<Part>& step : parts_)
        for (const Part& p : step)
            if (p.abundance >= threshold * highest)
                peaks.push_back({search::MassToCharge(monoMass + p.mass, charge), p.abundance});
    return true;
}

}  // namespace chemistry
