// The element catalogue: for each element of the periodic table the program
// offers, its symbol, name, exact mass and valence. Fixed data; the names are what
// the element table shows, what duplicate checks compare and what element files
// hold, so they never change. The periodic-table buttons that enter them are the
// elements GUI's (elements/element_buttons.h).
#pragma once

#include <span>
#include <string_view>

namespace elements {

// A valence the user supplies in the element dialog: the element has no fixed one.
inline constexpr int kFreeValence = -1;

struct CatalogueEntry {
    const char* symbol;  // "Hg", as formulas write it
    const char* name;    // as it stands in the Name column
    double exactMass;    // u, of the most abundant isotope
    int valence;         // kFreeValence, 0 for the noble gases
};

// Every element, in the order of the main panel's periodic-table buttons.
std::span<const CatalogueEntry> ElementCatalogue();

// The entry of a symbol ("Na"; case matters), or nullptr when the catalogue has none.
const CatalogueEntry* CatalogueEntryForSymbol(std::string_view symbol);

}  // namespace elements
