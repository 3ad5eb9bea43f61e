#include "elements/element_symbols.h"

#include <algorithm>
#include <array>
#include <vector>

#include "elements/element_catalogue.h"

namespace elements {

std::span<const ElementSymbol> ElementSymbolTable() {
    // The catalogue's names and symbols: the names are what the Name column holds
    // ("Sulphur", "Aluminum", "Cesium", "Roentgnium").
    static const std::vector<ElementSymbol> table = [] {
        std::vector<ElementSymbol> symbols;
        for (const CatalogueEntry& entry : ElementCatalogue()) symbols.push_back({entry.name, entry.symbol});
        return symbols;
    }();
    return table;
}

std::optional<std::string_view> SymbolForName(std::string_view name) {
    const std::span<const ElementSymbol> table = ElementSymbolTable();
    const auto it = std::find_if(table.begin(), table.end(), [name](const ElementSymbol& e) { return e.name == name; });
    if (it == table.end()) return std::nullopt;
    return it->symbol;
}

namespace {

// "35Br" is the name the common-isotopes panel gives to bromine-81 (its mass is
// 80.916), so it stands for bromine-81; "81Br" is its proper name. The masses are
// the ones the common-isotopes panel and the CHONS preset enter, so that a row
// made from a symbol list equals the row the panel makes.
constexpr std::array<HeavyIsotope, 10> kHeavyIsotopes{{
    {"13C", "Carbon", 13, 13.003350258},
    {"C13", "Carbon", 13, 13.003350258},
    {"2H", "Hydrogen", 2, 2.013999939},
    {"15N", "Nitrogen", 15, 15.000109673},
    {"18O", "Oxygen", 18, 17.999160767},
    {"34S", "Sulphur", 34, 33.967861176},
    {"S34", "Sulphur", 34, 33.967861176},
    {"37Cl", "Chlorine", 37, 36.965904236},
    {"35Br", "Bromine", 81, 80.916290283},
    {"81Br", "Bromine", 81, 80.916290283},
}};

}  // namespace

std::span<const HeavyIsotope> HeavyIsotopeTable() { return kHeavyIsotopes; }

const HeavyIsotope* FindHeavyIsotope(std::string_view name) {
    const auto* it = std::find_if(kHeavyIsotopes.begin(), kHeavyIsotopes.end(),
                                  [name](const HeavyIsotope& h) { return h.name == name; });
    return it == kHeavyIsotopes.end() ? nullptr : it;
}

}  // namespace elements
