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
#include <string>
#include <vector>

#include "fileio/problem.h"
#include "query/find_request.h"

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
    bool deliveryFailed = false; // `write` answered false
    bool stopped = false;        // `stop` said so
};

// Runs it. `write` gets the header (once, before the first row) and then the
// rows in order; false ends the run. `skip` is told of each spectrum that
// cannot be annotated (the reason names it), as it is met. Throws
// fileio::Problem for a file that cannot be read at all.
AnnotateOutcome RunAnnotate(const AnnotateRequest& request, const std::function<bool(const std::string&)>& write,
                            const std::function<void(const fileio::Problem&)>& skip,
                            const std::function<bool()>& stop = {});

}  // namespace query
