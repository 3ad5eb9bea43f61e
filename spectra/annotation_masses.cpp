#include "spectra/annotation_masses.h"

#include <memory>
#include <utility>

#include "spectra/peak_list.h"
#include "spectra/spectrum_reader.h"

namespace spectra {

namespace {

std::string countText(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

AnnotationMasses ReadAnnotationMasses(const std::string& path) {
    AnnotationMasses result;
    std::unique_ptr<SpectrumReader> reader = OpenSpectra(path);
    if (reader->format() == Format::Text) {
        // A list of masses alone is no spectrum; read as --peaks reads it.
        reader.reset();
        result.masses = ReadPeakList(path);
        if (result.masses.empty()) throw fileio::Problem{path + ": holds no measured mass", path};
        result.source = countText(result.masses.size(), "peak", "peaks");
        return result;
    }
    // The first spectrum is held until a second shows that the file is a run.
    std::optional<Spectrum> only;
    std::size_t spectra = 0;
    Spectrum spectrum;
    fileio::Problem skipped;
    for (ReadOutcome outcome; (outcome = reader->next(spectrum, skipped)) != ReadOutcome::End;) {
        if (outcome == ReadOutcome::Skipped) {
            if (result.skipped++ == 0) result.firstSkip = skipped;
            continue;
        }
        if (++spectra == 1) only = spectrum;
        else only.reset();
        if (spectrum.precursorMz) result.masses.push_back(*spectrum.precursorMz);
    }
    if (spectra == 1 && only) {
        result.masses.clear();
        for (const Peak& peak : only->peaks) result.masses.push_back(peak.mz);
        if (result.masses.empty())
            throw fileio::Problem{SpectrumWhere(path, *only) + ": holds no peak to annotate", path};
        result.source = "the " + countText(result.masses.size(), "peak", "peaks") + " of " + SpectrumWhere(path, *only);
        return result;
    }
    if (spectra == 0) {
        if (result.firstSkip) throw *result.firstSkip;
        throw fileio::Problem{path + ": holds no spectrum", path};
    }
    if (result.masses.empty())
        throw fileio::Problem{path + ": holds " + std::to_string(spectra) +
                                  " spectra and none names a precursor m/z; to annotate the peaks of one of them, "
                                  "save it as a file of its own",
                              path};
    result.source = "the precursors of " + countText(result.masses.size(), "MS/MS spectrum", "MS/MS spectra");
    return result;
}

}  // namespace spectra
