// morvex.Formula: one formula as a value, read as find() writes formulas, with its
// mass, counts, Hill text, ions and isotope pattern from the same core that the
// search and the isotope view use.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chemistry/formula_composition.h"
#include "chemistry/isotope_pattern.h"
#include "chemistry/isotope_score.h"
#include "elements/element_symbols.h"
#include "elements/hill_formula.h"
#include "python/bindings.h"
#include "search/adduct.h"

namespace py = pybind11;

namespace morvex_python {
namespace {

// A parsed formula keeps the defaults below. Only ionOf sets charge, adduct and ionMz, and it sets
// them together, so an empty adduct marks a molecule wherever the two kinds are told apart.
struct Formula {
    std::vector<results::CompositionRow> rows;
    int charge = 0;
    std::string adduct;  // the adduct this ion was made with, empty for a molecule
    double ionMz = 0.0;  // its m/z as the search computes it for that adduct

    // exactMass is the mass of one atom, so each row counts for mass times count, and no electron
    // is added or taken off for a charge. For C8H10N4O2 that is 96 + 10.07825 + 56.01230 +
    // 31.98983 = 194.08038.
    double mass() const {
        double sum = 0.0;
        for (const results::CompositionRow& row : rows) sum += row.exactMass * row.count;
        return sum;
    }
    // Besides being shown to users, this text is half of what __eq__ and __hash__ compare, so a
    // change in how it is written also changes which formulas are equal.
    std::string hill() const {
        std::vector<elements::NamedCount> named;
        for (const results::CompositionRow& row : rows) named.push_back({row.name, row.count});
        return elements::HillFormula(named);
    }
};

// The symbol a row is written with: "C", or "[13C]" for a heavy isotope.
std::string symbolOf(const results::CompositionRow& row) {
    // The result must be text that CompositionFromFormula can read, because ionOf joins these
    // symbols with counts and parses them again.
    if (const auto symbol = elements::SymbolForName(row.name)) return std::string(*symbol);
    return "[" + row.name + "]";
}

// The errors attribute holds (1, message) pairs, the same shape isotopePattern gives it. Raise
// must not return here, since returning from a [[noreturn]] function is undefined behaviour.
[[noreturn]] void raiseFormulaError(const std::string& message) {
    py::dict attributes;
    py::list errors;
    errors.append(py::make_tuple(1, message));
    attributes["errors"] = errors;
    Raise("FormulaError", message, attributes);
}

// Serves both as the Python constructor and as the last step of ionOf, so a refusal of either text
// reaches Python as FormulaError.
Formula parse(const std::string& text) {
    Formula formula;
    try {
        formula.rows = results::CompositionFromFormula(text);
    } catch (const refusal::Refusal& refused) {
        raiseFormulaError(refused.what);
    }
    return formula;
}

// k molecules with the adduct's atoms added and taken away, at the adduct's charge.
Formula ionOf(const Formula& molecule, const std::string& text) {
    // Only a neutral molecule can be M. Calling ion() on the result of an earlier ion() with a
    // charge raises here instead of stacking two adducts.
    if (molecule.charge != 0) throw py::value_error("ion(): " + molecule.hill() + " is an ion already");
    const search::AdductParse parsed = search::ParseAdduct(text);
    if (!parsed.adduct) throw py::value_error("adduct \"" + text + "\": " + parsed.error);
    const search::Adduct& adduct = *parsed.adduct;
    std::map<std::string, long long> counts;
    // The map sorts by symbol, so the order of first appearance is kept apart. It decides the
    // order of the ion's rows and with it that of its counts dict.
    std::vector<std::string> order;
    for (const results::CompositionRow& row : molecule.rows) {
        const std::string symbol = symbolOf(row);
        if (!counts.count(symbol)) order.push_back(symbol);
        // The cast comes before the multiplication, so the product is formed in long long and not
        // in int. Two rows with the same symbol would add up under one key.
        counts[symbol] += static_cast<long long>(row.count) * adduct.multiplier;
    }
    // The net counts are signed, negative for atoms taken away. For [2M+H]+ of C8H10N4O2, H goes
    // from 20 to 21. An element new to the molecule, such as Na, starts from 0 and goes to the end
    // of the order.
    for (const search::AtomCount& atoms : adduct.net) {
        if (!counts.count(atoms.symbol)) order.push_back(atoms.symbol);
        counts[atoms.symbol] += atoms.count;
    }
    std::string ionText;
    for (const std::string& symbol : order) {
        // Counts are judged only after all additions and losses. [M-H]- of HCl leaves H at 0,
        // which is dropped to give "Cl1", while a molecule with no H ends at -1 and is refused.
        const long long n = counts[symbol];
        if (n < 0)
            throw py::value_error(molecule.hill() + " has too few atoms of " + symbol + " for " + adduct.text);
        if (n > 0) ionText += symbol + std::to_string(n);
    }
    // Happens when the adduct takes away the last atoms, as [M-H]- does to a formula of a single
    // H.
    if (ionText.empty()) throw py::value_error(adduct.text + " leaves no atom of " + molecule.hill());
    // Parsing the joined text gives the ion's rows their names and exact masses by the same route
    // as a typed formula, so adduct atoms need no mass lookup here.
    Formula ion = parse(ionText);
    ion.charge = adduct.charge;
    ion.adduct = adduct.text;
    // Takes the mass of one molecule M, not of the ion just built, because the adduct itself
    // carries the multiplier and the added atoms. For caffeine and [M+H]+ this gives 195.08765,
    // while ion.mass() is 195.08820, as it leaves out the missing electron.
    ion.ionMz = search::AdductIonMz(adduct, molecule.mass());
    return ion;
}

// ionMz stays 0 until ionOf sets it, so a molecule has to answer with its mass.
double mzOf(const Formula& formula) {
    return formula.adduct.empty() ? formula.mass() : formula.ionMz;
}

// The pattern of the formula at its charge; with a resolving power, the fine
// structure an instrument of that power cannot resolve merged as the scoring
// merges it.
py::dict patternOf(const Formula& formula, std::optional<double> resolution) {
    // Written as a negated condition so that NaN, for which every comparison is false, is refused
    // along with zero, negative and infinite values.
    if (resolution && !(*resolution > 0.0 && std::isfinite(*resolution)))
        throw py::value_error("resolution must be a resolving power above 0, such as 60000");
    std::vector<double> mz, abundance;
    {
        // Python's lock is given up for the calculation, so nothing in this block may touch a
        // Python object. Results go into plain vectors declared outside it and become NumPy arrays
        // once the lock is held again.
        py::gil_scoped_release release;
        const std::vector<results::IsotopePeak> peaks = results::IsotopePattern(formula.rows, formula.charge);
        if (resolution) {
            std::vector<results::PatternPeak> fine;
            for (const results::IsotopePeak& peak : peaks) fine.push_back({peak.mz, peak.abundance});
            results::MzTolerance width;
            // A resolving power is m/z over width, so its inverse is a relative width: 60000 gives
            // 16.67 ppm, about 0.00325 at m/z 195. The absolute width is set to 0 so that none is
            // given beside it.
            width.ppm = 1e6 / *resolution;
            width.da = 0.0;
            const std::vector<results::PatternPeak> merged = results::MergeUnresolved(fine, width);
            // Merging can change the highest intensity, so the peaks are scaled again to make it
            // 100: merged intensities of 125 and 10 come out as 100 and 8. With no peaks the loop
            // below does not run and nothing is divided by 0.
            double highest = 0.0;
            for (const results::PatternPeak& peak : merged) highest = std::max(highest, peak.intensity);
            for (const results::PatternPeak& peak : merged) {
                mz.push_back(peak.mz);
                abundance.push_back(100.0 * peak.intensity / highest);
            }
        } else {
            for (const results::IsotopePeak& peak : peaks) {
                mz.push_back(peak.mz);
                abundance.push_back(peak.abundance);
            }
        }
    }
    py::dict result;
    // Given no base object, py::array_t copies the data, so the arrays outlive the local vectors.
    result["mz"] = py::array_t<double>(static_cast<py::ssize_t>(mz.size()), mz.data());
    result["abundance"] = py::array_t<double>(static_cast<py::ssize_t>(abundance.size()), abundance.data());
    return result;
}

}  // namespace

// All properties are bound read-only, so a Formula cannot change once made. Its hash depends on
// that, as a dict key must keep its hash.
void BindFormula(py::module_& m) {
    py::class_<Formula>(m, "Formula", R"doc(
A molecular formula, read as find() writes formulas: element symbols with their
counts (none is 1) and heavy isotopes in brackets, "C8H10N4O2", "C7[13C]H10N4O2".
Raises FormulaError for text that is no formula.

    >>> caffeine = morvex.Formula("C8H10N4O2")
    >>> round(caffeine.monoisotopic_mass, 6), caffeine.hill
    (194.080376, 'C8H10N4O2')
    >>> round(caffeine.ion("[M+H]+").mz, 5)
    195.08765
)doc")
        .def(py::init(&parse), py::arg("text"))
        .def_property_readonly("hill", &Formula::hill, "The formula in Hill order, as find() writes it.")
        .def_property_readonly("monoisotopic_mass", &Formula::mass,
                               "The mass in u of the molecule (or ion, electrons not counted) of "
                               "the lightest isotopes, heavy isotope rows at their own masses.")
        .def_property_readonly("counts", [](const Formula& f) {
            py::dict counts;
            // A Python dict keeps insertion order, so the row order shows through: the [M+Na]+ ion
            // of a molecule without sodium lists Na last.
            for (const results::CompositionRow& row : f.rows) counts[py::str(symbolOf(row))] = row.count;
            return counts;
        }, "Atoms per symbol, as a dict in the order the text names them: {\"C\": 8, \"H\": 10, ...}.")
        .def_property_readonly("charge", [](const Formula& f) { return f.charge; },
                               "The charge: 0 for a molecule, the adduct's for an ion().")
        .def_property_readonly("adduct", [](const Formula& f) -> py::object {
            // The lambda names py::object as its return type because the two returns differ in
            // type.
            if (f.adduct.empty()) return py::none();
            return py::str(f.adduct);
        }, "The adduct an ion() was made with, or None.")
        .def_property_readonly("mz", &mzOf,
                               "The m/z of an ion, as the search puts the molecule at for its adduct "
                               "(electrons counted); the monoisotopic mass of a molecule.")
        .def("ion", &ionOf, py::arg("adduct"), R"doc(
The ion this molecule forms as the adduct ("[M+H]+", "[M+Na]+", "[M-H]-",
"[2M+H]+", "[M+2H]2+"): its atoms, charge and m/z. Raises ValueError for text
that is no adduct, or when the molecule lacks atoms the adduct takes away.
)doc")
        .def("isotope_pattern", &patternOf, py::kw_only(), py::arg("resolution") = py::none(), R"doc(
The natural isotope pattern at the formula's charge as a dict of NumPy arrays
"mz" and "abundance" (percent of the most abundant peak), in ascending m/z.
resolution: a resolving power (m/FWHM, e.g. 60000): fine structure closer than
    m/z / resolution is merged into one peak at its abundance-weighted m/z, as
    the instrument shows it. None (default): the fine structure, every
    isotopologue of at least 0.1 % of the most abundant one.
)doc")
        .def("__str__", &Formula::hill)
        .def("__repr__", [](const Formula& f) {
            // The Hill text carries no charge, so an ion's adduct is added to tell it from a
            // molecule with the same atoms: Formula('C8H11N4O2', ion of [M+H]+).
            std::string text = "Formula('" + f.hill() + "')";
            if (!f.adduct.empty()) text = "Formula('" + f.hill() + "', ion of " + f.adduct + ")";
            return text;
        })
        .def("__eq__", [](const Formula& a, const Formula& b) {
            // The order of the text and the adduct do not count: "H2O" equals "OH2", but the
            // [M+H]+ ion of C8H10N4O2 differs from the molecule C8H11N4O2 by its charge. __hash__
            // uses the same pair and must change along with this.
            return a.hill() == b.hill() && a.charge == b.charge;
        })
        .def("__hash__", [](const Formula& f) { return py::hash(py::make_tuple(f.hill(), f.charge)); });
}

}  // namespace morvex_python
