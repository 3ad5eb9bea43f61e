// The periodic-table buttons' catalogue: for each element button of the main
// panel, the name, exact mass and valence it enters. Fixed data; the names are
// what the element table shows, what duplicate checks compare and what element
// files hold, so they never change.
#pragma once

#include <span>

namespace elements {

// A valence the user supplies in the element dialog: the element has no fixed one.
inline constexpr int kFreeValence = -1;

struct CatalogueEntry {
    int buttonId;          // control ID of the button on the main panel
    const char* constant;  // the button's constant: its symbol in capitals
    const char* label;     // the button's label: the symbol
    const char* name;      // as it stands in the Name column
    double exactMass;      // u, of the most abundant isotope
    int valence;           // kFreeValence, 0 for the noble gases
};

// Every element button, in button-ID order.
std::span<const CatalogueEntry> elementCatalogue();

// The entry of an element button, or nullptr for any other control ID (the "?"
// button included).
const CatalogueEntry* catalogueEntryForButton(int buttonId);

}  // namespace elements
