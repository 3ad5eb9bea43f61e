// morvex.reference_masses: the reference builder's computation, for formula lines
// held in Python.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "python/bindings.h"
#include "refbuilder/formula_text.h"
#include "refbuilder/ion_modes.h"
#include "refbuilder/reference_file.h"

namespace py = pybind11;

namespace morvex_python {

namespace {

// A text is its lines ("\n" or "\r\n" line ends); any other iterable gives one
// line per item.
std::vector<std::string> linesOf(const py::handle& lines) {
    std::vector<std::string> result;
    // A str is itself iterable, so it is tested first; otherwise the loop below would take each of
    // its characters as a line.
    if (py::isinstance<py::str>(lines)) {
        const std::string text = lines.cast<std::string>();
        std::size_t start = 0;
        // The <= lets a text that ends in a line end give one last empty line: "A\nB\n" gives "A",
        // "B" and "", and an empty text gives a single empty line.
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            result.push_back(std::move(line));
            // Without this break, start would stay within the text's size and the empty tail would
            // be read again.
            if (end == text.size()) break;
            start = end + 1;
        }
        return result;
    }
    for (const py::handle item : lines) {
        // The check comes before the cast because pybind11 also converts bytes to std::string,
        // which would let them through as formula lines.
        if (!py::isinstance<py::str>(item))
            throw py::type_error("reference_masses: each line must be a str, not " +
                                 std::string(py::str(item.get_type().attr("__name__"))));
        result.push_back(item.cast<std::string>());
    }
    return result;
}

refbuilder::IonMode modeNamed(const std::string& name) {
    if (const auto mode = refbuilder::IonModeNamed(name)) return *mode;
    throw py::value_error("unknown ion mode \"" + name + "\"; use one of " + refbuilder::IonModeNameList());
}

py::array_t<double> referenceMasses(const py::object& lines, const std::string& mode, bool sort) {
    // The mode is settled before any line is read, so an unknown one raises ValueError even when
    // the lines have errors too.
    const refbuilder::IonMode ionMode = modeNamed(mode);
    refbuilder::FormulaListResult result = refbuilder::ComputeFormulaList(linesOf(lines), ionMode);
    if (!result.ok()) {
        // Each error goes along as a (line number, description) tuple, beside the one message that
        // joins them all.
        py::list errors;
        for (const refbuilder::LineError& error : result.errors)
            errors.append(py::make_tuple(error.lineNumber, refbuilder::DescribeLineError(error)));
        py::dict attributes;
        attributes["errors"] = errors;
        Raise("FormulaError", refbuilder::FormatLineErrors(result.errors), attributes);
    }
    if (sort) refbuilder::SortReferenceValues(result.values);
    // Given no owner object, array_t copies the values, so the array stays valid after result is
    // gone.
    return py::array_t<double>(static_cast<py::ssize_t>(result.values.size()), result.values.data());
}

}  // namespace

void BindReference(py::module_& m) {
    // The py::arg names are the keywords Python callers write, and the default for sort exists
    // only here, not in the C++ function.
    m.def("reference_masses", &referenceMasses, py::arg("lines"), py::arg("mode"), py::arg("sort") = true,
          R"doc(
The m/z values a reference file holds for formula lines, as the reference builder
computes them: a float64 NumPy array.

lines: one formula per line in the builder's syntax, comma-separated items with
    their counts ("C6,H12,O6", "13C1,C5,H12,O6", "CHARGE2" sets the charge); a
    str (split at its line ends) or a list of str. A last empty line is ignored.
mode: "neutral", "esi+", "esi-", "rad+" or "rad-" (the builder's five buttons).
sort: True (default) for the reference file's ascending order; False keeps the
    lines' order, one value per line.

Raises FormulaError naming every line that is not a formula, before any value is
computed, and ValueError for an unknown mode.

    >>> morvex.reference_masses(["C6,H12,O6", "C2,H6,O1", "Na1,Cl1"], "esi+")
    array([ 47.049142...,  58.965925..., 181.070667...])
)doc");
}

}  // namespace morvex_python
