// Fuzzes the measured spectrum reader with arbitrary bytes, and the isotope score
// with what it read. Beyond the sanitizers, it holds both to what their callers
// rely on: a spectrum that was read is sorted by m/z, with m/z above 0, finite
// intensities of 0 or more and at least one above 0; every score lies in [0, 1]
// and pairs no more peaks than the envelope holds.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "chemistry/isotope_score.h"
#include "chemistry/measured_peaks.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "peak_file_fuzz: %s\n", what);
    std::abort();
}

// A protonated caffeine and a dichloro compound, at catalogue masses.
const std::vector<results::CompositionRow> kIons[] = {
    {{"Carbon", 4, 12.0, 8}, {"Hydrogen", 1, 1.00782504, 11}, {"Nitrogen", 3, 14.003074, 4}, {"Oxygen", 2, 15.994915, 2}},
    {{"Carbon", 4, 12.0, 14}, {"Hydrogen", 1, 1.00782504, 12}, {"Nitrogen", 3, 14.003074, 1},
     {"Oxygen", 2, 15.994915, 2}, {"Chlorine", 1, 34.968849182, 2}},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    results::MeasuredSpectrum spectrum;
    try {
        spectrum = results::ReadSpectrum(in, "fuzz.txt");
    } catch (const refusal::Refusal&) {
        return 0;
    }
    const auto& peaks = spectrum.peaks;
    if (peaks.empty()) fail("an empty spectrum was read");
    if (!std::is_sorted(peaks.begin(), peaks.end(), [](auto& a, auto& b) { return a.mz < b.mz; }))
        fail("peaks out of m/z order");
    bool anyHeight = false;
    for (const auto& p : peaks) {
        if (!(p.mz > 0.0) || !std::isfinite(p.mz)) fail("an m/z that is not above 0 or not finite");
        if (!(p.intensity >= 0.0) || !std::isfinite(p.intensity)) fail("an intensity below 0 or not finite");
        anyHeight = anyHeight || p.intensity > 0.0;
    }
    if (!anyHeight) fail("no peak above 0 was accepted");

    // Score both ions at the first peaks of the file, as a query for each would.
    const results::MzTolerance tolerance;
    for (std::size_t i = 0; i < std::min<std::size_t>(peaks.size(), 3); ++i) {
        for (int charge : {+1, +2, 0}) {
            const results::IsotopeScorer scorer(spectrum, peaks[i].mz, charge, tolerance);
            for (const auto& ion : kIons) {
                const results::IsotopeScore s = scorer.score(ion);
                if (!(s.score >= 0.0 && s.score <= 1.0)) fail("a score outside [0, 1]");
                if (s.matchedPeaks < 0 || s.matchedPeaks > static_cast<int>(scorer.envelope().peaks.size()))
                    fail("more matched peaks than the envelope holds");
            }
        }
    }
    return 0;
}
