#include "spectra/spectrum_choice.h"

#include <cmath>
#include <cstdio>

#include "spectra/spectrum_reader.h"

namespace spectra {

namespace {

std::string levelWords(int level, std::size_t count) {
    const char* noun = count == 1 ? "spectrum" : "spectra";
    if (level == 1) return std::string("MS1 ") + noun;
    if (level == 2) return std::string("MS/MS ") + noun;
    return noun;
}

bool ofLevel(const Spectrum& s, int level) { return level == 0 || s.msLevel == 0 || s.msLevel == level; }

}  // namespace

Spectrum ChooseSpectrum(const std::string& path, const SpectrumChoice& choice) {
    auto reader = OpenSpectra(path);
    Spectrum spectrum;
    fileio::Problem skipped;
    std::optional<Spectrum> best;
    std::optional<fileio::Problem> firstSkip;
    std::size_t ofTheLevel = 0;
    double bestDistance = 0.0;
    const bool narrowed = choice.scan || choice.title || choice.rtMinutes || choice.index;
    for (;;) {
        const ReadOutcome outcome = reader->next(spectrum, skipped);
        if (outcome == ReadOutcome::End) break;
        if (outcome == ReadOutcome::Skipped) {
            if (!firstSkip) firstSkip = skipped;
            continue;
        }
        if (!ofLevel(spectrum, choice.msLevel)) continue;
        ++ofTheLevel;
        if (choice.index && spectrum.index != *choice.index) continue;
        if (choice.scan && spectrum.scan != choice.scan) continue;
        if (choice.title && spectrum.id != *choice.title) continue;
        if (choice.rtMinutes) {
            if (!spectrum.retentionSeconds) continue;
            const double distance = std::fabs(*spectrum.retentionSeconds / 60.0 - *choice.rtMinutes);
            if (best && !(distance < bestDistance)) continue;  // the first of equally near ones
            bestDistance = distance;
        } else if (best) {
            continue;  // the first of a scan or title; without either, the count tells
        }
        best = std::move(spectrum);
    }
    if (best && (narrowed || ofTheLevel == 1)) return std::move(*best);
    if (best)
        throw fileio::Problem{path + ": holds " + std::to_string(ofTheLevel) + " " + levelWords(choice.msLevel, ofTheLevel) +
                                  "; choose one with --scan N, --title T or --rt MIN",
                              path};
    // A file whose only spectrum was refused (a plain-text scan with a bad line) is
    // told by that refusal, as it is.
    if (firstSkip && ofTheLevel == 0) throw *firstSkip;
    std::string what = path + ": holds no " + levelWords(choice.msLevel, 1);
    if (choice.scan) what += " of scan " + std::to_string(*choice.scan);
    else if (choice.title) what += " titled \"" + *choice.title + "\"";
    else if (choice.rtMinutes) what += " with a retention time";
    else if (choice.index) what += " at place " + std::to_string(*choice.index + 1);
    if (ofTheLevel > 0) what += " among its " + std::to_string(ofTheLevel) + " " + levelWords(choice.msLevel, ofTheLevel);
    if (firstSkip) what += " (skipped: " + firstSkip->what + ")";
    throw fileio::Problem{what, path};
}

SpectrumListing ListSpectra(const std::string& path, int msLevel) {
    auto reader = OpenSpectra(path);
    SpectrumListing listing;
    Spectrum spectrum;
    fileio::Problem skipped;
    for (;;) {
        const ReadOutcome outcome = reader->next(spectrum, skipped);
        if (outcome == ReadOutcome::End) break;
        if (outcome == ReadOutcome::Skipped) {
            if (!listing.firstSkipped) listing.firstSkipped = skipped;
            continue;
        }
        if (!ofLevel(spectrum, msLevel)) continue;
        listing.spectra.push_back({spectrum.index, spectrum.id, spectrum.scan, spectrum.msLevel, spectrum.precursorMz,
                                   spectrum.retentionSeconds, spectrum.peaks.size()});
    }
    return listing;
}

std::string SpectrumSummaryText(const SpectrumSummary& s) {
    std::string text = std::to_string(s.index + 1) + ":";
    std::string sep = " ";
    const auto add = [&](const std::string& part) {
        text += sep + part;
        sep = ", ";
    };
    if (s.scan) add("scan " + std::to_string(*s.scan));
    if (!s.id.empty()) {
        if (s.scan) sep = " ";
        add("\"" + s.id + "\"");
    }
    char number[64];
    if (s.precursorMz) {
        std::snprintf(number, sizeof number, "precursor m/z %.4f", *s.precursorMz);
        add(number);
    }
    if (s.retentionSeconds) {
        std::snprintf(number, sizeof number, "RT %.2f min", *s.retentionSeconds / 60.0);
        add(number);
    }
    add(std::to_string(s.peaks) + (s.peaks == 1 ? " peak" : " peaks"));
    return text;
}

}  // namespace spectra
