#include "elements/element_catalogue.h"

#include <algorithm>
#include <array>

#include "ui/morvex_ids.h"

namespace elements {
namespace {

// Masses carry every digit the program has always entered for them; saved element
// files depend on these exact values.
constexpr std::array<CatalogueEntry, 83> kCatalogue{{
    {ids::PANEL::HG, "HG", "Hg", "Mercury", 201.970611572, -1},
    {ids::PANEL::CD, "CD", "Cd", "Cadmium", 113.903358459, -1},
    {ids::PANEL::ZN, "ZN", "Zn", "Zinc", 63.929145813, -1},
    {ids::PANEL::AU, "AU", "Au", "Gold", 196.966537476, -1},
    {ids::PANEL::AG, "AG", "Ag", "Silver", 106.905090332, -1},
    {ids::PANEL::RG, "RG", "Rg", "Roentgnium", 272.0, -1},
    {ids::PANEL::CU, "CU", "Cu", "Copper", 62.939598083, -1},
    {ids::PANEL::PT, "PT", "Pt", "Platinum", 194.964767456, -1},
    {ids::PANEL::PD, "PD", "Pd", "Palladium", 107.903892517, -1},
    {ids::PANEL::DS, "DS", "Ds", "Darmstadtium", 261.9, -1},
    {ids::PANEL::NI, "NI", "Ni", "Nickel", 57.935344696, -1},
    {ids::PANEL::IR, "IR", "Ir", "Iridium", 192.962921143, -1},
    {ids::PANEL::RH, "RH", "Rh", "Rhodium", 102.905502319, -1},
    {ids::PANEL::MT, "MT", "Mt", "Meitnerium", 266.0, -1},
    {ids::PANEL::CO, "CO", "Co", "Cobalt", 58.933197021, -1},
    {ids::PANEL::OS, "OS", "Os", "Osmium", 191.961471558, -1},
    {ids::PANEL::RU, "RU", "Ru", "Ruthenium", 101.904350281, -1},
    {ids::PANEL::HS, "HS", "Hs", "Hassium", 265.0, -1},
    {ids::PANEL::FE, "FE", "Fe", "Iron", 55.934940338, -1},
    {ids::PANEL::RE, "RE", "Re", "Rhenium", 186.955749512, -1},
    {ids::PANEL::TC, "TC", "Tc", "Technetium", 98.906196594, -1},
    {ids::PANEL::BH, "BH", "Bh", "Bohrium", 262.0, -1},
    {ids::PANEL::MN, "MN", "Mn", "Manganese", 54.938045502, -1},
    {ids::PANEL::W, "W", "W", "Tungsten", 185.954360962, -1},
    {ids::PANEL::MO, "MO", "Mo", "Molybdenum", 97.905403137, -1},
    {ids::PANEL::SG, "SG", "Sg", "Seaborgium", 263.0, -1},
    {ids::PANEL::CR, "CR", "Cr", "Chromium", 51.940509796, -1},
    {ids::PANEL::TA, "TA", "Ta", "Tantalum", 180.947998047, -1},
    {ids::PANEL::NB, "NB", "Nb", "Niobium", 92.9063797, -1},
    {ids::PANEL::DB, "DB", "Db", "Dubnium", 262.0, -1},
    {ids::PANEL::V, "V", "V", "Vanadium", 50.943962097, -1},
    {ids::PANEL::HF, "HF", "Hf", "Hafnium", 179.946548462, -1},
    {ids::PANEL::ZR, "ZR", "Zr", "Zirconium", 89.904701233, -1},
    {ids::PANEL::RF, "RF", "Rf", "Rutherfordium", 261.0, -1},
    {ids::PANEL::TI, "TI", "Ti", "Titanium", 47.947948456, -1},
    {ids::PANEL::LA, "LA", "La", "Lanthanum", 138.906341553, -1},
    {ids::PANEL::Y, "Y", "Y", "Yttrium", 88.905845642, -1},
    {ids::PANEL::AC, "AC", "Ac", "Actinium", 226.0, -1},
    {ids::PANEL::SC, "SC", "Sc", "Scandium", 44.959403992, -1},
    {ids::PANEL::RA, "RA", "Ra", "Radium", 226.0, 2},
    {ids::PANEL::BA, "BA", "Ba", "Barium", 137.905227661, 2},
    {ids::PANEL::SR, "SR", "Sr", "Strontium", 87.90561676, 2},
    {ids::PANEL::MG, "MG", "Mg", "Magnesium", 23.985040665, 2},
    {ids::PANEL::CA, "CA", "Ca", "Calcium", 39.962589264, 2},
    {ids::PANEL::AT, "AT", "At", "Astatine", 210.0, -1},
    {ids::PANEL::I, "I", "I", "Iodine", 126.904472351, 1},
    {ids::PANEL::BR, "BR", "Br", "Bromine", 78.918334961, 1},
    {ids::PANEL::CL, "CL", "Cl", "Chlorine", 34.968849182, 1},
    {ids::PANEL::F, "F", "F", "Fluorine", 18.998405, 1},
    {ids::PANEL::PO, "PO", "Po", "Polonium", 210.0, 4},
    {ids::PANEL::TE, "TE", "Te", "Tellurium", 129.906234741, 2},
    {ids::PANEL::SE, "SE", "Se", "Selenium", 79.916519165, 2},
    {ids::PANEL::S, "S", "S", "Sulphur", 31.972074, 2},
    {ids::PANEL::O, "O", "O", "Oxygen", 15.994915, 2},
    {ids::PANEL::BI, "BI", "Bi", "Bismuth", 208.980377197, 3},
    {ids::PANEL::SB, "SB", "Sb", "Antimony", 120.903823853, 2},
    {ids::PANEL::AS, "AS", "As", "Arsenic", 74.921592712, 3},
    {ids::PANEL::P, "P", "P", "Phosphorus", 30.9737634, 3},
    {ids::PANEL::N, "N", "N", "Nitrogen", 14.003074, 3},
    {ids::PANEL::PB, "PB", "Pb", "Lead", 207.976623535, 2},
    {ids::PANEL::SN, "SN", "Sn", "Tin", 119.902198792, 2},
    {ids::PANEL::GE, "GE", "Ge", "Germanium", 73.921180725, 2},
    {ids::PANEL::SI, "SI", "Si", "Silicon", 27.976930618, 4},
    {ids::PANEL::C, "C", "C", "Carbon", 12.0, 4},
    {ids::PANEL::TL, "TL", "Tl", "Thallium", 204.974395752, 3},
    {ids::PANEL::IN, "IN", "In", "Indium", 114.903877258, 3},
    {ids::PANEL::GA, "GA", "Ga", "Gallium", 68.925582886, 3},
    {ids::PANEL::AL, "AL", "Al", "Aluminum", 26.981529236, 3},
    {ids::PANEL::B, "B", "B", "Boron", 11.009309769, 3},
    {ids::PANEL::RN, "RN", "Rn", "Radon", 222.0, 0},
    {ids::PANEL::XE, "XE", "Xe", "Xenon", 131.904144287, 0},
    {ids::PANEL::KR, "KR", "Kr", "Krypton", 83.911506653, 0},
    {ids::PANEL::AR, "AR", "Ar", "Argon", 39.969989777, 0},
    {ids::PANEL::NE, "NE", "Ne", "Neon", 19.99243927, 0},
    {ids::PANEL::FR, "FR", "Fr", "Francium", 223.0, -1},
    {ids::PANEL::HE, "HE", "He", "Helium", 4.002600193, 0},
    {ids::PANEL::CS, "CS", "Cs", "Cesium", 132.905105591, 1},
    {ids::PANEL::RB, "RB", "Rb", "Rubidium", 84.91179657, 1},
    {ids::PANEL::K, "K", "K", "Potassium", 38.963710785, 1},
    {ids::PANEL::NA, "NA", "Na", "Sodium", 22.9897995, 1},
    {ids::PANEL::BE, "BE", "Be", "Beryllium", 9.012200356, 2},
    {ids::PANEL::LI, "LI", "Li", "Lithium", 7.015999794, 1},
    {ids::PANEL::H, "H", "H", "Hydrogen", 1.00782504, 1},
}};

}  // namespace

std::span<const CatalogueEntry> elementCatalogue() { return kCatalogue; }

const CatalogueEntry* catalogueEntryForButton(int buttonId) {
    const auto it = std::find_if(kCatalogue.begin(), kCatalogue.end(),
                                 [buttonId](const CatalogueEntry& entry) { return entry.buttonId == buttonId; });
    return it == kCatalogue.end() ? nullptr : &*it;
}

}  // namespace elements
