// The isotope pattern of an ion as an instrument of a given peak width shows it,
// up to a few isotope steps above its monoisotopic peak: what weighing many
// candidates against a measured window needs, far faster than the fine structure
// of every isotopologue.
//
// Each element's atoms are one distribution over whole isotope steps (the
// abundance of each step and its abundance-weighted mass), computed once per
// element and count and kept. A candidate's pattern is the convolution of its
// elements' distributions; within a step, the contributions of different elements
// stay apart only where they lie further apart than the peak width (13C against
// 15N at an Orbitrap's resolving power) and are merged where the instrument cannot
// tell them apart. Within one element the fine structure of a step is left merged:
// for the elements of organic compounds it is far below any instrument's reach.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "chemistry/composition.h"
#include "chemistry/isotope_score.h"

namespace chemistry {

class ResolvedPatternMaker {
public:
    // Isotope steps above the monoisotopic peak that a pattern reaches.
    static constexpr int kSteps = 6;

    // The pattern of the ion (rows with their counts) at the signed charge into
    // `peaks`: ascending m/z, heights relative to the monoisotopic peak's 1, the
    // monoisotopic peak at exactly the rows' mass; peaks closer than mergeWidth
    // (m/z) merged at their abundance-weighted m/z, and those below `threshold` of
    // the highest left out. False, with `peaks` unspecified, where this method does
    // not serve: a negative or huge count, a mass that is no number, or an element
    // with an isotope lighter than the one its row's mass stands for (iron's 54Fe),
    // for which the full pattern is the way. Not for use by two threads at once.
    bool make(std::span<const results::CompositionRow> ion, int charge, double mergeWidth, double threshold,
              std::vector<results::PatternPeak>& peaks);

private:
    // One isotope step of a distribution: its abundance relative to the
    // monoisotopic one, and the abundance-weighted sums of the mass above the
    // monoisotopic mass and of its square.
    struct Step {
        double abundance = 0.0;
        double moment = 0.0;
        double square = 0.0;
    };
    using Distribution = std::array<Step, kSteps + 1>;
    struct Element {
        std::string name;
        double exactMass = 0.0;
        bool fixedMass = false;  // no natural isotopes known: one mass only
        bool served = true;      // false: an isotope below the row's own
        std::vector<Distribution> byCount;  // [n]: n atoms, filled as counts are asked for
    };
    // A peak of a pattern being built: its mass above the monoisotopic mass and
    // abundance relative to the monoisotopic peak.
    struct Part {
        double mass;
        double abundance;
    };

    // The distribution of the sum of both, up to kSteps.
    static Distribution convolve(const Distribution& a, const Distribution& b);
    Element& elementOf(const results::CompositionRow& row);
    const Distribution& distribution(Element& element, int count);

    std::vector<Element> elements_;
    // The pattern so far and the next, step by step, ascending in mass within a
    // step; reused from candidate to candidate.
    std::array<std::vector<Part>, kSteps + 1> parts_, next_;
    std::vector<Distribution> used_;  // the candidate's elements' distributions
};

}  // namespace chemistry
