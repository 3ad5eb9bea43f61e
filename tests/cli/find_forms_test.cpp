// morvex-cli find as people type it: element sets as symbols, standard input for
// --peaks and --spectrum, --output, --format, --max-hits, the tolerance's bound,
// the adduct forms of spectral libraries and the progress line's text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/find_command.h"
#include "cli/progress_line.h"
#include "tests/test_helpers.h"

namespace {

const std::string kData = MORVEX_TEST_DATA;

using test_helpers::CliRun;
using test_helpers::ReadFile;

CliRun find(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = RunFindCommand(args, &in, out, err, {}, false);
    return {status, out.str(), err.str()};
}

std::vector<std::string> caffeine(std::vector<std::string> more) {
    std::vector<std::string> args{"--mass", "195.08765", "--ppm", "5", "--charge", "1"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::size_t lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

class FindForms : public ScratchFolder {};

// Each spelling of an element set, and whether it is a symbol list or a file.
TEST_F(FindForms, ElementSetsAsSymbolsOrFiles) {
    const std::string golden = ReadFile(kData + "/find_195_08765.golden.csv");
    // A file named like a symbol list, with carbon and hydrogen only: no such hit.
    write("CHNO", "Carbon,4,12.0,0,-1\nHydrogen,1,1.00782504,0,-1\n");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const struct Case {
        const char* elements;
        int status;
        const char* out;  // nullptr: the golden caffeine hit
        const char* err;  // a part of the one line on stderr
    } cases[] = {
        {"CHON", 0, nullptr, ""},  // not the file "CHNO": symbols, in the order given
        {"C[0-8]H[11]N[4-4]O[2]", 0, nullptr, ""},
        {"C[0-7]HNO", 0, "Measured Mass,Error (ppm),DBE,Formula Mass,Carbon,Hydrogen,Nitrogen,Oxygen,Formula\n", ""},
        {"CHNO", 0, "Measured Mass,Error (ppm),DBE,Formula Mass,Carbon,Hydrogen,Formula\n", ""},  // the file
        {"./CHNO", 0, "Measured Mass,Error (ppm),DBE,Formula Mass,Carbon,Hydrogen,Formula\n", ""},
        {"CHXxO", 2, "", "--elements CHXxO: no such file, nor an element list: Xx: no element symbol"},
        {"CHFeO", 2, "", "Fe: Iron has no fixed valence"},
        {"C[9-8]HNO", 2, "", "C: its Min 9 is above its Max 8"},
        {"./CHNOS", 2, "", "CHNOS"},   // a path is always a file
        {"chnos.csv", 2, "", "chnos.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elements);
        std::vector<std::string> args = caffeine({"--elements", c.elements});
        const CliRun run = find(args);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.status == 0) {
            // "CHON" writes the columns in its own order; compare the hit's counts.
            if (c.out != nullptr) EXPECT_EQ(run.out, c.out);
            else if (std::string(c.elements) == "CHON")
                EXPECT_EQ(run.out, "Measured Mass,Error (ppm),DBE,Formula Mass,Carbon,Hydrogen,Oxygen,Nitrogen,Formula\n"
                                   "195.087650,-0.01466,6.00,195.087653,8,11,2,4,C8H11N4O2\n");
            else
                EXPECT_EQ(run.out, golden);
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_EQ(run.out, "");
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
            EXPECT_EQ(lines(run.err), 1u) << run.err;
        }
    }
    std::filesystem::current_path(before);
    // The catalogue's rows are those of the exact file: the same bytes.
    EXPECT_EQ(find(caffeine({"--elements", "CHNO", "--exact"})).out,
              find(caffeine({"--elements", kData + "/chno_exact.csv", "--exact"})).out);
}

TEST_F(FindForms, StandardInputForPeaksAndSpectrum) {
    const std::string golden = ReadFile(kData + "/find_195_08765.golden.csv");
    const std::vector<std::string> peaks{"--elements", "CHNO", "--peaks", "-", "--ppm", "5", "--charge", "1"};
    EXPECT_EQ(find(peaks, "195.08765 100\n").out, golden);
    EXPECT_EQ(find(peaks, "195.08765\n195.08765\n").out,
              find(caffeine({"--elements", "CHNO", "--mass", "195.08765"})).out);

    const std::string spectrum = "195.08765 100\n196.0910 9.5\n";
    std::vector<std::string> scored = caffeine({"--elements", "CHNO", "--spectrum", "-"});
    const CliRun fromInput = find(scored, spectrum);
    EXPECT_EQ(fromInput.status, 0) << fromInput.err;
    scored.back() = write("spectrum.txt", spectrum);
    EXPECT_EQ(fromInput.out, find(scored).out);

    const struct {
        std::vector<std::string> args;
        const char* input;
        const char* err;
    } refused[] = {
        {{"--elements", "CHNO", "--peaks", "-", "--spectrum", "-"}, "195.08765\n", "standard input is read by --peaks -"},
        {{"--elements", "CHNO", "--peaks", "-", "--peaks", "-"}, "195.08765\n", "standard input is read by --peaks -"},
        {{"--elements", "CHNO", "--peaks", "-"}, "", "no measured mass"},
        {{"--elements", "CHNO", "--peaks", "-"}, "195.08765\nabc\n", "standard input line 2"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.err);
        const CliRun run = find(c.args, c.input);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

// --output replaces the file whole once everything is written; a refused search
// or an unwritable place leaves the old file as it was.
TEST_F(FindForms, OutputIsWrittenWholeOrNotAtAll) {
    const std::string golden = ReadFile(kData + "/find_195_08765.golden.csv");
    const std::string target = write("hits.csv", "old contents\n");
    const CliRun saved = find(caffeine({"--elements", "CHNO", "--output", target}));
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, "");
    EXPECT_EQ(ReadFile(target), golden);

    write("hits.csv", "old contents\n");
    const struct {
        std::vector<std::string> args;
        const char* err;
    } refused[] = {
        {{"--elements", "CHNO", "--mass", "-1", "--output", target}, "--mass -1"},
        {{"--elements", "CHNO", "--mass", "1e308", "--charge", "20", "--output", target}, "too large to search"},
        {{"--elements", "CHNO", "--mass", "195", "--output", path("missing/hits.csv")}, "--output"},
        {{"--elements", "CHNO", "--mass", "195", "--output", folder.string()}, "it is a folder"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.err);
        const CliRun run = find(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_EQ(ReadFile(target), "old contents\n");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "a temporary file was left";
}

TEST(FindFormsOutput, TsvIsTheSameTableSeparatedByTabs) {
    std::string golden = ReadFile(kData + "/find_195_08765.golden.csv");
    std::replace(golden.begin(), golden.end(), ',', '\t');
    EXPECT_EQ(find(caffeine({"--elements", "CHNO", "--format", "tsv"})).out, golden);
    EXPECT_EQ(find(caffeine({"--elements", "CHNO", "--format", "csv"})).out,
              ReadFile(kData + "/find_195_08765.golden.csv"));
    const CliRun refused = find(caffeine({"--elements", "CHNO", "--format", "xlsx"}));
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--format xlsx: csv or tsv"), std::string::npos) << refused.err;
}

// --max-hits stops once a hit beyond the bound comes: the first N are written,
// the status is 1. A search that has exactly N hits is not stopped.
TEST(FindFormsBounds, MaxHitsStopsWithTheFirstHitsWritten) {
    const std::vector<std::string> wide{"--elements", "CHNO", "--mass", "195.08765", "--ppm", "200", "--all", "--jobs", "1"};
    const CliRun all = find(wide);
    ASSERT_EQ(all.status, 0);
    const std::size_t hits = lines(all.out) - 1;
    ASSERT_GT(hits, 5u);
    const auto bounded = [&](std::size_t n) {
        std::vector<std::string> args = wide;
        args.insert(args.end(), {"--max-hits", std::to_string(n)});
        return find(args);
    };
    const CliRun three = bounded(3);
    EXPECT_EQ(three.status, 1);
    EXPECT_EQ(three.out, all.out.substr(0, three.out.size()));
    EXPECT_EQ(lines(three.out), 4u);
    EXPECT_EQ(three.err, "morvex-cli find: stopped at --max-hits 3: the first 3 hits are written, and the search had more\n");
    const CliRun exact = bounded(hits);
    EXPECT_EQ(exact.status, 0) << exact.err;
    EXPECT_EQ(exact.out, all.out);

    // The widest tolerance runs, bounded; a wider one is refused with the bound.
    EXPECT_EQ(find({"--elements", "CHNO", "--mass", "195", "--ppm", "1000000", "--max-hits", "10"}).status, 1);
    for (const char* ppm : {"1e9", "1000001"}) {
        const CliRun refused = find({"--elements", "CHNO", "--mass", "195", "--ppm", ppm});
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.err.find("at most 1000000 ppm"), std::string::npos) << refused.err;
    }
    for (const char* n : {"0", "-1", "x", "1.5"}) EXPECT_EQ(find(caffeine({"--elements", "CHNO", "--max-hits", n})).status, 2);
}

// --all accepts every DBE up to the maximum; --radicals beside it must not narrow that.
TEST(FindFormsBounds, AllWithRadicalsIsAll) {
    const std::vector<std::string> wide{"--elements", "CHNO", "--mass", "195.08765", "--ppm", "100", "--all"};
    std::vector<std::string> both = wide;
    both.push_back("--radicals");
    const CliRun all = find(wide);
    EXPECT_GT(lines(all.out), lines(find({"--elements", "CHNO", "--mass", "195.08765", "--ppm", "100", "--radicals"}).out));
    EXPECT_EQ(find(both).out, all.out);
}

// The adducts of spectral libraries on the command line: a pre-charged cation
// found as itself and judged by the rules that hold for it.
TEST(FindFormsAdducts, LibraryNotationOnTheCommandLine) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char* has;  // in stdout, or in the one line of stderr
    } cases[] = {
        // Choline, C5H14NO+, at its m/z: a quaternary ammonium passes LEWIS and SENIOR.
        {{"--elements", "CHNO", "--mass", "104.10699", "--ppm", "5", "--adduct", "[M]+", "--rules", "golden"}, 0,
         "104.106990,-0.00941,0.00,104.106991,5,14,1,1,C5H14NO,[M]+,C5H14NO,104.107540,\n"},
        {{"--elements", "CHNO", "--mass", "104.10699", "--ppm", "5", "--adduct", "[M]+*", "--radicals"}, 0,
         "Neutral Mass\n"},  // no odd-electron ion there
        {{"--elements", "CHNO", "--mass", "194.07983", "--ppm", "5", "--adduct", "[M]+."}, 0, ",C8H10N4O2,[M]+.,"},
        {{"--elements", "CHNO", "--mass", "195.08765", "--ppm", "5", "--adduct", "[M+2H]++"}, 0, "Neutral Mass\n"},
        {{"--elements", "CHNO", "--mass", "253.09423", "--ppm", "5", "--adduct", "[M+HAc-H]-"}, 0,
         ",C10H13N4O4,[M+HAc-H]-,C8H10N4O2,"},
        {{"--elements", "CHNO", "--mass", "195", "--adduct", "[M+CH3COO]-/[M-CH3]-"}, 2,
         "Give each as its own --adduct"},
        {{"--elements", "CHNO", "--mass", "195", "--adduct", "[M+Cl37]-"}, 2, "[M+37Cl]-"},
        {{"--elements", "CHNO", "--mass", "195", "--adduct", "[M+H2]+"}, 2, "its groups give the charge +2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CliRun run = find(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE((c.status == 0 ? run.out : run.err).find(c.has), std::string::npos) << run.out << run.err;
    }
}

TEST(ProgressLine, SaysWhatIsDoneAndWhatIsLeft) {
    const struct {
        std::size_t done, masses, hits;
        double seconds;
        const char* text;
    } cases[] = {
        {0, 1, 0, 1.2, "0 of 1 mass, 0 hits, 1 s so far"},
        {0, 1, 1, 75, "0 of 1 mass, 1 hit, 1 min 15 s so far"},
        {3, 120, 12345, 1.2, "3 of 120 masses, 12345 hits, 2.5 masses/s, about 47 s left"},
        {60, 120, 7, 30, "60 of 120 masses, 7 hits, 2.0 masses/s, about 30 s left"},
        {1, 10000, 7, 2, "1 of 10000 masses, 7 hits, 0.5 masses/s, about 5 h 33 min left"},
        {500, 1000, 7, 10, "500 of 1000 masses, 7 hits, 50 masses/s, about 10 s left"},
        {120, 120, 9, 4, "120 of 120 masses, 9 hits, 4 s so far"},
    };
    for (const auto& c : cases) EXPECT_EQ(cli::ProgressText(c.done, c.masses, c.hits, c.seconds), c.text);
    // annotate's spectra, read as they are searched: no total, so no time left.
    const cli::ProgressWords spectra{"morvex-cli annotate", "spectrum", "spectra"};
    EXPECT_EQ(cli::ProgressText(0, 0, 0, 1.2, spectra), "0 spectra, 0 hits, 1 s so far");
    EXPECT_EQ(cli::ProgressText(1, 0, 5, 2, spectra), "1 spectrum, 5 hits, 0.5 spectra/s, 2 s so far");
    EXPECT_EQ(cli::ProgressText(3000, 0, 15000, 75, spectra), "3000 spectra, 15000 hits, 40 spectra/s, 1 min 15 s so far");
}

}  // namespace
