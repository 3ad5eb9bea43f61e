// morvex.find: the formula search over many measured masses, its hits as NumPy
// columns. The search runs on a thread of its own with the GIL released, while the
// calling thread watches for Ctrl+C.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "elements/hill_formula.h"
#include "python/bindings.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace morvex_python {

namespace {

// The hits of a whole find, column by column, filled without the GIL.
struct Columns {
    std::size_t elements = 0;
    std::vector<std::int64_t> query;  // index of the measured mass a hit belongs to
    std::vector<double> measuredMass, errorPpm, dbe, formulaMass;
    std::vector<std::int32_t> counts;  // hits x elements, row by row
    std::string formulaText;           // every formula, one after the other
    std::vector<std::size_t> formulaEnd;

    std::size_t size() const { return measuredMass.size(); }
};

void validate(const std::vector<double>& masses, const search::SearchSettings& settings) {
    for (std::size_t i = 0; i < masses.size(); ++i)
        if (!(masses[i] > 0.0) || !std::isfinite(masses[i])) {
            // `index` lets a caller name the mass in its own terms (a peak's row key).
            py::dict attributes;
            attributes["index"] = i;
            raise(PyExc_ValueError,
                  "masses[" + std::to_string(i) + "] = " + std::string(py::repr(py::float_(masses[i]))) +
                      ": a measured mass must be a finite number above 0",
                  attributes);
        }
    if (!std::isfinite(settings.ppm) || settings.ppm < 0)
        throw py::value_error("ppm must be a finite number, 0 or above");
    if (settings.charge < -20 || settings.charge > 20) throw py::value_error("charge must be a whole number from -20 to 20");
    if (!std::isfinite(settings.acceptance.maxDbe)) throw py::value_error("max_dbe must be a finite number");
}

// Runs the search of every mass in order into `columns`, ending early once `stop` says so.
void searchAll(const ElementSet& set, const std::vector<double>& masses, const search::SearchSettings& base, Columns& columns,
               search::SearchStop& stop, std::string& error) {
    std::vector<std::string> names;
    for (const search::ElementRow& row : set.rows) names.push_back(row.name);
    const elements::HillFormulaWriter formula(names);
    columns.elements = set.rows.size();
    for (std::size_t q = 0; q < masses.size() && !stop.stopped; ++q) {
        search::SearchSettings settings = base;
        settings.mass = masses[q];
        const search::SearchResult result = search::FindHits(set.rows, settings, stop);
        if (!result.error.empty()) {
            error = result.error;
            return;
        }
        for (const search::Hit& hit : result.hits) {
            columns.query.push_back(static_cast<std::int64_t>(q));
            columns.measuredMass.push_back(hit.measuredMass);
            columns.errorPpm.push_back(hit.errorPpm);
            columns.dbe.push_back(hit.dbe);
            columns.formulaMass.push_back(hit.formulaMass);
            columns.counts.insert(columns.counts.end(), hit.counts.begin(), hit.counts.end());
            columns.formulaText += formula(hit.counts);
            columns.formulaEnd.push_back(columns.formulaText.size());
        }
    }
}

// Runs work(stop) on a thread of its own with the GIL released. Meanwhile the
// calling thread checks for signals every few milliseconds; on Ctrl+C it asks the
// search to stop, waits for it and raises KeyboardInterrupt (the hits are then the
// caller's to drop). Signal handlers run only on Python's main thread, so elsewhere
// the wait simply lasts until the work ends.
template <typename Work>
void runInterruptibly(Work&& work) {
    std::atomic<bool> interrupt{false};
    search::SearchStop stop;
    stop.requested = [&interrupt] { return interrupt.load(std::memory_order_relaxed); };
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr failure;
    bool signalled = false;
    {
        py::gil_scoped_release release;
        std::thread worker([&] {
            try {
                work(stop);
            } catch (...) {
                failure = std::current_exception();
            }
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
            finished.notify_all();
        });
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; })) break;
            }
            py::gil_scoped_acquire acquire;
            // A handler that raised leaves its exception set on this thread, for below.
            if (PyErr_CheckSignals() != 0) {
                signalled = true;
                interrupt = true;
                break;
            }
        }
        worker.join();
    }
    if (signalled) throw py::error_already_set();
    if (failure) std::rethrow_exception(failure);
}

// A vector's storage handed to NumPy without a copy.
template <typename T>
py::array_t<T> toArray(std::vector<T>&& values) {
    auto* owned = new std::vector<T>(std::move(values));
    py::capsule release(owned, [](void* p) { delete static_cast<std::vector<T>*>(p); });
    return py::array_t<T>(static_cast<py::ssize_t>(owned->size()), owned->data(), release);
}

py::dict toDict(Columns&& c, const ElementSet& set, bool withQuery) {
    const std::size_t hits = c.size();
    py::list formulas(hits);
    std::size_t start = 0;
    for (std::size_t i = 0; i < hits; ++i) {
        formulas[i] = py::str(c.formulaText.data() + start, c.formulaEnd[i] - start);
        start = c.formulaEnd[i];
    }
    py::dict result;
    if (withQuery) result["query"] = toArray(std::move(c.query));
    result["measured_mass"] = toArray(std::move(c.measuredMass));
    result["error_ppm"] = toArray(std::move(c.errorPpm));
    result["dbe"] = toArray(std::move(c.dbe));
    result["formula_mass"] = toArray(std::move(c.formulaMass));
    for (std::size_t e = 0; e < c.elements; ++e) {
        std::vector<std::int32_t> column(hits);
        for (std::size_t i = 0; i < hits; ++i) column[i] = c.counts[i * c.elements + e];
        result[py::str(set.rows[e].name)] = toArray(std::move(column));
    }
    result["formula"] = py::module_::import("numpy").attr("array")(formulas, "dtype"_a = "object");
    return result;
}

const char* const kFixedColumns[] = {"measured_mass", "error_ppm", "dbe", "formula_mass", "formula"};

void checkColumnNames(const ElementSet& set) {
    for (const search::ElementRow& row : set.rows)
        for (const char* fixed : kFixedColumns)
            if (row.name == fixed)
                throw py::value_error("element \"" + row.name + "\" has the name of one of find's own columns; rename it");
}

py::dict find(const ElementSet& set, const py::object& masses, double ppm, int charge, double maxDbe, bool radicals,
              bool showAll, bool withQuery) {
    std::vector<double> values;
    if (py::isinstance<py::float_>(masses) || py::isinstance<py::int_>(masses)) {
        values.push_back(masses.cast<double>());
    } else {
        const auto array = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(masses);
        if (!array || array.ndim() != 1) throw py::type_error("masses must be a number or a one-dimensional sequence of numbers");
        values.assign(array.data(), array.data() + array.size());
    }
    if (set.rows.empty()) throw py::value_error("the element set holds no elements");
    checkColumnNames(set);
    search::SearchSettings settings;
    settings.ppm = ppm;
    settings.charge = charge;
    settings.acceptance = search::AcceptanceSettings{maxDbe, radicals, showAll};
    validate(values, settings);

    Columns columns;
    std::string error;
    runInterruptibly([&](search::SearchStop& stop) { searchAll(set, values, settings, columns, stop, error); });
    if (!error.empty()) throw py::value_error(error);
    return toDict(std::move(columns), set, withQuery);
}

}  // namespace

void bindFind(py::module_& m) {
    // morvex.find (in Python, for its help text) calls this; with_query adds the
    // "query" column, the index of each hit's measured mass, which morvex.dask
    // joins the peaks' row keys on.
    m.def("find", &find, py::arg("elements"), py::arg("masses"), py::kw_only(), py::arg("ppm"), py::arg("charge"),
          py::arg("max_dbe"), py::arg("radicals"), py::arg("show_all"), py::arg("with_query"),
          "The search behind morvex.find; call that instead.");
}

}  // namespace morvex_python
