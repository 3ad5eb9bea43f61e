#include "results/isotope_fold.h"

#include <algorithm>
#include <array>

namespace results {

namespace {

// "35Br" is the name the common-isotopes panel gives to bromine-81 (its mass is
// 80.916), so it folds into Bromine like the others.
constexpr std::array<HeavyIsotope, 9> kHeavyIsotopes{{
    {"13C", "Carbon", 13},
    {"C13", "Carbon", 13},
    {"2H", "Hydrogen", 2},
    {"15N", "Nitrogen", 15},
    {"18O", "Oxygen", 18},
    {"34S", "Sulphur", 34},
    {"S34", "Sulphur", 34},
    {"37Cl", "Chlorine", 37},
    {"35Br", "Bromine", 81},
}};

const HeavyIsotope* findHeavyIsotope(std::string_view name) {
    const auto* it = std::find_if(kHeavyIsotopes.begin(), kHeavyIsotopes.end(),
                                  [name](const HeavyIsotope& h) { return h.name == name; });
    return it == kHeavyIsotopes.end() ? nullptr : it;
}

}  // namespace

std::span<const HeavyIsotope> heavyIsotopeTable() { return kHeavyIsotopes; }

std::vector<int> foldHeavyIsotopes(std::span<const CompositionRow> rows) {
    std::vector<int> counts;
    counts.reserve(rows.size());
    for (const CompositionRow& row : rows) counts.push_back(row.count);

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const HeavyIsotope* heavy = findHeavyIsotope(rows[i].name);
        if (heavy == nullptr) continue;
        const auto parent = std::find_if(rows.begin(), rows.end(), [heavy](const CompositionRow& r) {
            return r.name == heavy->parent;
        });
        if (parent == rows.end()) continue;
        counts[static_cast<std::size_t>(parent - rows.begin())] += counts[i];
        counts[i] = 0;
    }
    return counts;
}

}  // namespace results
