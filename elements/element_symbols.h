// Chemical symbols of the element names the program enters into its element table
// (the periodic-table buttons and the presets). Formulas in Hill order and the
// isotope pattern both need the symbol behind a name; names that are no element of
// the periodic table (user-defined names, isotope rows such as "13C") have none.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace elements {

struct ElementSymbol {
    std::string_view name;    // as it stands in the Name column, e.g. "Sulphur"
    std::string_view symbol;  // e.g. "S"
};

// Every element name with its symbol, as the catalogue holds them (in its order).
std::span<const ElementSymbol> ElementSymbolTable();

// The symbol of an element name, compared exactly (letter case included, as the
// element table compares names); nullopt when the name is no element's name.
std::optional<std::string_view> SymbolForName(std::string_view name);

// A heavy-isotope row name ("13C", "C13", "37Cl") with the element it belongs to.
struct HeavyIsotope {
    std::string_view name;    // the row name the presets and users enter: "13C", "C13"
    std::string_view parent;  // the element's row name: "Carbon"
    int massNumber;           // the isotope it stands for: 13
    double exactMass;         // u, as the common-isotopes panel and the presets enter it
};

// The isotope row names the program recognises, with their elements.
std::span<const HeavyIsotope> HeavyIsotopeTable();

// The heavy isotope a row name stands for, or null.
const HeavyIsotope* FindHeavyIsotope(std::string_view name);

}  // namespace elements
