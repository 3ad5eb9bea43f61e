#include <pybind11/pybind11.h>

#include "python/bindings.h"

PYBIND11_MODULE(_core, m) {
    m.doc() = "The Morvex formula search core. Import the `morvex` package rather than this module.";
    morvex_python::bindErrors(m);
    morvex_python::bindElementSet(m);
    morvex_python::bindFind(m);
    morvex_python::bindReference(m);
    morvex_python::bindIsotopes(m);
}
