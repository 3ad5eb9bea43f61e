// A measured spectrum: the centroided peaks of an MS1 scan, read from a text file
// of "m/z intensity" lines (the peak lines of fileio/peak_lines.h: blank, tab,
// comma or semicolon separated, "#" comments), as vendor software exports them,
// or from one spectrum of any instrument file spectra/ reads (mzML, mzXML, MGF,
// MSP, MassBank records).
#pragma once

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "spectra/spectrum.h"
#include "spectra/spectrum_choice.h"
#include "refusal/refusal.h"

namespace results {

struct MeasuredPeak {
    double mz;
    double intensity;  // in the file's own units; only ratios count
};

// Peaks in ascending m/z (the file's order where m/z are equal); at least one
// peak has an intensity above 0.
struct MeasuredSpectrum {
    std::vector<MeasuredPeak> peaks;
};

// The peaks with an m/z from low to high and an intensity above 0, ascending, each
// in percent of the highest of them: what a plot of that range shows.
std::vector<MeasuredPeak> PeaksInPercent(const MeasuredSpectrum& spectrum, double low, double high);

// Reads "m/z intensity" lines: the m/z is above 0, the intensity is 0 or more,
// further fields that are no numbers are ignored; a line of more than two
// numbers is read by a header line naming its columns ("#SEC MZ INT"), or
// refused. `name` is the file's name in messages. Throws refusal::Refusal, naming
// the file and the line, for a
// refused line, an unreadable file, or a file without a peak of any intensity.
MeasuredSpectrum ReadSpectrum(std::istream& in, const std::string& name);
// The spectrum of the file at path, of any format spectra/ reads: its only one,
// or the one `choice` names. Throws refusal::Refusal as ReadSpectrum does, and
// for a file of several spectra that the choice does not narrow down to one.
MeasuredSpectrum ReadSpectrumFile(const std::string& path, const spectra::SpectrumChoice& choice = {});
// The peaks of a spectrum read by spectra/, as a measured spectrum; `where`
// names it when it holds no peak of any intensity.
MeasuredSpectrum MeasuredOf(const spectra::Spectrum& spectrum, const std::string& where);

}  // namespace results
