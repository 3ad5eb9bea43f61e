// Fuzzes the masses the window's peak-list annotation takes from a file (a peak
// list, one spectrum's peaks, a run's precursors) with arbitrary bytes in a file
// of their own. Beyond the sanitizers, it holds the reader to what the find it
// feeds relies on: a file is refused in words or gives at least one mass, every
// one finite and above 0, and a skip count that agrees with its first reason.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fileio/problem.h"
#include "spectra/annotation_masses.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "annotation_masses_fuzz: %s\n", what);
    std::abort();
}

const std::string& scratchFile() {
    static const std::string path = "/tmp/annotation_masses_fuzz." + std::to_string(::getpid());
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(scratchFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        const spectra::AnnotationMasses got = spectra::ReadAnnotationMasses(scratchFile());
        if (got.masses.empty()) fail("no mass and no refusal");
        for (double mass : got.masses)
            if (!std::isfinite(mass) || !(mass > 0.0)) fail("a mass that is not finite and above 0");
        if (got.source.empty()) fail("masses without their source in words");
        if ((got.skipped > 0) != got.firstSkip.has_value()) fail("skip count and first reason disagree");
    } catch (const fileio::Problem& problem) {
        if (problem.what.empty()) fail("a refusal without words");
    }
    return 0;
}
