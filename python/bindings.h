// The pieces of the morvex._core extension, one per part of the core it opens to
// Python; module.cpp puts them together.
#pragma once

#include <pybind11/pybind11.h>

#include <vector>

#include "search/search_setup.h"

namespace morvex_python {

// An element set as the search takes it: rows in table order, names unique.
struct ElementSet {
    std::vector<search::ElementRow> rows;
};

void BindErrors(pybind11::module_& m);
void BindElementSet(pybind11::module_& m);
void BindFind(pybind11::module_& m);
void BindReference(pybind11::module_& m);
void BindIsotopes(pybind11::module_& m);
void BindFormula(pybind11::module_& m);
void BindSpectra(pybind11::module_& m);

// Raises an exception of `type` with the message and the attributes given set on
// the exception object; the first form takes the name of one bound by BindErrors.
[[noreturn]] void Raise(const char* type, const std::string& message, const pybind11::dict& attributes = {});
[[noreturn]] void Raise(const pybind11::handle& type, const std::string& message, const pybind11::dict& attributes);

}  // namespace morvex_python
