/*
 * Builds the _core extension module: on import it sets the docstring and version, then each
 * binding function registers its part on the same module object.
 */
#include <pybind11/pybind11.h>

#include "morvex_version.h"
#include "python/bindings.h"

PYBIND11_MODULE(_core, m) {
    m.doc() = "The Morvex formula search core. Import the `morvex` package rather than this module.";
    m.attr("__version__") = kMorvexVersion;
    morvex_python::BindErrors(m);
    morvex_python::BindElementSet(m);
    morvex_python::BindFind(m);
    morvex_python::BindReference(m);
    morvex_python::BindIsotopes(m);
    morvex_python::BindFormula(m);
    morvex_python::BindSpectra(m);
}
