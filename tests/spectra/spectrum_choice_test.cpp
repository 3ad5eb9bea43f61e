#include <gtest/gtest.h>

#include "fileio/problem.h"
#include "spectra/spectrum_choice.h"
#include "tests/test_helpers.h"

using spectra::ChooseSpectrum;
using spectra::SpectrumChoice;

namespace {

// Three MS/MS spectra of one run, at 1, 2 and 3 minutes.
constexpr const char* kThree =
    "BEGIN IONS\nTITLE=a\nSCANS=11\nRTINSECONDS=60\nPEPMASS=200\n100 1\nEND IONS\n"
    "BEGIN IONS\nTITLE=b\nSCANS=12\nRTINSECONDS=120\nPEPMASS=300\n100 2\nEND IONS\n"
    "BEGIN IONS\nTITLE=c\nSCANS=13\nRTINSECONDS=180\nPEPMASS=400\n100 3\nEND IONS\n";

SpectrumChoice ms2(std::optional<long> scan, std::optional<std::string> title, std::optional<double> rt) {
    SpectrumChoice choice;
    choice.scan = scan;
    choice.title = std::move(title);
    choice.rtMinutes = rt;
    choice.msLevel = 2;
    return choice;
}

SpectrumChoice ms1() {
    SpectrumChoice choice;
    choice.msLevel = 1;
    return choice;
}

class ChooseSpectrumTest : public ScratchFolder {};

}  // namespace

TEST_F(ChooseSpectrumTest, PicksTheOneAChoiceNames) {
    const std::string path = write("run.mgf", kThree);
    struct Case {
        SpectrumChoice choice;
        const char* id;
    } cases[] = {
        {ms2(11, {}, {}), "a"},
        {ms2({}, "b", {}), "b"},
        {ms2({}, {}, 2.9), "c"},
        {ms2({}, {}, 1.5), "a"},  // equally near 1 and 2 minutes: the first
        {[] { SpectrumChoice c = ms2({}, {}, {}); c.index = 1; return c; }(), "b"},  // chosen from a list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(ChooseSpectrum(path, c.choice).id, c.id);
    }
}

TEST_F(ChooseSpectrumTest, RefusesWhatDoesNotNarrowToOne) {
    const std::string three = write("run.mgf", kThree);
    const std::string bad = write("bad.txt", "195.1 10\nabc 5\n");
    struct Case {
        std::string path;
        SpectrumChoice choice;
        std::string problem;
    } cases[] = {
        {three, ms2({}, {}, {}), three + ": holds 3 MS/MS spectra; choose one with --scan N, --title T or --rt MIN"},
        {three, ms2(14, {}, {}), three + ": holds no MS/MS spectrum of scan 14 among its 3 MS/MS spectra"},
        {three, ms2({}, "d", {}), three + ": holds no MS/MS spectrum titled \"d\" among its 3 MS/MS spectra"},
        {three, ms1(), three + ": holds no MS1 spectrum"},
        {bad, ms1(), bad + " line 2: m/z \"abc\": not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        try {
            ChooseSpectrum(c.path, c.choice);
            ADD_FAILURE() << "chosen";
        } catch (const fileio::Problem& problem) {
            EXPECT_EQ(problem.what, c.problem);
        }
    }
}

TEST_F(ChooseSpectrumTest, ListsTheSpectraOfALevelWithoutTheirPeaks) {
    // An MS1 scan, two MS/MS spectra around one that cannot be read, and one
    // without a scan number or a retention time.
    const std::string path = write("run.mgf",
                                   "BEGIN IONS\nTITLE=survey\nMSLEVEL=1\n100 1\nEND IONS\n"
                                   "BEGIN IONS\nTITLE=a\nSCANS=11\nRTINSECONDS=60\nPEPMASS=200.5\n100 1\n150 2\nEND IONS\n"
                                   "BEGIN IONS\nTITLE=broken\n100 x\nEND IONS\n"
                                   "BEGIN IONS\nPEPMASS=300\n100 2\nEND IONS\n");
    const spectra::SpectrumListing listing = spectra::ListSpectra(path, 2);
    ASSERT_EQ(listing.spectra.size(), 2u);
    ASSERT_TRUE(listing.firstSkipped.has_value());
    EXPECT_NE(listing.firstSkipped->what.find("broken"), std::string::npos) << listing.firstSkipped->what;
    struct Case {
        std::size_t index;
        const char* text;
    } cases[] = {
        {1, "2: scan 11 \"a\", precursor m/z 200.5000, RT 1.00 min, 2 peaks"},
        {3, "4: \"index=3\", precursor m/z 300.0000, 1 peak"},  // the native id stands for a title
    };
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].text);
        EXPECT_EQ(listing.spectra[i].index, cases[i].index);
        EXPECT_EQ(spectra::SpectrumSummaryText(listing.spectra[i]), cases[i].text);
        // The place a list shows chooses that very spectrum.
        SpectrumChoice choice = ms2({}, {}, {});
        choice.index = listing.spectra[i].index;
        EXPECT_EQ(ChooseSpectrum(path, choice).index, cases[i].index);
    }
}
