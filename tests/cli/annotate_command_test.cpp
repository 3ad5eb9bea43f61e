// morvex-cli annotate: every MS/MS spectrum of a run as one query, the same rows
// whatever file the spectra come in, and each spectrum that cannot be annotated
// named on stderr.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/annotate_command.h"
#include "tests/spectra/pwiz_files.h"
#include "tests/test_helpers.h"

namespace {

struct AnnotateRun {
    int status;
    std::string out, err;
};

AnnotateRun annotate(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunAnnotateCommand(args, out, err);
    return {status, out.str(), err.str()};
}

// Protonated caffeine and deprotonated hippuric acid, each with fragments, and a
// spectrum without its precursor; intensities whole, as every format holds them.
std::vector<spectra::Spectrum> spectraOfRun() {
    spectra::Spectrum caffeine;
    caffeine.msLevel = 2;
    caffeine.scan = 1;
    caffeine.polarity = spectra::Polarity::Positive;
    caffeine.precursorMz = 195.087652;
    caffeine.precursorCharge = 1;
    caffeine.peaks = {{110.071350, 120}, {138.066264, 999}, {195.087652, 400}};
    spectra::Spectrum lost = caffeine;
    lost.scan = 2;
    lost.precursorMz.reset();
    spectra::Spectrum hippuric;
    hippuric.msLevel = 2;
    hippuric.scan = 3;
    hippuric.polarity = spectra::Polarity::Negative;
    hippuric.precursorMz = 178.050967;
    hippuric.precursorCharge = 1;
    hippuric.peaks = {{77.039575, 50}, {134.061140, 999}, {178.050967, 300}};
    return {caffeine, lost, hippuric};
}

std::string mgfOf(const std::vector<spectra::Spectrum>& spectra) {
    std::string text;
    for (const spectra::Spectrum& s : spectra) {
        char line[128];
        text += "BEGIN IONS\nTITLE=scan=" + std::to_string(*s.scan) + "\n";
        if (s.precursorMz) {
            std::snprintf(line, sizeof line, "PEPMASS=%.6f\nCHARGE=1%c\n", *s.precursorMz,
                          s.polarity == spectra::Polarity::Positive ? '+' : '-');
            text += line;
        }
        for (const spectra::Peak& p : s.peaks) {
            std::snprintf(line, sizeof line, "%.6f %.0f\n", p.mz, p.intensity);
            text += line;
        }
        text += "END IONS\n";
    }
    return text;
}

class CliAnnotate : public ScratchFolder {
protected:
    std::vector<std::string> args(const std::string& file) const {
        return {"--elements", std::string(MORVEX_TEST_DATA) + "/chno_exact.csv", "--ppm", "5", file};
    }
};

}  // namespace

TEST_F(CliAnnotate, TheSameSpectraGiveTheSameRowsInEveryFormat) {
    const std::vector<spectra::Spectrum> spectra = spectraOfRun();
    const std::string mgf = write("run.mgf", mgfOf(spectra));
    const AnnotateRun want = annotate(args(mgf));
    EXPECT_EQ(want.status, 3) << want.err;
    const auto lines = test_helpers::Lines(want.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("Spectrum,Precursor m/z,Measured Mass,Error (ppm),", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("scan=1,195.087652,195.087652,", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(",C8H11N4O2,[M+H]+,C8H10N4O2,"), std::string::npos) << lines[1];  // best first
    bool negative = false;
    for (const std::string& line : lines) negative = negative || line.find(",[M-H]-,") != std::string::npos;
    EXPECT_TRUE(negative) << "the negative spectrum is the deprotonated molecule";
    EXPECT_EQ(want.err, "morvex-cli annotate: " + mgf + " spectrum 2 \"scan=2\": has no precursor m/z; skipped\n"
                        "morvex-cli annotate: 1 of 3 spectra were skipped\n");
    for (spectra::Format format : {spectra::Format::MzML, spectra::Format::MzXML}) {
        SCOPED_TRACE(std::string(spectra::FormatName(format)));
        const std::string file = write("run.xml", spectra_test::WriteXml(spectra, format, {true, true}));
        const AnnotateRun got = annotate(args(file));
        EXPECT_EQ(got.status, 3) << got.err;
        EXPECT_EQ(got.out, want.out);
    }
}

TEST_F(CliAnnotate, RefusesWhatItCannotRead) {
    const std::string missing = path("missing.mzML");
    const struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--elements", std::string(MORVEX_TEST_DATA) + "/chno_exact.csv"},
         "morvex-cli annotate: no file of spectra: give one or more files after the options\n"},
        {args(missing), "morvex-cli annotate: " + missing + ": cannot be opened\n"},
        {{"--elements", std::string(MORVEX_TEST_DATA) + "/chno_exact.csv", "--mass", "195.08", missing},
         "morvex-cli annotate: unknown option \"--mass\" (see morvex-cli annotate --help)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const AnnotateRun got = annotate(c.args);
        EXPECT_EQ(got.status, 2);
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(got.err, c.err);
    }
}

namespace {

// A run of survey scans each followed by a few MS/MS scans, both polarities, and
// now and then a spectrum without its precursor: more spectra than the threads
// take ahead of the one written, so that they finish out of order.
std::vector<spectra::Spectrum> longRun() {
    const std::vector<spectra::Spectrum> three = spectraOfRun();
    spectra::Spectrum survey;
    survey.msLevel = 1;
    survey.polarity = spectra::Polarity::Positive;
    survey.peaks = {{178.050967, 900}, {179.054322, 90}, {195.087652, 1000}, {196.090007, 100}, {197.092, 8}};
    std::vector<spectra::Spectrum> run;
    for (int block = 0; block < 60; ++block) {
        run.push_back(survey);
        for (std::size_t k = 0; k < 3; ++k) {
            if ((block + static_cast<int>(k)) % 5 == 1 && k == 1) continue;  // now and then no lost spectrum
            run.push_back(three[(k + static_cast<std::size_t>(block)) % 3]);
        }
    }
    for (std::size_t i = 0; i < run.size(); ++i) run[i].scan = static_cast<long>(i + 1);
    return run;
}

}  // namespace

TEST_F(CliAnnotate, TheSameBytesOnEveryNumberOfThreads) {
    const std::string file = write("run.mzML", spectra_test::WriteXml(longRun(), spectra::Format::MzML));
    std::vector<std::string> base = args(file);
    base.insert(base.begin(), {"--jobs", "1"});
    const AnnotateRun want = annotate(base);
    EXPECT_EQ(want.status, 3) << want.err;
    // Every survey scores the spectra after it: the isotope columns are there.
    EXPECT_NE(test_helpers::Lines(want.out)[0].find("Isotope"), std::string::npos) << want.out.substr(0, 300);
    EXPECT_GT(test_helpers::Lines(want.out).size(), 100u);
    for (const char* jobs : {"2", "7", ""}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        std::vector<std::string> a = args(file);
        if (*jobs) a.insert(a.begin(), {"--jobs", jobs});  // without: every core
        const AnnotateRun got = annotate(a);
        EXPECT_EQ(got.status, want.status);
        EXPECT_EQ(got.out, want.out);
        EXPECT_EQ(got.err, want.err);  // the skipped spectra told in file order too
    }
}

TEST_F(CliAnnotate, AnInterruptEndsOnAWholeSpectrum) {
    const std::string file = write("run.mgf", mgfOf(longRun()));
    const AnnotateRun full = annotate(args(file));
    const std::vector<std::string> all = test_helpers::Lines(full.out);
    ASSERT_GT(all.size(), 20u);
    for (const char* jobs : {"1", "6"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        std::vector<std::string> a = args(file);
        a.insert(a.begin(), {"--jobs", jobs});
        std::ostringstream out, err;
        // Stopped once some rows are written.
        const int status = RunAnnotateCommand(a, out, err, [&] { return out.str().size() > 2000; });
        EXPECT_EQ(status, 130) << err.str();
        const std::vector<std::string> got = test_helpers::Lines(out.str());
        ASSERT_GE(got.size(), 2u);
        ASSERT_LT(got.size(), all.size());
        for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], all[i]) << i;
        // The next row of the full output is another spectrum's.
        const auto spectrumOf = [](const std::string& row) { return row.substr(0, row.find(',')); };
        EXPECT_NE(spectrumOf(all[got.size()]), spectrumOf(got.back()));
    }
}
