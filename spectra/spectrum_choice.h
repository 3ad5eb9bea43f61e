// One spectrum out of a file of many, as --spectrum and --msms take it: the one
// of a scan number, a title or nearest a retention time, otherwise the only one
// of the MS level asked for. The file is read through once, holding the best
// candidate so far and nothing more.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "fileio/problem.h"

#include "spectra/spectrum.h"

namespace spectra {

struct SpectrumChoice {
    std::optional<long> scan;            // --scan N
    std::optional<std::string> title;    // --title T: the spectrum's title or native id
    std::optional<double> rtMinutes;     // --rt MIN: the spectrum nearest this retention time
    std::optional<std::size_t> index;    // the spectrum at this place in the file (Spectrum::index), as a list chose it
    int msLevel = 0;                     // 1 for a survey scan, 2 for MS/MS; spectra of unknown level always count
};

// The spectrum of the file at path the choice names. Throws fileio::Problem,
// naming the file, when the file cannot be read, when no spectrum of the level
// matches (with the first skipped spectrum's reason when some were skipped;
// a plain-text file's refused line is told as it is), or when nothing narrows
// several down to one: then the message says how many there are and how to
// choose one.
Spectrum ChooseSpectrum(const std::string& path, const SpectrumChoice& choice);

// What a list to choose from shows of one spectrum, without its peaks.
struct SpectrumSummary {
    std::size_t index = 0;  // its place in the file, which SpectrumChoice::index names
    std::string id;
    std::optional<long> scan;
    int msLevel = 0;
    std::optional<double> precursorMz;
    std::optional<double> retentionSeconds;
    std::size_t peaks = 0;
};

// Every spectrum of the file at path that counts for `msLevel` (as the choice's
// does), in file order, and the first spectrum skipped as unreadable, if any.
// Holds one spectrum's peaks at a time. Throws fileio::Problem as ChooseSpectrum
// does for a file that cannot be read.
struct SpectrumListing {
    std::vector<SpectrumSummary> spectra;
    std::optional<fileio::Problem> firstSkipped;
};
SpectrumListing ListSpectra(const std::string& path, int msLevel);

// One line of such a list: "3: scan 12 \"caffeine\", precursor m/z 195.0877,
// RT 3.21 min, 14 peaks", each part there only when the file gives it; the
// number counts from 1.
std::string SpectrumSummaryText(const SpectrumSummary& summary);

}  // namespace spectra
