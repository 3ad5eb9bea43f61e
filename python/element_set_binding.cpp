// morvex.ElementSet: the element rows of a search, from an element table file or
// from Python tuples, and the module's exception types.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "elements/element_bounds.h"
#include "elements/element_file.h"
#include "elements/element_symbol_list.h"
#include "elements/name_spellings.h"
#include "python/bindings.h"
#include "search/element_list.h"
#include "search/name_field.h"
#include "refusal/refusal.h"

namespace py = pybind11;

namespace morvex_python {

namespace {

py::object errorType(const char* name) { return py::module_::import("morvex._core").attr(name); }

void addError(py::module_& m, const char* name, PyObject* base, const char* doc) {
    PyObject* type = PyErr_NewExceptionWithDoc((std::string("morvex.") + name).c_str(), doc, base, nullptr);
    if (type == nullptr) throw py::error_already_set();
    m.add_object(name, py::reinterpret_steal<py::object>(type));
}

using Row = std::tuple<std::string, int, double, int, int>;

Row toTuple(const search::ElementRow& row) { return {row.name, row.valence, row.exactMass, row.min, row.max}; }

search::ElementRow fromTuple(const Row& t) {
    return search::ElementRow{std::get<0>(t), std::get<1>(t), std::get<2>(t), std::get<3>(t), std::get<4>(t)};
}

// Names as the element list holds them (cut to its name field), so a set gives the
// same search whether it comes from a file or from Python.
std::string listName(const std::string& name) { return search::FitNameField(name, kElementNodeNameSize); }

// A name the catalogue spells otherwise ("hydrogen", "Sulfur") is taken as the
// catalogue's, with a warning that says so: formulas, isotope patterns and rules
// know elements by the catalogue's names only, and would otherwise treat it as an
// element of the user's own with no symbol.
void takeCatalogueSpelling(search::ElementRow& row, const std::string& where) {
    const auto spelled = elements::CatalogueSpellingOf(row.name);
    if (!spelled) return;
    const std::string message =
        where + "\"" + row.name + "\" is taken as the element \"" + std::string(*spelled) + "\", as the catalogue spells it";
    row.name = std::string(*spelled);
    if (PyErr_WarnEx(PyExc_UserWarning, message.c_str(), 1) != 0) throw py::error_already_set();
}

// Rows typed by the caller: a duplicate or an impossible row is a mistake to show,
// as the element dialogs show them, not one to pass over.
ElementSet fromRows(const std::vector<Row>& tuples) {
    ElementSet set;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < tuples.size(); ++i) {
        search::ElementRow row = fromTuple(tuples[i]);
        const std::string where = "element " + std::to_string(i) + " (\"" + row.name + "\"): ";
        row.name = listName(row.name);
        takeCatalogueSpelling(row, where);
        if (!std::isfinite(row.exactMass)) throw py::value_error(where + "the exact mass is not a finite number");
        if (row.min < 0) throw py::value_error(where + "Min cannot be below 0");
        if (const std::string fault = elements::ValenceFault(row.valence); !fault.empty())
            throw py::value_error(where + fault);
        if (!seen.insert(row.name).second)
            throw py::value_error(where + "that element is already in the set");
        set.rows.push_back(std::move(row));
    }
    return set;
}

// The set as File > Load adds it to an empty table: the first line of a name wins.
ElementSet fromFile(const std::filesystem::path& path) {
    const elements::ElementFileContents contents = elements::ReadElementFile(path.string());
    if (contents.problem) {
        py::dict attributes;
        attributes["filename"] = contents.problem->where;
        Raise("ElementFileError", contents.problem->what, attributes);
    }
    if (!contents.refused.empty()) {
        const elements::RefusedLine& first = contents.refused.front();
        py::dict attributes;
        attributes["filename"] = path.string();
        attributes["line"] = first.lineNumber;
        attributes["reason"] = first.reason;
        Raise("ElementFileError", path.string() + " line " + std::to_string(first.lineNumber) + ": " + first.reason,
              attributes);
    }
    ElementSet set;
    std::vector<search::ElementRow> rows = contents.rows;
    for (search::ElementRow& row : rows) takeCatalogueSpelling(row, path.string() + ": ");
    set.rows = search::FirstOfEachListName(rows);
    if (set.rows.empty()) {
        py::dict attributes;
        attributes["filename"] = path.string();
        Raise("ElementFileError", path.string() + ": holds no elements", attributes);
    }
    return set;
}

// The set written as symbols with optional bounds, as morvex-cli --elements takes it.
ElementSet fromSymbols(const std::string& text) {
    elements::SymbolListParse parsed = elements::ParseElementSymbols(text);
    if (parsed.problem) throw py::value_error(parsed.problem->what);
    ElementSet set;
    set.rows = std::move(parsed.rows);
    return set;
}

std::vector<Row> tuplesOf(const ElementSet& set) {
    std::vector<Row> rows;
    for (const search::ElementRow& row : set.rows) rows.push_back(toTuple(row));
    return rows;
}

}  // namespace

void Raise(const char* type, const std::string& message, const py::dict& attributes) {
    Raise(errorType(type), message, attributes);
}

void Raise(const py::handle& type, const std::string& message, const py::dict& attributes) {
    py::object exception = type(message);
    for (const auto& [key, value] : attributes) py::setattr(exception, key, value);
    PyErr_SetObject(exception.get_type().ptr(), exception.ptr());
    throw py::error_already_set();
}

void BindErrors(py::module_& m) {
    addError(m, "ElementFileError", PyExc_ValueError,
             "An element table file that cannot be read: it cannot be opened, holds no\n"
             "elements, or has a line that is not an element. `filename` names the file;\n"
             "for a refused line, `line` is its number (from 1) and `reason` says why.");
    addError(m, "FormulaError", PyExc_ValueError,
             "Formula text that does not describe a molecule. `errors` lists every\n"
             "refused line as (line number from 1, reason).");
    // A refusal of the core that no binding turned into an error of its own is a
    // value the caller gave that cannot be used.
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) std::rethrow_exception(thrown);
        } catch (const refusal::Refusal& refused) {
            PyErr_SetString(PyExc_ValueError, refused.what.c_str());
        }
    });
}

void BindElementSet(py::module_& m) {
    py::class_<ElementSet>(m, "ElementSet", R"doc(
The elements of a search, in table order: each with its name, valence, exact mass
(u) and the least and greatest number of atoms (a negative Max is derived from the
measured mass, as in the element table).

    ElementSet.from_file("chno.csv")
    ElementSet([("Carbon", 4, 12.0, 0, -1), ("Hydrogen", 1, 1.00782504, 0, -1)])

Element sets pickle as their rows, so they travel to other processes as data.
)doc")
        .def(py::init(&fromRows), py::arg("rows"), R"doc(
An element set from a list of (name, valence, exact_mass, min, max) tuples, in
table order. Names are cut to the 51 bytes the element list holds. Raises
ValueError for a repeated name, a Min below 0 or a mass that is not finite.
)doc")
        .def_static("from_file", &fromFile, py::arg("path"), R"doc(
Reads an element table file, the comma-separated "name,valence,mass,Min,Max"
lines that File > Save writes, with the reader File > Load and morvex-cli use.
The first line of a name wins, as when the file is loaded into an empty table.
Raises ElementFileError naming the file and the first refused line.
)doc")
        .def_static("from_symbols", &fromSymbols, py::arg("symbols"), R"doc(
An element set written as chemical symbols with optional bounds, as morvex-cli's
--elements takes it: "CHNOPS", "CHNOP[4]S[2]Cl[0-2]", "C[5-40]HNO", heavy
isotopes as "[13C]" or "[13C][0-2]". Each symbol takes the mass and valence the
periodic table enters, Min 0 and a Max derived from the measured mass unless the
bounds say otherwise ("[4]" is a Max, "[5-40]" a Min and a Max). Raises
ValueError naming the symbol at fault.
)doc")
        .def_property_readonly("names", [](const ElementSet& s) {
            std::vector<std::string> names;
            for (const search::ElementRow& row : s.rows) names.push_back(row.name);
            return names;
        }, "The element names in table order; find() names its count columns after them.")
        .def_property_readonly("rows", &tuplesOf, "The rows as (name, valence, exact_mass, min, max) tuples.")
        .def("__len__", [](const ElementSet& s) { return s.rows.size(); })
        .def("__eq__", [](const ElementSet& a, const ElementSet& b) { return tuplesOf(a) == tuplesOf(b); })
        .def("__repr__", [](const ElementSet& s) {
            std::string names;
            for (const search::ElementRow& row : s.rows) names += (names.empty() ? "" : ", ") + row.name;
            return "<morvex.ElementSet of " + std::to_string(s.rows.size()) + " elements: " + names + ">";
        })
        .def(py::pickle([](const ElementSet& s) { return tuplesOf(s); },
                        [](const std::vector<Row>& rows) { return fromRows(rows); }));
}

}  // namespace morvex_python
