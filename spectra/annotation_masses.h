// The measured masses a file gives to annotate one by one: a peak list's (the
// --peaks forms, the first field of each line), or those of a file of spectra.
// Of a file of spectra, a single spectrum gives its peaks (a centroided scan, a
// MassBank record), and a file of several gives the precursor m/z of each
// spectrum that names one, in file order (a run of MS/MS scans). The file is
// read through once, holding one spectrum at a time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "fileio/problem.h"

namespace spectra {

struct AnnotationMasses {
    std::vector<double> masses;  // in file order; never empty
    // Where they came from, in words: "12 peaks", "the 14 peaks of spectrum 1
    // \"caffeine\"", "the precursors of 40 MS/MS spectra".
    std::string source;
    // Spectra the reader skipped (a damaged one, a peak that is no number): how
    // many, and the first one's reason.
    std::size_t skipped = 0;
    std::optional<fileio::Problem> firstSkip;
};

// The masses of the file at path. Throws fileio::Problem, naming the file or
// the line, for a file that cannot be read, a refused line of a peak list, a
// file without a mass, and a file of several spectra none of which names its
// precursor.
AnnotationMasses ReadAnnotationMasses(const std::string& path);

}  // namespace spectra
