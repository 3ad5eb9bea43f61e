// Annotating whole runs: every MS/MS spectrum with a precursor in files of
// spectra (mzML, mzXML, MGF, MSP, MassBank records) is one query of a find: its
// precursor m/z the measured mass, its peaks the MS/MS spectrum, and in mzML or
// mzXML the MS1 scan before it the measured spectrum of the isotope score. The
// rows are the find's CSV rows with the columns Spectrum and Precursor m/z first,
// one block per spectrum in file order. morvex-cli annotate and the Python
// module run it.
//
// The spectra share the threads: each query is searched whole on one thread
// (a spectrum's search is small, and cutting it among all of them costs more
// than it saves), and the rows are written in file order, the same bytes on any
// number of threads.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fileio/problem.h"
#include "query/find_request.h"
#include "query/hit_batch.h"
#include "spectra/spectrum.h"

namespace query {

struct AnnotateRequest {
    // The settings of every query: elements, tolerance, rules, sort, top, the
    // adducts (empty: [M+H]+ or [M-H]- by the spectrum's polarity, [M+zH]z+ at
    // charge z). Its masses, spectrum and msms are the files'; its jobs the
    // threads the spectra share.
    FindRequest settings;
    std::vector<std::string> files;
    char separator = ',';
};

struct AnnotateOutcome {
    std::size_t annotated = 0;   // spectra that became a query
    std::size_t skipped = 0;     // spectra told to `skip`
    bool deliveryFailed = false; // `write` (or the sink) answered false
    bool stopped = false;        // `stop` said so
};

// What the rows of one spectrum are made from, beside its hits.
struct AnnotatedSpectrum {
    std::size_t file = 0;   // its file's place in the request's list
    std::size_t index = 0;  // its place in that file, from 0
    std::string id;         // its title or native id; its number from 1 when it has neither
    double precursorMz = 0.0;
    std::optional<double> retentionSeconds;
    spectra::Polarity polarity = spectra::Polarity::Unknown;
    int charge = 0;         // the ion's, signed: its query's first adduct's
    std::string adduct;     // its query's adduct, when it has one alone
};

// What a run's rows are written as (the find's CSV, mzTab-M).
class AnnotateSink {
public:
    virtual ~AnnotateSink() = default;
    // One batch of a spectrum's hits (its query is `find`) appended to the
    // spectrum's text, on any thread, several spectra at once.
    virtual void prepare(const AnnotatedSpectrum& spectrum, const FindRequest& find, const HitBatch& hits,
                         std::string& text) const = 0;
    // In file order, on the calling thread: the first spectrum's query, before
    // any spectrum (it says which columns there are: every query has them);
    // then each spectrum annotated, with its query, its text and, when the sink
    // keeps them, its batches of hits. False ends the run.
    virtual bool begin(const FindRequest& first) = 0;
    virtual bool spectrum(const AnnotatedSpectrum& spectrum, const FindRequest& find, std::string& text,
                          std::vector<HitBatch>& hits) = 0;
    // Whether spectrum() gets the batches (else they are dropped once prepared).
    virtual bool keepsHits() const { return false; }
};

// The find's CSV (or TSV): the header, then each spectrum's rows, each row led
// by the spectrum's id and precursor m/z, to `write` (which it must outlive).
class CsvSink : public AnnotateSink {
public:
    CsvSink(char separator, const std::function<bool(const std::string&)>& write);
    void prepare(const AnnotatedSpectrum& spectrum, const FindRequest& find, const HitBatch& hits,
                 std::string& text) const override;
    bool begin(const FindRequest& first) override;
    bool spectrum(const AnnotatedSpectrum& spectrum, const FindRequest& find, std::string& text,
                  std::vector<HitBatch>& hits) override;

private:
    const char sep_;
    const std::function<bool(const std::string&)>& write_;
};

// Runs it into `sink`. `skip` is told of each spectrum that cannot be
// annotated (the reason names it), in file order. Throws fileio::Problem for a
// file that cannot be read at all, after the spectra before it.
AnnotateOutcome RunAnnotate(const AnnotateRequest& request, AnnotateSink& sink,
                            const std::function<void(const fileio::Problem&)>& skip,
                            const std::function<bool()>& stop = {});

// The same into a CsvSink of the request's separator.
AnnotateOutcome RunAnnotate(const AnnotateRequest& request, const std::function<bool(const std::string&)>& write,
                            const std::function<void(const fileio::Problem&)>& skip,
                            const std::function<bool()>& stop = {});

}  // namespace query
