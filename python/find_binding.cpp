// morvex.find: the formula search over many measured masses, its hits as NumPy
// columns. The search runs on a thread of its own with the GIL released, while the
// calling thread watches for Ctrl+C.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "compounds/databases.h"
#include "python/bindings.h"
#include "query/annotate_run.h"
#include "query/find_run.h"
#include "query/hit_columns.h"
#include "query/hit_formulas.h"
#include "query/request_check.h"
#include "chemistry/isotope_score.h"
#include "chemistry/measured_peaks.h"
#include "search/adduct.h"
#include "search/adduct_search.h"
#include "search/plausibility_rules.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace morvex_python {

namespace {

// Texts of one column, one after the other, and where each ends.
struct TextColumn {
    std::string text;
    std::vector<std::size_t> end;
    void add(std::string_view value) {
        text += value;
        end.push_back(text.size());
    }
};

// One column after Formula, filled as its kind says.
struct FeatureColumn {
    const query::HitColumn* column;
    std::vector<double> reals;
    std::vector<std::int32_t> integers;
    TextColumn texts;
};

// The hits of a whole find, column by column, filled without the GIL.
struct Columns {
    std::size_t elements = 0;
    std::vector<std::int64_t> query;  // index of the measured mass a hit belongs to
    std::vector<double> measuredMass, errorPpm, dbe, formulaMass;
    std::vector<std::int32_t> counts;  // hits x elements, row by row
    TextColumn formula;
    std::vector<FeatureColumn> features;  // those the request turns on, in order

    std::size_t size() const { return measuredMass.size(); }
};

void validate(const query::FindRequest& request) {
    const std::vector<double>& masses = request.masses;
    for (std::size_t i = 0; i < masses.size(); ++i)
        if (!(masses[i] > 0.0) || !std::isfinite(masses[i])) {
            // `index` lets a caller name the mass in its own terms (a peak's row key).
            py::dict attributes;
            attributes["index"] = i;
            Raise(PyExc_ValueError,
                  "masses[" + std::to_string(i) + "] = " + std::string(py::repr(py::float_(masses[i]))) +
                      ": a measured mass must be a finite number above 0",
                  attributes);
        }
    if (!std::isfinite(request.ppm) || request.ppm < 0) throw py::value_error("ppm must be a finite number, 0 or above");
    if (request.charge < -search::kMaxCharge || request.charge > search::kMaxCharge)
        throw py::value_error("charge must be a whole number from -" + std::to_string(search::kMaxCharge) + " to " +
                              std::to_string(search::kMaxCharge));
    if (!std::isfinite(request.acceptance.maxDbe)) throw py::value_error("max_dbe must be a finite number");
}

// The text columns of a batch (the formula and the text columns the request
// turns on), written by prepare() into batch.text wherever the pipeline formats,
// and read back in order by deliver(), which takes the numbers from the batch.
// Each text is stored as its length (a size_t's bytes) and its characters, since
// a name without a symbol may hold any character at all.
class BatchColumns {
public:
    explicit BatchColumns(const query::FindRequest& request)
        : formulas_(search::NamesOf(request.elements), request.adducts), features_(query::FeatureColumnsOf(request)) {}

    std::vector<FeatureColumn> featureColumns() const {
        std::vector<FeatureColumn> columns;
        for (const query::HitColumn* column : features_) columns.push_back(FeatureColumn{column, {}, {}, {}});
        return columns;
    }

    void write(const query::HitBatch& batch, std::string& out) const {
        std::string text;
        const query::HitCellSource source{batch, formulas_, text};
        for (std::size_t hit = 0; hit < batch.size(); ++hit) {
            put(out, query::FormulaCell(source, hit).text);
            for (const query::HitColumn* column : features_)
                if (column->kind == query::CellKind::Text) put(out, column->cell(source, hit).text);
        }
    }

    void read(const query::HitBatch& batch, Columns& columns) const {
        std::string text;
        const query::HitCellSource source{batch, formulas_, text};
        std::size_t at = 0;
        for (std::size_t hit = 0; hit < batch.size(); ++hit) {
            columns.formula.add(take(batch.text, at));
            for (FeatureColumn& feature : columns.features) {
                switch (feature.column->kind) {
                    case query::CellKind::Real:
                        feature.reals.push_back(feature.column->cell(source, hit).real);
                        break;
                    case query::CellKind::Integer:
                        feature.integers.push_back(feature.column->cell(source, hit).integer);
                        break;
                    case query::CellKind::Text:
                        feature.texts.add(take(batch.text, at));
                        break;
                }
            }
        }
    }

private:
    static void put(std::string& out, std::string_view text) {
        const std::size_t length = text.size();
        out.append(reinterpret_cast<const char*>(&length), sizeof length);
        out.append(text);
    }
    static std::string_view take(const std::string& text, std::size_t& at) {
        std::size_t length = 0;
        std::memcpy(&length, text.data() + at, sizeof length);
        at += sizeof length;
        const std::string_view value(text.data() + at, length);
        at += length;
        return value;
    }

    query::HitFormulas formulas_;
    std::vector<const query::HitColumn*> features_;
};

void appendBatch(const query::HitBatch& batch, const BatchColumns& texts, Columns& columns) {
    columns.query.insert(columns.query.end(), batch.size(), static_cast<std::int64_t>(batch.query));
    columns.measuredMass.insert(columns.measuredMass.end(), batch.size(), batch.measuredMass);
    columns.errorPpm.insert(columns.errorPpm.end(), batch.errorPpm.begin(), batch.errorPpm.end());
    columns.dbe.insert(columns.dbe.end(), batch.dbe.begin(), batch.dbe.end());
    columns.formulaMass.insert(columns.formulaMass.end(), batch.formulaMass.begin(), batch.formulaMass.end());
    columns.counts.insert(columns.counts.end(), batch.counts.begin(), batch.counts.end());
    texts.read(batch, columns);
}

// Runs the find into `columns`, ending early once `stopRequested` says so.
query::FindOutcome findAll(const query::FindRequest& request, Columns& columns,
                           const std::function<bool()>& stopRequested) {
    const BatchColumns texts(request);
    columns.elements = request.elements.size();
    columns.features = texts.featureColumns();
    query::BatchConsumer consumer;
    consumer.prepare = [&texts](query::HitBatch& batch) { texts.write(batch, batch.text); };
    consumer.deliver = [&](query::HitBatch& batch) {
        appendBatch(batch, texts, columns);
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

py::object strings(const TextColumn& column) {
    py::list values(column.end.size());
    std::size_t start = 0;
    for (std::size_t i = 0; i < column.end.size(); ++i) {
        values[i] = py::str(column.text.data() + start, column.end[i] - start);
        start = column.end[i];
    }
    return py::module_::import("numpy").attr("array")(values, "dtype"_a = "object");
}

// The Python module's own column, before the hit-column set's: each hit's link to
// its measured mass.
constexpr const char* kPeakKey = "peak";

py::dict toDict(Columns&& c, const query::FindRequest& request) {
    using query::HitColumnId;
    const std::size_t hits = c.size();
    const auto key = [](HitColumnId id) { return py::str(std::string(query::ColumnOf(id).key)); };
    py::dict result;
    // Each hit's link to its measured mass: the 0-based position of the mass in the
    // input, so that hits join their peaks without matching floats.
    result[kPeakKey] = toArray(std::move(c.query));
    result[key(HitColumnId::MeasuredMass)] = toArray(std::move(c.measuredMass));
    result[key(HitColumnId::ErrorPpm)] = toArray(std::move(c.errorPpm));
    result[key(HitColumnId::Dbe)] = toArray(std::move(c.dbe));
    result[key(HitColumnId::FormulaMass)] = toArray(std::move(c.formulaMass));
    for (std::size_t e = 0; e < c.elements; ++e) {
        std::vector<std::int32_t> column(hits);
        for (std::size_t i = 0; i < hits; ++i) column[i] = c.counts[i * c.elements + e];
        result[py::str(request.elements[e].name)] = toArray(std::move(column));
    }
    result[key(HitColumnId::Formula)] = strings(c.formula);
    for (FeatureColumn& feature : c.features) {
        const py::str name(std::string(feature.column->key));
        switch (feature.column->kind) {
            case query::CellKind::Real:
                result[name] = toArray(std::move(feature.reals));
                break;
            case query::CellKind::Integer:
                result[name] = toArray(std::move(feature.integers));
                break;
            case query::CellKind::Text:
                result[name] = strings(feature.texts);
                break;
        }
    }
    return result;
}

// An element named like one of find's own columns would overwrite it in the dict.
void checkColumnNames(const ElementSet& set) {
    for (const search::ElementRow& row : set.rows)
        for (const query::HitColumn& column : query::HitColumns())
            if (row.name == kPeakKey || (!column.key.empty() && row.name == column.key))
                throw py::value_error("element \"" + row.name + "\" has the name of one of find's own columns; rename it");
}

// One adduct's text, or any iterable of them.
std::vector<search::Adduct> adductsOf(const py::object& given) {
    std::vector<std::string> texts;
    if (py::isinstance<py::str>(given)) {
        texts.push_back(given.cast<std::string>());
    } else {
        for (const py::handle item : given) {
            if (!py::isinstance<py::str>(item)) throw py::type_error("adducts must be str, such as \"[M+H]+\"");
            texts.push_back(item.cast<std::string>());
        }
    }
    std::vector<search::Adduct> adducts;
    for (const std::string& text : texts) {
        search::AdductParse parsed = search::ParseAdduct(text);
        if (!parsed.adduct) throw py::value_error("adduct \"" + text + "\": " + parsed.error);
        adducts.push_back(std::move(*parsed.adduct));
    }
    return adducts;
}

search::RulesMode rulesOf(const std::optional<std::string>& text) {
    search::RulesMode mode = search::RulesMode::Off;
    if (text && !search::ParseRulesMode(*text, mode))
        throw py::value_error("rules \"" + *text + "\": use \"golden\" or \"golden-extended\"");
    return mode;
}

// A spectrum file's path, or its peaks as (m/z, intensity) pairs. The peaks are
// handed to the file reader as the lines a file would hold, so both are held to
// the same rules. `what` names the argument in a refusal.
std::shared_ptr<const results::MeasuredSpectrum> spectrumOf(const py::object& given, const std::string& what = "spectrum") {
    if (given.is_none()) return nullptr;
    try {
        if (py::isinstance<py::str>(given) || py::hasattr(given, "__fspath__")) {
            const std::string path = py::str(py::module_::import("os").attr("fspath")(given));
            return std::make_shared<const results::MeasuredSpectrum>(results::ReadSpectrumFile(path));
        }
        const auto peaks = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(given);
        if (!peaks || peaks.ndim() != 2 || peaks.shape(1) != 2)
            throw py::type_error(what + " must be a file's path or (m/z, intensity) pairs");
        std::string lines;
        char text[64];
        for (py::ssize_t i = 0; i < peaks.shape(0); ++i) {
            const auto end = std::to_chars(text, text + sizeof text, peaks.at(i, 0)).ptr;
            lines.append(text, end) += ' ';
            lines.append(text, std::to_chars(text, text + sizeof text, peaks.at(i, 1)).ptr) += '\n';
        }
        std::istringstream in(lines);
        return std::make_shared<const results::MeasuredSpectrum>(results::ReadSpectrum(in, what));
    } catch (const refusal::Refusal& refused) {
        throw py::value_error(refused.what);
    }
}

// "5ppm" or "0.002" (u), or a number of u.
results::MzTolerance mzToleranceOf(const py::object& given) {
    const std::string text = py::isinstance<py::str>(given) ? given.cast<std::string>() : std::string(py::repr(given));
    const auto tolerance = results::ParseMzTolerance(text);
    if (!tolerance) throw py::value_error("mz_tolerance " + text + ": a width above 0, in u (0.002) or in ppm (\"5ppm\")");
    return *tolerance;
}

// A list's path, "hmdb", or several of them. The last set read is kept for the
// next call that names the same files unchanged: a notebook that calls find peak
// by peak reads HMDB once.
std::shared_ptr<const compounds::KnownCompounds> databasesOf(const py::object& given) {
    if (given.is_none()) return nullptr;
    std::vector<std::string> sources;
    const py::object fspath = py::module_::import("os").attr("fspath");
    const auto add = [&](const py::handle item) {
        if (!py::isinstance<py::str>(item) && !py::hasattr(item, "__fspath__"))
            throw py::type_error("database must be a list's path, \"hmdb\", or a list of them");
        sources.push_back(py::str(fspath(item)));
    };
    if (py::isinstance<py::str>(given) || py::hasattr(given, "__fspath__"))
        add(given);
    else
        for (const py::handle item : given) add(item);
    if (sources.empty()) return nullptr;
    static std::mutex lock;
    static std::string lastStamp;
    static std::shared_ptr<const compounds::KnownCompounds> last;
    const std::string stamp = compounds::DatabasesStamp(sources);
    {
        const std::lock_guard<std::mutex> held(lock);
        if (!stamp.empty() && stamp == lastStamp) return last;
    }
    compounds::LoadedDatabases loaded;
    {
        const py::gil_scoped_release released;
        loaded = compounds::LoadDatabases(sources);
    }
    if (loaded.problem) throw py::value_error("database " + loaded.problem->what);
    const std::lock_guard<std::mutex> held(lock);
    lastStamp = stamp;
    last = loaded.known;
    return last;
}

query::SortKey sortOf(const std::optional<std::string>& text) {
    if (!text) return query::SortKey::None;
    const auto key = query::ParseSortKey(*text);
    if (!key) throw py::value_error("sort \"" + *text + "\": one of \"error\", \"abs-error\", \"score\", \"mass\"");
    return *key;
}

// The settings find and annotate share, from their keywords; the masses, the
// measured spectra and the charge are each one's own.
query::FindRequest settingsOf(const ElementSet& set, double ppm, double maxDbe, bool radicals, bool showAll,
                              unsigned jobs, const py::object& adducts, const std::optional<std::string>& rules,
                              bool onlyPlausible, const py::object& mzTolerance, const std::optional<std::string>& sort,
                              std::size_t top, const py::object& database, bool knownOnly,
                              const std::optional<std::string>& instrument, const std::optional<double>& resolution,
                              const std::optional<double>& massAccuracy, bool preferKnown,
                              const std::optional<bool>& formulaPrior) {
    query::FindRequest request;
    if (set.rows.empty()) throw py::value_error("the element set holds no elements");
    checkColumnNames(set);
    request.elements = set.rows;
    request.ppm = ppm;
    request.acceptance = query::AcceptanceAsNamed(maxDbe, radicals, showAll);
    request.jobs = jobs;
    request.adducts = adductsOf(adducts);
    request.rules = rulesOf(rules);
    request.onlyPlausible = onlyPlausible;
    if (!mzTolerance.is_none()) request.mzTolerance = mzToleranceOf(mzTolerance);
    request.sort = sortOf(sort);
    request.top = top;
    const chemistry::InstrumentModel* preset = nullptr;
    if (instrument) {
        preset = chemistry::FindInstrumentPreset(*instrument);
        if (preset == nullptr || *instrument == "default")
            throw py::value_error("instrument \"" + *instrument + "\": one of " + chemistry::InstrumentPresetNames());
    }
    if (resolution && !(*resolution >= 100.0 && *resolution <= 1e8))
        throw py::value_error("resolution: a resolving power from 100 to 100000000");
    if (massAccuracy && !(*massAccuracy > 0.0 && *massAccuracy <= 1000.0))
        throw py::value_error("mass_accuracy: above 0, up to 1000 ppm");
    query::NameInstrument(request, preset, resolution, massAccuracy);
    request.known = databasesOf(database);
    request.knownOnly = knownOnly;
    request.preferKnown = preferKnown;
    if (formulaPrior) request.named.add(query::Setting::FormulaPrior);
    request.formulaPrior = formulaPrior.value_or(true);
    return request;
}

py::dict find(const ElementSet& set, const py::object& masses, double ppm, int charge, double maxDbe, bool radicals,
              bool showAll, unsigned jobs, const py::object& adducts,
              const std::optional<std::string>& rules, bool onlyPlausible, const py::object& spectrum,
              const py::object& mzTolerance, const std::optional<std::string>& sort, std::size_t top,
              const py::object& database, bool knownOnly, const py::object& msms,
              const std::optional<std::string>& instrument, const std::optional<double>& resolution,
              const std::optional<double>& massAccuracy, bool preferKnown, const std::optional<bool>& formulaPrior) {
    std::vector<double> measured;
    if (py::isinstance<py::float_>(masses) || py::isinstance<py::int_>(masses)) {
        measured.push_back(masses.cast<double>());
    } else {
        const auto array = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(masses);
        if (!array || array.ndim() != 1) throw py::type_error("masses must be a number or a one-dimensional sequence of numbers");
        measured.assign(array.data(), array.data() + array.size());
    }
    query::FindRequest request = settingsOf(set, ppm, maxDbe, radicals, showAll, jobs, adducts, rules, onlyPlausible,
                                            mzTolerance, sort, top, database, knownOnly, instrument, resolution,
                                            massAccuracy, preferKnown, formulaPrior);
    request.masses = std::move(measured);
    request.charge = charge;
    request.spectrum = spectrumOf(spectrum);
    // A list of MS/MS spectra, one for all masses or one per mass (morvex.find
    // tells which); None for a mass without one.
    if (!msms.is_none())
        for (const py::handle each : msms)
            request.msms.push_back(each.is_none() ? nullptr : spectrumOf(py::reinterpret_borrow<py::object>(each), "msms"));
    validate(request);
    if (const auto refused = query::CheckFindRequest(request, query::kKeywordNames)) throw py::value_error(refused->what);

    Columns columns;
    query::FindOutcome outcome;
    runInterruptibly([&](const std::function<bool()>& stop) { outcome = findAll(request, columns, stop); });
    if (!outcome.error.empty()) throw py::value_error(outcome.error);
    return toDict(std::move(columns), request);
}

// An annotated run gathered as find's columns: each hit beside its spectrum's id
// and precursor m/z.
class ColumnsSink : public query::AnnotateSink {
public:
    ColumnsSink(Columns& columns, TextColumn& spectra, std::vector<double>& precursors)
        : columns_(columns), spectra_(spectra), precursors_(precursors) {}
    void prepare(const query::AnnotatedSpectrum&, const query::FindRequest&, const query::HitBatch&,
                 std::string&) const override {}
    bool keepsHits() const override { return true; }
    bool begin(const query::FindRequest& first) override {
        columns_.elements = first.elements.size();
        columns_.features = BatchColumns(first).featureColumns();
        return true;
    }
    bool spectrum(const query::AnnotatedSpectrum& spectrum, const query::FindRequest& find, std::string&,
                  std::vector<query::HitBatch>& hits) override {
        // Its own query's texts: the adducts, and so the formulas, are the spectrum's.
        const BatchColumns texts(find);
        for (query::HitBatch& batch : hits) {
            batch.text.clear();
            texts.write(batch, batch.text);
            appendBatch(batch, texts, columns_);
            for (std::size_t h = 0; h < batch.size(); ++h) spectra_.add(spectrum.id);
            precursors_.insert(precursors_.end(), batch.size(), spectrum.precursorMz);
        }
        return true;
    }

private:
    Columns& columns_;
    TextColumn& spectra_;
    std::vector<double>& precursors_;
};

// The spectra of the files annotated: the columns, and the message of each
// spectrum skipped.
py::tuple annotate(const ElementSet& set, const py::object& paths, double ppm, double maxDbe, bool radicals,
                   bool showAll, unsigned jobs, const py::object& adducts, const std::optional<std::string>& rules,
                   bool onlyPlausible, const py::object& mzTolerance, const std::optional<std::string>& sort,
                   std::size_t top, const py::object& database, bool knownOnly,
                   const std::optional<std::string>& instrument, const std::optional<double>& resolution,
                   const std::optional<double>& massAccuracy, bool preferKnown, const std::optional<bool>& formulaPrior) {
    query::AnnotateRequest request;
    const py::object fspath = py::module_::import("os").attr("fspath");
    if (py::isinstance<py::str>(paths) || py::hasattr(paths, "__fspath__"))
        request.files.push_back(py::str(fspath(paths)));
    else
        for (const py::handle each : paths) request.files.push_back(py::str(fspath(each)));
    if (request.files.empty()) throw py::value_error("no file of spectra: give a path or a list of them");
    request.settings = settingsOf(set, ppm, maxDbe, radicals, showAll, jobs, adducts, rules, onlyPlausible,
                                  mzTolerance, sort, top, database, knownOnly, instrument, resolution, massAccuracy,
                                  preferKnown, formulaPrior);
    validate(request.settings);
    if (const auto refused = query::CheckFindRequest(request.settings, query::kKeywordNames,
                                                     query::SpectraFrom::EachQuery))
        throw py::value_error(refused->what);
    Columns columns;
    TextColumn spectra;
    std::vector<double> precursors;
    std::vector<std::string> skipped;
    ColumnsSink sink(columns, spectra, precursors);
    std::optional<refusal::Refusal> refused;
    query::FindRequest first = request.settings;  // the columns when no spectrum is annotated
    runInterruptibly([&](const std::function<bool()>& stop) {
        try {
            query::RunAnnotate(
                request, sink, [&](const fileio::Problem& problem) { skipped.push_back(problem.what); }, stop);
        } catch (const refusal::Refusal& problem) {
            refused = problem;
        }
    });
    if (refused) throw py::value_error(refused->what);
    if (columns.elements == 0) sink.begin(first);
    py::dict found = toDict(std::move(columns), request.settings);
    py::dict rows;
    rows["spectrum"] = strings(spectra);
    rows["precursor_mz"] = toArray(std::move(precursors));
    for (const auto& [key, value] : found)
        if (py::str(key).cast<std::string>() != kPeakKey) rows[key] = value;
    return py::make_tuple(rows, skipped);
}

}  // namespace

void BindFind(py::module_& m) {
    // The search's defaults, for morvex.find's signature.
    m.attr("_DEFAULT_PPM") = search::kDefaultPpm;
    m.attr("_DEFAULT_MAX_DBE") = search::kDefaultMaxDbe;
    // morvex.find (in Python, for its help text) calls this with every option;
    // morvex.dask with those a caller gave, and maps the "peak" column to the peaks'
    // row keys. The defaults are morvex.find's.
    m.def("find", &find, py::arg("elements"), py::arg("masses"), py::kw_only(), py::arg("ppm") = search::kDefaultPpm,
          py::arg("charge") = 0, py::arg("max_dbe") = search::kDefaultMaxDbe, py::arg("radicals") = false, py::arg("show_all") = false,
          py::arg("jobs") = 0u, py::arg("adducts") = py::tuple(), py::arg("rules") = py::none(),
          py::arg("only_plausible") = false, py::arg("spectrum") = py::none(), py::arg("mz_tolerance") = py::none(),
          py::arg("sort") = py::none(), py::arg("top") = 0u, py::arg("database") = py::none(),
          py::arg("known_only") = false, py::arg("msms") = py::none(), py::arg("instrument") = py::none(),
          py::arg("resolution") = py::none(), py::arg("mass_accuracy") = py::none(), py::arg("prefer_known") = false,
          py::arg("formula_prior") = py::none(), "The search behind morvex.find; call that instead.");
    m.def("annotate", &annotate, py::arg("elements"), py::arg("paths"), py::kw_only(),
          py::arg("ppm") = search::kDefaultPpm, py::arg("max_dbe") = search::kDefaultMaxDbe,
          py::arg("radicals") = false, py::arg("show_all") = false, py::arg("jobs") = 0u,
          py::arg("adducts") = py::tuple(), py::arg("rules") = py::none(), py::arg("only_plausible") = false,
          py::arg("mz_tolerance") = py::none(), py::arg("sort") = "score", py::arg("top") = 5u,
          py::arg("database") = py::none(), py::arg("known_only") = false, py::arg("instrument") = py::none(),
          py::arg("resolution") = py::none(), py::arg("mass_accuracy") = py::none(), py::arg("prefer_known") = false,
          py::arg("formula_prior") = py::none(), "The run behind morvex.annotate; call that instead.");
}

}  // namespace morvex_python
