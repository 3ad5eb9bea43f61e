#include "chemistry/natural_isotopes.h"

#include <IsoSpec++/isoSpec++.h>  // defines what the element table header needs
#include <IsoSpec++/element_tables.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "elements/element_symbols.h"

namespace results {

namespace {

const std::map<std::string_view, NaturalIsotopes>& naturalIsotopes() {
    static const std::map<std::string_view, NaturalIsotopes> table = [] {
        std::map<std::string_view, NaturalIsotopes> t;
        for (std::size_t i = 0; i < IsoSpec::isospec_number_of_isotopic_entries; ++i) {
            if (IsoSpec::elem_table_probability[i] <= 0.0) continue;
            NaturalIsotopes& e = t[IsoSpec::elem_table_symbol[i]];
            e.masses.push_back(IsoSpec::elem_table_mass[i]);
            e.abundances.push_back(IsoSpec::elem_table_probability[i]);
            e.massNumbers.push_back(static_cast<int>(std::lround(IsoSpec::elem_table_massNo[i])));
        }
        return t;
    }();
    return table;
}

}  // namespace

const NaturalIsotopes* IsotopesOf(std::string_view rowName) {
    const std::optional<std::string_view> symbol = elements::SymbolForName(rowName);
    if (!symbol) return nullptr;
    const auto& table = naturalIsotopes();
    const auto it = table.find(*symbol);
    return it == table.end() ? nullptr : &it->second;
}

std::string_view IsotopeSymbolOf(std::string_view rowName) { return *elements::SymbolForName(rowName); }

std::size_t NearestIsotope(const NaturalIsotopes& isotopes, double mass) {
    return static_cast<std::size_t>(std::min_element(isotopes.masses.begin(), isotopes.masses.end(),
                                                     [mass](double a, double b) {
                                                         return std::fabs(a - mass) < std::fabs(b - mass);
                                                     }) -
                                    isotopes.masses.begin());
}

}  // namespace results
