#include "elements/element_catalogue.h"

#include <algorithm>
#include <array>

namespace elements {
namespace {

// Masses carry every digit the program has always entered for them; saved element
// files depend on these exact values.
constexpr std::array<CatalogueEntry, 83> kCatalogue{{
    {"Hg", "Mercury", 201.970611572, -1},
    {"Cd", "Cadmium", 113.903358459, -1},
    {"Zn", "Zinc", 63.929145813, -1},
    {"Au", "Gold", 196.966537476, -1},
    {"Ag", "Silver", 106.905090332, -1},
    {"Rg", "Roentgnium", 272.0, -1},
    {"Cu", "Copper", 62.939598083, -1},
    {"Pt", "Platinum", 194.964767456, -1},
    {"Pd", "Palladium", 107.903892517, -1},
    {"Ds", "Darmstadtium", 261.9, -1},
    {"Ni", "Nickel", 57.935344696, -1},
    {"Ir", "Iridium", 192.962921143, -1},
    {"Rh", "Rhodium", 102.905502319, -1},
    {"Mt", "Meitnerium", 266.0, -1},
    {"Co", "Cobalt", 58.933197021, -1},
    {"Os", "Osmium", 191.961471558, -1},
    {"Ru", "Ruthenium", 101.904350281, -1},
    {"Hs", "Hassium", 265.0, -1},
    {"Fe", "Iron", 55.934940338, -1},
    {"Re", "Rhenium", 186.955749512, -1},
    {"Tc", "Technetium", 98.906196594, -1},
    {"Bh", "Bohrium", 262.0, -1},
    {"Mn", "Manganese", 54.938045502, -1},
    {"W", "Tungsten", 185.954360962, -1},
    {"Mo", "Molybdenum", 97.905403137, -1},
    {"Sg", "Seaborgium", 263.0, -1},
    {"Cr", "Chromium", 51.940509796, -1},
    {"Ta", "Tantalum", 180.947998047, -1},
    {"Nb", "Niobium", 92.9063797, -1},
    {"Db", "Dubnium", 262.0, -1},
    {"V", "Vanadium", 50.943962097, -1},
    {"Hf", "Hafnium", 179.946548462, -1},
    {"Zr", "Zirconium", 89.904701233, -1},
    {"Rf", "Rutherfordium", 261.0, -1},
    {"Ti", "Titanium", 47.947948456, -1},
    {"La", "Lanthanum", 138.906341553, -1},
    {"Y", "Yttrium", 88.905845642, -1},
    {"Ac", "Actinium", 226.0, -1},
    {"Sc", "Scandium", 44.959403992, -1},
    {"Ra", "Radium", 226.0, 2},
    {"Ba", "Barium", 137.905227661, 2},
    {"Sr", "Strontium", 87.90561676, 2},
    {"Mg", "Magnesium", 23.985040665, 2},
    {"Ca", "Calcium", 39.962589264, 2},
    {"At", "Astatine", 210.0, -1},
    {"I", "Iodine", 126.904472351, 1},
    {"Br", "Bromine", 78.918334961, 1},
    {"Cl", "Chlorine", 34.968849182, 1},
    {"F", "Fluorine", 18.998405, 1},
    {"Po", "Polonium", 210.0, 4},
    {"Te", "Tellurium", 129.906234741, 2},
    {"Se", "Selenium", 79.916519165, 2},
    {"S", "Sulphur", 31.972074, 2},
    {"O", "Oxygen", 15.994915, 2},
    {"Bi", "Bismuth", 208.980377197, 3},
    {"Sb", "Antimony", 120.903823853, 2},
    {"As", "Arsenic", 74.921592712, 3},
    {"P", "Phosphorus", 30.9737634, 3},
    {"N", "Nitrogen", 14.003074, 3},
    {"Pb", "Lead", 207.976623535, 2},
    {"Sn", "Tin", 119.902198792, 2},
    {"Ge", "Germanium", 73.921180725, 2},
    {"Si", "Silicon", 27.976930618, 4},
    {"C", "Carbon", 12.0, 4},
    {"Tl", "Thallium", 204.974395752, 3},
    {"In", "Indium", 114.903877258, 3},
    {"Ga", "Gallium", 68.925582886, 3},
    {"Al", "Aluminum", 26.981529236, 3},
    {"B", "Boron", 11.009309769, 3},
    {"Rn", "Radon", 222.0, 0},
    {"Xe", "Xenon", 131.904144287, 0},
    {"Kr", "Krypton", 83.911506653, 0},
    {"Ar", "Argon", 39.969989777, 0},
    {"Ne", "Neon", 19.99243927, 0},
    {"Fr", "Francium", 223.0, -1},
    {"He", "Helium", 4.002600193, 0},
    {"Cs", "Cesium", 132.905105591, 1},
    {"Rb", "Rubidium", 84.91179657, 1},
    {"K", "Potassium", 38.963710785, 1},
    {"Na", "Sodium", 22.9897995, 1},
    {"Be", "Beryllium", 9.012200356, 2},
    {"Li", "Lithium", 7.015999794, 1},
    {"H", "Hydrogen", 1.00782504, 1},
}};

}  // namespace

std::span<const CatalogueEntry> ElementCatalogue() { return kCatalogue; }

const CatalogueEntry* CatalogueEntryForSymbol(std::string_view symbol) {
    const auto it = std::find_if(kCatalogue.begin(), kCatalogue.end(),
                                 [symbol](const CatalogueEntry& entry) { return symbol == entry.symbol; });
    return it == kCatalogue.end() ? nullptr : &*it;
}

}  // namespace elements
