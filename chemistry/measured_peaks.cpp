#include "chemistry/measured_peaks.h"

#include <algorithm>
#include <memory>

#include "refusal/refusal.h"
#include "spectra/spectrum_reader.h"

namespace results {

MeasuredSpectrum MeasuredOf(const spectra::Spectrum& spectrum, const std::string& where) {
    MeasuredSpectrum measured;
    measured.peaks.reserve(spectrum.peaks.size());
    bool any = false;
    for (const spectra::Peak& p : spectrum.peaks) {
        measured.peaks.push_back({p.mz, p.intensity});
        any = any || p.intensity > 0.0;
    }
    if (!any) throw refusal::OfFile(where, "holds no peak with an intensity above 0");
    // A line given twice (lists pasted together) is one peak, not two: two
    // copies halved the detection limit the scores derive and changed them.
    // Among the peaks of one m/z (few), each later copy of an earlier one goes.
    std::vector<MeasuredPeak>& peaks = measured.peaks;
    std::size_t kept = 0;
    for (std::size_t i = 0, runStart = 0; i < peaks.size(); ++i) {
        if (kept == 0 || peaks[kept - 1].mz != peaks[i].mz) runStart = kept;
        const auto run = peaks.begin() + static_cast<std::ptrdiff_t>(runStart);
        const auto end = peaks.begin() + static_cast<std::ptrdiff_t>(kept);
        if (std::none_of(run, end, [&](const MeasuredPeak& p) { return p.intensity == peaks[i].intensity; }))
            peaks[kept++] = peaks[i];
    }
    peaks.resize(kept);
    return measured;
}

MeasuredSpectrum ReadSpectrum(std::istream& in, const std::string& name) {
    // The plain-text reader of spectra/ reads the stream, through its buffer, as
    // one spectrum.
    auto reader = spectra::ReadSpectra(std::make_unique<std::istream>(in.rdbuf()), name, spectra::Format::Text);
    spectra::Spectrum spectrum;
    refusal::Refusal skipped;
    if (reader->next(spectrum, skipped) == spectra::ReadOutcome::Skipped) throw skipped;
    return MeasuredOf(spectrum, name);
}

std::vector<MeasuredPeak> PeaksInPercent(const MeasuredSpectrum& spectrum, double low, double high) {
    std::vector<MeasuredPeak> peaks;
    auto it = std::lower_bound(spectrum.peaks.begin(), spectrum.peaks.end(), low,
                               [](const MeasuredPeak& p, double mz) { return p.mz < mz; });
    double top = 0.0;
    for (; it != spectrum.peaks.end() && it->mz <= high; ++it) {
        if (!(it->intensity > 0.0)) continue;
        peaks.push_back(*it);
        top = std::max(top, it->intensity);
    }
    for (MeasuredPeak& p : peaks) p.intensity = 100.0 * p.intensity / top;
    return peaks;
}

MeasuredSpectrum ReadSpectrumFile(const std::string& path, const spectra::SpectrumChoice& choice) {
    return MeasuredOf(spectra::ChooseSpectrum(path, choice), path);
}

}  // namespace results
