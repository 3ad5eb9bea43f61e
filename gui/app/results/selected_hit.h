// The hit of one row of a results table, as the views of a hit read it back: M's
// counts, the adduct it was measured as, and the ion its Formula names.
#pragma once

#include <vector>

#include "chemistry/hit_ion.h"
#include "elements/element_row.h"
#include "search/adduct.h"

// M's counts of the hit in row `row` of the results table.
std::vector<int> HitCountsOfRow(int results, int row, std::size_t elementCount);

// The adduct the hit in `row` was measured as, or null for a plain search.
const search::Adduct* HitAdductOfRow(int results, int row);

// The ion the hit's row stands for: its Formula at its charge, which is what the
// spectra show.
results::HitIon HitIonOfRow(int results, int row, const std::vector<search::ElementRow>& elements);
