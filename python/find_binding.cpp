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
#include <cstring>
#include <functional>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "elements/hill_formula.h"
#include "python/bindings.h"
#include "query/find_run.h"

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

void validate(const query::FindRequest& request) {
    const std::vector<double>& masses = request.masses;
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
    if (!std::isfinite(request.ppm) || request.ppm < 0) throw py::value_error("ppm must be a finite number, 0 or above");
    if (request.charge < -20 || request.charge > 20) throw py::value_error("charge must be a whole number from -20 to 20");
    if (!std::isfinite(request.acceptance.maxDbe)) throw py::value_error("max_dbe must be a finite number");
}

// A batch's formulas as prepare() leaves them in batch.text: each one's length
// (a size_t's bytes), then its characters, since a name without a symbol may hold
// any character at all.
void writeFormulas(const elements::HillFormulaWriter& formula, const query::HitBatch& batch, std::string& out) {
    std::string scratch(formula.maxLength(), '\0');
    for (std::size_t hit = 0; hit < batch.size(); ++hit) {
        const std::size_t length =
            static_cast<std::size_t>(formula.write(batch.countsOf(hit), scratch.data()) - scratch.data());
        out.append(reinterpret_cast<const char*>(&length), sizeof length);
        out.append(scratch.data(), length);
    }
}

void appendBatch(const query::HitBatch& batch, Columns& columns) {
    columns.query.insert(columns.query.end(), batch.size(), static_cast<std::int64_t>(batch.query));
    columns.measuredMass.insert(columns.measuredMass.end(), batch.size(), batch.measuredMass);
    columns.errorPpm.insert(columns.errorPpm.end(), batch.errorPpm.begin(), batch.errorPpm.end());
    columns.dbe.insert(columns.dbe.end(), batch.dbe.begin(), batch.dbe.end());
    columns.formulaMass.insert(columns.formulaMass.end(), batch.formulaMass.begin(), batch.formulaMass.end());
    columns.counts.insert(columns.counts.end(), batch.counts.begin(), batch.counts.end());
    for (std::size_t at = 0; at < batch.text.size();) {
        std::size_t length = 0;
        std::memcpy(&length, batch.text.data() + at, sizeof length);
        at += sizeof length;
        columns.formulaText.append(batch.text, at, length);
        columns.formulaEnd.push_back(columns.formulaText.size());
        at += length;
    }
}

// Runs the find into `columns`, ending early once `stopRequested` says so.
query::FindOutcome findAll(const query::FindRequest& request, Columns& columns,
                           const std::function<bool()>& stopRequested) {
    std::vector<std::string> names;
    for (const search::ElementRow& row : request.elements) names.push_back(row.name);
    const elements::HillFormulaWriter formula(names);
    columns.elements = request.elements.size();
    query::BatchConsumer consumer;
    consumer.prepare = [&formula](query::HitBatch& batch) { writeFormulas(formula, batch, batch.text); };
    consumer.deliver = [&columns](query::HitBatch& batch) {
        appendBatch(batch, columns);
        return true;
    };
    return query::RunFind(request, consumer, stopRequested);
}

// Runs work(stop) on a thread of its own with the GIL released; stop() answers
// whether the work should end early. Meanwhile the
// calling thread checks for signals every few milliseconds; on Ctrl+C it asks the
// search to stop, waits for it and raises KeyboardInterrupt (the hits are then the
// caller's to drop). Signal handlers run only on Python's main thread, so elsewhere
// the wait simply lasts until the work ends.
template <typename Work>
void runInterruptibly(Work&& work) {
    std::atomic<bool> interrupt{false};
    const std::function<bool()> stop = [&interrupt] { return interrupt.load(std::memory_order_relaxed); };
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
              bool showAll, unsigned jobs, bool withQuery) {
    query::FindRequest request;
    if (py::isinstance<py::float_>(masses) || py::isinstance<py::int_>(masses)) {
        request.masses.push_back(masses.cast<double>());
    } else {
        const auto array = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(masses);
        if (!array || array.ndim() != 1) throw py::type_error("masses must be a number or a one-dimensional sequence of numbers");
        request.masses.assign(array.data(), array.data() + array.size());
    }
    if (set.rows.empty()) throw py::value_error("the element set holds no elements");
    checkColumnNames(set);
    request.elements = set.rows;
    request.ppm = ppm;
    request.charge = charge;
    request.acceptance = search::AcceptanceSettings{maxDbe, radicals, showAll};
    request.jobs = jobs;
    validate(request);

    Columns columns;
    query::FindOutcome outcome;
    runInterruptibly([&](const std::function<bool()>& stop) { outcome = findAll(request, columns, stop); });
    if (!outcome.error.empty()) throw py::value_error(outcome.error);
    return toDict(std::move(columns), set, withQuery);
}

}  // namespace

void bindFind(py::module_& m) {
    // morvex.find (in Python, for its help text) calls this; with_query adds the
    // "query" column, the index of each hit's measured mass, which morvex.dask
    // joins the peaks' row keys on.
    m.def("find", &find, py::arg("elements"), py::arg("masses"), py::kw_only(), py::arg("ppm"), py::arg("charge"),
          py::arg("max_dbe"), py::arg("radicals"), py::arg("show_all"), py::arg("jobs"), py::arg("with_query"),
          "The search behind morvex.find; call that instead.");
}

}  // namespace morvex_python
