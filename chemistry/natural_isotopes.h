// The naturally occurring isotopes of each element, as IsoSpec++ tabulates them,
// looked up by the name of an element row: what every isotope pattern is made of.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace results {

struct NaturalIsotopes {
    std::vector<double> masses;
    std::vector<double> abundances;
    std::vector<int> massNumbers;
};

// The isotopes behind a row's name, or nullptr when the row stands for one isotope
// only as far as we know (no element name, or an element without stable isotopes).
const NaturalIsotopes* IsotopesOf(std::string_view rowName);

// The IsoSpec symbol of a row's element; only for a name IsotopesOf knows.
std::string_view IsotopeSymbolOf(std::string_view rowName);

// The isotope that a row's exact mass stands for: the one nearest to it. That is
// usually, but not always, the most abundant one (tungsten: 186W in the catalogue,
// 184W most abundant), so it is looked up rather than assumed.
std::size_t NearestIsotope(const NaturalIsotopes& isotopes, double mass);

}  // namespace results
