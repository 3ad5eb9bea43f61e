// morvex-cli find: the golden CSV of the caffeine example and the bad inputs that
// must give exit status 2 with nothing on stdout.
//
// morvex-cli find with a measured spectrum: the score columns, --sort and --top as
// the command line gives them, and the bad inputs of those options, each exit
// status 2 with nothing on stdout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/test_helpers.h"
#include "cli/find_command.h"
#include "chemistry/simulated_peaks.h"

namespace {

const std::string kData = MORVEX_TEST_DATA;

using test_helpers::ReadFile;

using test_helpers::CliRun;
using test_helpers::Find;

TEST(CliFind, CaffeineExampleMatchesGolden) {
    const CliRun run = Find({"--elements", kData + "/chno_exact.csv", "--mass", "195.08765", "--ppm", "5", "--charge", "1"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, ReadFile(kData + "/find_195_08765.golden.csv"));
    EXPECT_EQ(run.err, "");
}

TEST(CliFind, QueriesInInputOrderNewestHitFirst) {
    const test_helpers::ScratchDir scratch;
    const std::string peaks = scratch.write("morvex-peaks.txt", "# mass intensity\n195.08765 1000\n\n194.08038\t20\n");
    const CliRun run = Find({"--elements", kData + "/chno_exact.csv", "--mass", "195.08765", "--ppm", "20", "--charge",
                          "1", "--peaks", peaks});
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::vector<std::string> formulas;
    for (std::string line; std::getline(lines, line);) formulas.push_back(line.substr(line.rfind(',') + 1));
    // three hits at 20 ppm for the first mass, in the results table's order, the
    // same again from the peak list, then those of 194.08038 as a +1 ion
    const std::vector<std::string> want{"Formula",   "C8H11N4O2", "C7H15O6", "C4H7N10", "C8H11N4O2",
                                        "C7H15O6",   "C4H7N10",   "C10H12NO3", "C6H8N7O", "C5H12N3O5"};
    EXPECT_EQ(formulas, want);
}

TEST(CliFind, ExactPrintsShortestRoundTrip) {
    const CliRun run = Find({"--elements", kData + "/chno_exact.csv", "--mass", "195.08765", "--ppm", "5", "--charge", "1", "--exact"});
    ASSERT_EQ(run.status, 0);
    const std::string row = run.out.substr(run.out.find('\n') + 1);
    EXPECT_EQ(row.substr(0, row.find(',')), "195.08765");
    EXPECT_NE(row.find(",6,"), std::string::npos);
}

TEST(CliFind, PlusSignedChargeAndFailedOutput) {
    const std::vector<std::string> args{"--elements", kData + "/chno_exact.csv", "--mass", "195.08765", "--ppm", "5",
                                        "--charge", "+1"};
    EXPECT_EQ(Find(args).out, ReadFile(kData + "/find_195_08765.golden.csv"));
    std::ostringstream out, err;
    out.setstate(std::ios::badbit);  // a full disk or a closed pipe
    EXPECT_EQ(RunFindCommand(args, out, err), 1);
    EXPECT_NE(err.str().find("could not be written"), std::string::npos);
}

// Every number an option takes follows one blank rule: blanks around the value
// are not part of it, so a value pasted with a blank reads as typed without.
TEST(CliFind, BlanksAroundANumberAreNoPartOfIt) {
    const std::string golden = ReadFile(kData + "/find_195_08765.golden.csv");
    EXPECT_EQ(Find({"--elements", kData + "/chno_exact.csv", "--mass", " 195.08765 ", "--ppm", "5\t", "--charge", " 1"}).out,
              golden);
    const CliRun top = Find({"--elements", kData + "/chno_exact.csv", "--mass", "195.08765", "--ppm", "5", "--charge",
                             "1", "--sort", "abs-error", "--top", " 1 "});
    ASSERT_EQ(top.status, 0) << top.err;
    EXPECT_EQ(std::count(top.out.begin(), top.out.end(), '\n'), 2);
}

TEST(CliFind, BadInputIsOneLineOnStderrAndStatusTwo) {
    const std::string chno = kData + "/chno_exact.csv";
    const test_helpers::ScratchDir scratch;
    const std::string weightless = scratch.write("morvex-weightless.csv", "Carbon,4,12.0,0,-1\nGhost,1,0,0,-1\n");
    const std::string shortLine = scratch.write("morvex-short.csv", "Carbon,4,12.0,0,-1\nHydrogen,1\n");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {"missing file", {"--elements", "/nonexistent/set.csv", "--mass", "100"}, "set.csv"},
        {"non-numeric mass", {"--elements", chno, "--mass", "abc"}, "abc"},
        {"nan mass", {"--elements", chno, "--mass", "nan"}, "nan"},
        {"inf mass", {"--elements", chno, "--mass", "inf"}, "inf"},
        {"negative mass", {"--elements", chno, "--mass", "-5"}, "-5"},
        {"overflowing mass", {"--elements", chno, "--mass", "1e400"}, "1e400"},
        {"element mass 0", {"--elements", weightless, "--mass", "100"}, "\"Ghost\""},
        {"refused line", {"--elements", shortLine, "--mass", "100"}, "line 2"},
        {"unknown option", {"--elements", chno, "--mass", "100", "--fast"}, "--fast"},
        {"charge out of range", {"--elements", chno, "--mass", "100", "--charge", "21"}, "21"},
        {"missing value", {"--elements", chno, "--mass"}, "--mass"},
        {"no mass", {"--elements", chno}, "mass"},
        {"no elements", {"--mass", "100"}, "--elements"},
        {"no threads", {"--elements", chno, "--mass", "100", "--jobs", "0"}, "--jobs 0"},
        {"threads not a number", {"--elements", chno, "--mass", "100", "--jobs", "all"}, "--jobs all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun run = Find(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

// --adduct, --rules and --only-plausible: the columns they add, and the
// combinations refused with exit status 2 and nothing on standard output.
TEST(CliFindAdducts, CaffeineAsTheProtonatedIon) {
    const CliRun run = Find({"--elements", kData + "/chno_exact.csv", "--mass", "195.08765", "--ppm", "5", "--adduct", "[M+H]+", "--adduct", "[M+Na]+"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Measured Mass,Error (ppm),DBE,Formula Mass,Carbon,Hydrogen,Nitrogen,Oxygen,Formula,Adduct,Neutral Formula,"
              "Neutral Mass\n"
              "195.087650,-0.01462,6.00,195.087653,8,10,4,2,C8H11N4O2,[M+H]+,C8H10N4O2,194.080376\n");
}

TEST(CliFindAdducts, RulesColumnOnTheNeutralMolecule) {
    const CliRun run = Find({"--elements", kData + "/chno_exact.csv", "--mass", "194.08038", "--ppm", "5", "--rules", "golden-extended"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Measured Mass,Error (ppm),DBE,Formula Mass,Carbon,Hydrogen,Nitrogen,Oxygen,Formula,Rules\n"
              "194.080380,0.01855,6.00,194.080376,8,10,4,2,C8H10N4O2,\n");
}

TEST(CliFindAdducts, RefusedCombinationsSayWhy) {
    const struct {
        std::vector<std::string> extra;
        const char* says;
    } cases[] = {
        {{"--adduct", "[M+H]+", "--charge", "1"}, "--adduct and --charge together: the adduct carries the charge"},
        {{"--adduct", "[M+H]+", "--charge", "0"}, "--adduct and --charge together"},
        {{"--adduct", "[M+H]-"}, "--adduct [M+H]-: Adduct \"[M+H]-\": its groups give the charge +1"},
        {{"--adduct", "[M+Xx]+"}, "\"Xx\" is no element symbol"},
        {{"--rules", "gold"}, "--rules"},
        {{"--rules", "golden", "--charge", "1"}, "name the adduct the ion was measured as"},
        {{"--only-plausible", "--charge", "-1"}, "--only-plausible with --charge -1"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--elements", kData + "/chno_exact.csv", "--mass", "195.08765"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        SCOPED_TRACE(c.extra.back());
        const CliRun run = Find(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

TEST(CliFindAdducts, HelpShowsBothOptionsWithExamples) {
    const CliRun run = Find({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* part : {"--adduct ION", "--rules MODE", "--only-plausible",
                             "--adduct '[M+H]+' --adduct '[M+Na]+'", "--adduct '[M+H]+' --rules golden"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part;
}

}  // namespace

namespace {

using test_helpers::Lines;

// The field after the last comma but `fromEnd` others.
std::string field(const std::string& line, int fromEnd) {
    std::size_t end = line.size();
    for (int i = 0; i < fromEnd; ++i) end = line.rfind(',', end - 1);
    const std::size_t start = line.rfind(',', end - 1) + 1;
    return line.substr(start, end - start);
}

class CliSpectrum : public ScratchFolder {
protected:
    // Protonated caffeine's spectrum, as the export of an MS1 scan.
    std::string caffeineSpectrum() const {
        const std::vector<results::CompositionRow> ion = {
            {"Carbon", 4, 12.0, 8}, {"Hydrogen", 1, 1.00782504, 11}, {"Nitrogen", 3, 14.003074, 4}, {"Oxygen", 2, 15.994915, 2}};
        std::string text = "# m/z\tintensity\n";
        for (const auto& p : results::SimulateSpectrum(ion, +1, {}).peaks) {
            char line[64];
            std::snprintf(line, sizeof line, "%.6f\t%.1f\n", p.mz, p.intensity);
            text += line;
        }
        return write("caffeine.txt", text);
    }
    std::vector<std::string> base() const {
        return {"--elements", kData + "/chno_exact.csv", "--mass", "195.08765", "--ppm", "40", "--charge", "1", "--all"};
    }
};

TEST_F(CliSpectrum, ScoreColumnsLastSortedByScoreAndCutToTheTop) {
    std::vector<std::string> args = base();
    args.insert(args.end(), {"--spectrum", caffeineSpectrum(), "--sort", "score", "--top", "3"});
    const CliRun run = Find(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = Lines(run.out);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], "Measured Mass,Error (ppm),DBE,Formula Mass,Carbon,Hydrogen,Nitrogen,Oxygen,Formula,"
                       "Isotope Score,Matched Peaks,Score");
    EXPECT_EQ(field(rows[1], 3), "C8H11N4O2");
    // Best supported first; the true ion holds most of the evidence.
    EXPECT_GT(std::stod(field(rows[1], 0)), 0.5);
    for (std::size_t i = 2; i < rows.size(); ++i)
        EXPECT_GE(std::stod(field(rows[i - 1], 0)), std::stod(field(rows[i], 0))) << rows[i];
}

TEST_F(CliSpectrum, InstrumentSettingsChangeHowTheEvidenceIsWeighed) {
    // The same spectrum read as an Orbitrap's and as a TOF's, and with a mass
    // accuracy of one's own: the true ion first each time, with a share that
    // depends on the spreads.
    std::vector<std::string> shares;
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"--instrument", "orbitrap"}, {"--instrument", "tof"},
          {"--instrument", "qtof", "--resolution", "60000", "--mass-accuracy", "0.5"}, {"--mz-tolerance", "5ppm"}}) {
        std::vector<std::string> args = base();
        args.insert(args.end(), {"--spectrum", caffeineSpectrum(), "--sort", "score", "--top", "1"});
        args.insert(args.end(), extra.begin(), extra.end());
        const CliRun run = Find(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto rows = Lines(run.out);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(field(rows[1], 3), "C8H11N4O2") << extra.front();
        shares.push_back(field(rows[1], 0));
    }
    EXPECT_NE(shares[0], shares[1]);
    EXPECT_NE(shares[1], shares[2]);
}

TEST_F(CliSpectrum, SortWithoutASpectrumAndTheSameHitsAsWithout) {
    const CliRun plain = Find(base());
    std::vector<std::string> args = base();
    args.insert(args.end(), {"--sort", "abs-error"});
    const CliRun sorted = Find(args);
    ASSERT_EQ(sorted.status, 0) << sorted.err;
    auto plainRows = Lines(plain.out), sortedRows = Lines(sorted.out);
    ASSERT_EQ(sortedRows.size(), plainRows.size());
    EXPECT_EQ(sortedRows[0], plainRows[0]);  // no score columns without a spectrum
    // Error (ppm) is the seventh field from the end.
    for (std::size_t i = 2; i < sortedRows.size(); ++i)
        EXPECT_LE(std::fabs(std::stod(field(sortedRows[i - 1], 7))), std::fabs(std::stod(field(sortedRows[i], 7))));
    std::sort(plainRows.begin(), plainRows.end());
    std::sort(sortedRows.begin(), sortedRows.end());
    EXPECT_EQ(sortedRows, plainRows);
}

// The same scan in the other files spectra are kept in gives the same rows: one
// scan of a run exported with its retention times, a MassBank MS1 record, a
// block of an MGF.
TEST_F(CliSpectrum, OneScanOfAnyFileScoresAsItsTextExport) {
    std::vector<std::string> args = base();
    args.insert(args.end(), {"--spectrum", caffeineSpectrum(), "--sort", "score", "--top", "3"});
    const CliRun want = Find(args);
    ASSERT_EQ(want.status, 0) << want.err;
    std::string run = "#SEC MZ INT\n", record, mgf;
    std::size_t count = 0;
    for (const std::string& line : Lines(test_helpers::ReadFile(caffeineSpectrum()))) {
        if (line.empty() || line[0] == '#') continue;
        const std::string mz = line.substr(0, line.find('\t')), intensity = line.substr(line.find('\t') + 1);
        run += "60 " + mz + " " + intensity + "\n";
        record += "  " + mz + " " + intensity + " 999\n";
        mgf += mz + " " + intensity + "\n";
        ++count;
    }
    run += "120 300.1 50\n120 301.1 5\n";
    const std::string massbank = write("caffeine_ms1.txt", "ACCESSION: MSBNK-TEST-1\nAC$MASS_SPECTROMETRY: MS_TYPE MS1\n"
                                                          "PK$NUM_PEAK: " + std::to_string(count) +
                                                          "\nPK$PEAK: m/z int. rel.int.\n" + record + "//\n");
    const std::string blocks = write("scans.mgf", "BEGIN IONS\nTITLE=other\nMSLEVEL=1\n300.1 50\nEND IONS\n"
                                                  "BEGIN IONS\nTITLE=caffeine\nMSLEVEL=1\n" + mgf + "END IONS\n");
    const struct Case {
        std::vector<std::string> spectrum;
    } cases[] = {
        {{"--spectrum", write("run.txt", run), "--rt", "1.0"}},
        {{"--spectrum", massbank}},
        {{"--spectrum", blocks, "--title", "caffeine"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spectrum[1]);
        std::vector<std::string> other = base();
        other.insert(other.end(), c.spectrum.begin(), c.spectrum.end());
        other.insert(other.end(), {"--sort", "score", "--top", "3"});
        const CliRun got = Find(other);
        EXPECT_EQ(got.status, 0) << got.err;
        EXPECT_EQ(got.out, want.out);
    }
}

TEST_F(CliSpectrum, BadOptionsAndSpectraAreRefused) {
    const std::string missing = path("missing.txt");
    const std::string noIntensity = write("mz-only.txt", "195.0877\n");
    // OpenMS's export of a run without its header: the retention time first.
    const std::string threeColumns = write("run.txt", "61.5 195.0877 1000\n");
    const std::string twoScans = write("two.txt", "#SEC MZ INT\n60 195.0877 1000\n120 195.0877 900\n");
    const std::string twoMsms = write("two.mgf", "BEGIN IONS\nPEPMASS=195.0877\n138.07 10\nEND IONS\n"
                                                 "BEGIN IONS\nPEPMASS=195.0877\n110.07 10\nEND IONS\n");
    const std::string spectrum = caffeineSpectrum();
    const struct Case {
        std::vector<std::string> extra;
        std::string message;
    } cases[] = {
        {{"--instrument", "qtof"}, "--instrument says how the evidence is weighed: give --spectrum FILE or --sort score"},
        {{"--mass-accuracy", "2"}, "--mass-accuracy says how the evidence is weighed: give --spectrum FILE or --sort score"},
        {{"--sort", "score", "--instrument", "sector"}, "--instrument sector: one of qtof, tof, orbitrap, fticr"},
        {{"--formula-prior", "off"}, "--formula-prior weighs the evidence --sort score ranks by: give --sort score"},
        {{"--sort", "score", "--formula-prior", "maybe"}, "--formula-prior maybe: on or off"},
        {{"--sort", "score", "--resolution", "5"}, "--resolution 5: a resolving power from 100 to 100000000"},
        {{"--sort", "score", "--mass-accuracy", "0"}, "--mass-accuracy 0: a mass accuracy above 0, up to 1000 ppm"},
        {{"--sort", "ppm"}, "--sort ppm: one of error, abs-error, score, mass"},
        {{"--top", "0"}, "--top 0: a whole number of 1 or more"},
        {{"--top", "many"}, "--top many: a whole number of 1 or more"},
        {{"--mz-tolerance", "0.01"}, "--mz-tolerance is the measured spectrum's: give --spectrum FILE"},
        {{"--spectrum", spectrum, "--mz-tolerance", "5 Da"},
         "--mz-tolerance 5 Da: a width above 0, in u (0.002) or in ppm (5ppm)"},
        // Half the isotope spacing or more: one peak would be matched at several
        // isotope steps (at 1 u the true formula scored 0; at 2 u every one 1).
        {{"--spectrum", spectrum, "--mz-tolerance", "1"},
         "--mz-tolerance is 1 u at m/z 195.088, and an ion of charge 1 has its isotope peaks about 1 u apart: a width "
         "of half that (0.5 u) or more matches one peak at several isotope steps. Give a tolerance below 0.5 u."},
        {{"--spectrum", spectrum, "--mz-tolerance", "3000ppm"},
         "--mz-tolerance is 0.585263 u at m/z 195.088, and an ion of charge 1 has its isotope peaks about 1 u apart: "
         "a width of half that (0.5 u) or more matches one peak at several isotope steps. Give a tolerance below 0.5 u."},
        {{"--spectrum", missing}, "--spectrum " + missing + ": cannot be opened"},
        {{"--peaks", missing}, "--peaks " + missing + ": cannot be opened"},
        {{"--spectrum", noIntensity},
         "--spectrum " + noIntensity + " line 1: the m/z 195.0877 has no intensity after it (a spectrum line is \"m/z intensity\")"},
        {{"--spectrum", threeColumns},
         "--spectrum " + threeColumns + " line 1: holds 3 numbers, and no header line says which is the m/z and which "
         "the intensity (a spectrum line is \"m/z intensity\"; a header such as \"#SEC MZ INT\" names the columns)"},
        {{"--spectrum", twoScans},
         "--spectrum " + twoScans + ": holds 2 MS1 spectra; choose one with --scan N, --title T or --rt MIN"},
        {{"--spectrum", twoScans, "--scan", "7"}, "--spectrum " + twoScans + ": holds no MS1 spectrum of scan 7 among its 2 MS1 spectra"},
        {{"--msms", twoMsms}, "--msms " + twoMsms + ": holds 2 MS/MS spectra; choose one with --scan N, --title T or --rt MIN"},
        {{"--scan", "7"}, "--scan, --title and --rt choose one spectrum of a file: give --spectrum FILE or --msms FILE"},
        {{"--spectrum", twoScans, "--rt", "-1"}, "--rt -1: a retention time cannot be negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = base();
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CliRun run = Find(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "morvex-cli find: " + c.message + "\n");
    }
}

}  // namespace
