// The fast search path: the same hits, in the same order and with the same
// numbers as EnumerateCounts, found without visiting the combinations that
// cannot end in a hit.
//
// It walks the enumerated levels in the plain order, but each level only runs
// over the counts whose branch can still land in the tolerance window (the plain
// walk cuts at the upper edge only). When the trailing levels are few enough
// combinations to list, and the leading levels repeat them often, they become a
// table grouped by the remainder of their mass modulo the fill mass: for each
// leading combination only the groups on the window's arc are read, so the work
// follows the number of hits rather than the size of the search space. Otherwise
// the innermost level is stepped and the fill element's reachable counts are
// tested with running sums.
//
// Those estimates carry a safety margin far above their rounding error, so they
// only ever drop combinations that cannot be hits; every combination that
// survives is judged by CheckMassLimit and OUT themselves, on the counts in S and
// in the plain walk's order, so no decision at a boundary can differ from it.
#pragma once

#include "search/enumeration.h"

namespace search {

// True when the fast walk applies to this search: at least two elements, every
// exact mass positive and finite, no negative minimum, and a positive measured
// mass and tolerance. Other searches (which find nothing, or need the plain
// walk's exact behaviour with negative counts) run the plain enumeration.
bool FastEnumerationApplies(const Enumeration& e);

// Runs the whole search from level 1, as EnumerateCounts (e, 1) does, and leaves
// every count at its minimum. Falls back to EnumerateCounts when
// FastEnumerationApplies is false.
void FastEnumerateCounts(const Enumeration& e);

}  // namespace search
