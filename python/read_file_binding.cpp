// morvex.read_spectra: the spectra of a file (mzML, mzXML, MGF, MSP, MassBank
// records, plain text) as the core's one reader hands them out, each as plain
// values and NumPy arrays.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

#include "python/bindings.h"
#include "refusal/refusal.h"
#include "spectra/spectrum_reader.h"

namespace py = pybind11;

namespace morvex_python {

namespace {

// Unknown leaves the switch and becomes None. With no default label, a compiler can warn when a
// new polarity is not handled.
py::object polarityOf(spectra::Polarity polarity) {
    switch (polarity) {
        case spectra::Polarity::Positive:
            return py::str("positive");
        case spectra::Polarity::Negative:
            return py::str("negative");
        case spectra::Polarity::Unknown:
            break;
    }
    return py::none();
}

// Copies everything into new Python objects, which matters because readSpectra reuses one Spectrum
// for the whole file.
py::dict fieldsOf(const spectra::Spectrum& s) {
    py::array_t<double> mz(static_cast<py::ssize_t>(s.peaks.size()));
    py::array_t<double> intensity(static_cast<py::ssize_t>(s.peaks.size()));
    // Unchecked access skips bounds checks on each write. It relies on both arrays having been
    // made with exactly one slot per peak.
    auto m = mz.mutable_unchecked<1>();
    auto i = intensity.mutable_unchecked<1>();
    for (std::size_t p = 0; p < s.peaks.size(); ++p) {
        m(static_cast<py::ssize_t>(p)) = s.peaks[p].mz;
        i(static_cast<py::ssize_t>(p)) = s.peaks[p].intensity;
    }
    py::dict fields;
    fields["mz"] = mz;
    fields["intensity"] = intensity;
    // Level 0 stands for "not given" and becomes None. Both branches are wrapped in py::object
    // because a conditional expression needs one common type.
    fields["ms_level"] = s.msLevel == 0 ? py::object(py::none()) : py::object(py::int_(s.msLevel));
    fields["precursor_mz"] = s.precursorMz ? py::object(py::float_(*s.precursorMz)) : py::object(py::none());
    fields["precursor_charge"] = s.precursorCharge == 0 ? py::object(py::none()) : py::object(py::int_(s.precursorCharge));
    // Presence is tested, not the value, so a retention time of 0.0 stays 0.0. The precursor
    // charge above has no such distinction, and 0 there means None.
    fields["rt_seconds"] = s.retentionSeconds ? py::object(py::float_(*s.retentionSeconds)) : py::object(py::none());
    fields["id"] = s.id;
    fields["scan"] = s.scan ? py::object(py::int_(*s.scan)) : py::object(py::none());
    fields["polarity"] = polarityOf(s.polarity);
    fields["index"] = s.index;
    return fields;
}

// The spectra in file order (those of ms_level only, when given), and the
// message of each one skipped.
py::tuple readSpectra(const py::object& path, std::optional<int> msLevel) {
    // os.fspath accepts strings and path objects such as pathlib.Path, and raises TypeError for
    // other types.
    const std::string name = py::str(py::module_::import("os").attr("fspath")(path));
    py::list found;
    std::vector<std::string> skipped;
    // A refusal thrown while opening or reading ends the whole call with ValueError, and the
    // spectra found so far are dropped. A problem with a single spectrum comes back as Skipped
    // instead and reading goes on.
    try {
        auto reader = spectra::OpenSpectra(name);
        spectra::Spectrum spectrum;
        refusal::Refusal problem;
        for (std::size_t n = 0;; ++n) {
            // A long file is read with Ctrl+C heard now and then.
            if (n % 256 == 255 && PyErr_CheckSignals() != 0) throw py::error_already_set();
            const spectra::ReadOutcome read = reader->next(spectrum, problem);
            if (read == spectra::ReadOutcome::End) break;
            if (read == spectra::ReadOutcome::Skipped) {
                skipped.push_back(problem.what);
                continue;
            }
            // Skipped spectra are recorded before this filter, so their messages appear whatever
            // level was asked for. A spectrum without a level has 0 and is left out when ms_level
            // is 1 or 2.
            if (msLevel && spectrum.msLevel != *msLevel) continue;
            found.append(fieldsOf(spectrum));
        }
    } catch (const refusal::Refusal& refused) {
        throw py::value_error(refused.what);
    }
    return py::make_tuple(found, skipped);
}

}  // namespace

// The ms_level default of None arrives as an empty optional, which turns the level filter off.
void BindSpectra(py::module_& m) {
    m.def("read_spectra", &readSpectra, py::arg("path"), py::arg("ms_level") = py::none(),
          "The reader behind morvex.read_spectra; call that instead.");
}

}  // namespace morvex_python
