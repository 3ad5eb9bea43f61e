// morvex.isotope_pattern: the natural isotope pattern of a formula, as the isotope
// view computes it for a hit.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "python/bindings.h"
#include "chemistry/formula_composition.h"
#include "chemistry/isotope_pattern.h"
#include "search/search_limits.h"

namespace py = pybind11;

namespace morvex_python {

namespace {

// The charge is used as given and no atoms are added for it, so the caller passes the ion's own
// formula: C8H11N4O2 with charge 1 for protonated C8H10N4O2.
py::dict isotopePattern(const std::string& formula, int charge) {
    // Both ends of the range are allowed. This comes before parsing, so a bad charge is reported
    // as ValueError even when the formula is bad too.
    if (charge < -search::kMaxCharge || charge > search::kMaxCharge)
        throw py::value_error("charge must be a whole number from -" + std::to_string(search::kMaxCharge) + " to " +
                              std::to_string(search::kMaxCharge));
    std::vector<results::CompositionRow> rows;
    try {
        rows = results::CompositionFromFormula(formula);
    } catch (const refusal::Refusal& refused) {
        // Python exceptions carry the refusal as a list of (1, message) pairs, in the same form as
        // errors from the Formula constructor.
        py::dict attributes;
        py::list errors;
        errors.append(py::make_tuple(1, refused.what));
        attributes["errors"] = errors;
        Raise("FormulaError", refused.what, attributes);
    }
    std::vector<results::IsotopePeak> peaks;
    {
        // Only C++ values are used while Python's lock is released. The inner scope ends before
        // the arrays are made, because creating them needs the lock.
        py::gil_scoped_release release;
        peaks = results::IsotopePattern(rows, charge);
    }
    const auto n = static_cast<py::ssize_t>(peaks.size());
    // The arrays start out uninitialised at their final size, so the loop has to write every
    // column at every index. With no peaks they are simply empty.
    py::array_t<double> mz(n), mass(n), abundance(n);
    py::array_t<std::int32_t> offset(n);
    py::list labels;
    for (py::ssize_t i = 0; i < n; ++i) {
        const results::IsotopePeak& peak = peaks[static_cast<std::size_t>(i)];
        mz.mutable_at(i) = peak.mz;
        mass.mutable_at(i) = peak.mass;
        abundance.mutable_at(i) = peak.abundance;
        offset.mutable_at(i) = peak.nominalOffset;
        labels.append(peak.label);
    }
    py::dict result;
    result["mz"] = mz;
    result["mass"] = mass;
    result["abundance"] = abundance;
    result["offset"] = offset;
    // The object dtype keeps the labels as Python strings. Left to choose, NumPy would make a
    // fixed-width text array, or a float array from an empty list.
    result["label"] = py::module_::import("numpy").attr("array")(labels, py::arg("dtype") = "object");
    return result;
}

}  // namespace

// The default charge of 0 passes the range check, so a call with the formula alone works and
// yields masses.
void BindIsotopes(py::module_& m) {
    m.def("isotope_pattern", &isotopePattern, py::arg("formula"), py::arg("charge") = 0, R"doc(
The natural isotope pattern of a formula, as the isotope view shows it for a hit:
a dict of NumPy arrays, one entry per isotopologue with at least 0.1 % of the
most abundant one's abundance, in ascending m/z.

formula: as find() writes it, "C8H11N4O2" or "C7[13C]H11N4O2": element symbols
    with their counts (none is 1), heavy isotopes in brackets. Masses are those
    the periodic-table buttons enter, and the isotope's own for a heavy isotope.
charge: the ion's signed charge, -20 to 20 (default 0: masses, not m/z).

Columns: "mz" and "mass" (u), "abundance" (percent of the most abundant
isotopologue, which has 100), "offset" (k of M+k, whole mass units above the
monoisotopic peak) and "label" ("M+1  8.72 %"). Raises FormulaError for text
that is no formula.

    >>> p = morvex.isotope_pattern("C8H11N4O2", charge=1)
    >>> p["label"][:3]
    array(['M+0  100.00 %', 'M+1  1.46 %', 'M+1  8.72 %'], dtype=object)
)doc");
}

}  // namespace morvex_python
