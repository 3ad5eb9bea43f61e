// The fragmentation trees of all the candidate ions of one precursor: those
// that share their rows and charge (the candidates of one measured mass as one
// adduct). Each is the tree BuildFragmentTree gives that candidate, number for
// number; the subformulas of each fragment peak come from one search per peak
// and charge shared by all of them (fragments/shared_subformulas.h), which is
// what lets tens of thousands of candidates of a heavy precursor be scored in
// seconds.
#pragma once

#include <span>
#include <vector>

#include "chemistry/composition.h"
#include "chemistry/measured_peaks.h"
#include "fragments/fragment_priors.h"
#include "fragments/fragmentation_tree.h"

namespace fragments {

// `layout`: the candidates' rows (their counts are not read); `counts`: each
// candidate's counts over them, candidate after candidate; `charge`: the
// precursor's signed charge. The trees in the candidates' order; none for a
// layout of no rows.
std::vector<FragmentTree> BuildFragmentTrees(std::span<const results::CompositionRow> layout, int charge,
                                             std::span<const int> counts, std::span<const results::MeasuredPeak> peaks,
                                             const FragmentPriors& priors = DefaultFragmentPriors());

}  // namespace fragments
