// morvex-cli find with a measured spectrum: the score columns, --sort and --top as
// the command line gives them, and the bad inputs of the new options, each exit
// status 2 with nothing on stdout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_helpers.h"
#include "cli/find_command.h"
#include "results/simulated_peaks.h"

namespace {

const std::string kData = MORVEX_TEST_DATA;

using test_helpers::CliRun;
using test_helpers::find;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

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
        for (const auto& p : results::simulateSpectrum(ion, +1, {}).peaks) {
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
    const CliRun run = find(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = lines(run.out);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], "Measured Mass,Error (ppm),DBE,Formula Mass,Carbon,Hydrogen,Nitrogen,Oxygen,Formula,"
                       "Isotope Score,Matched Peaks");
    EXPECT_EQ(field(rows[1], 2), "C8H11N4O2");
    for (std::size_t i = 2; i < rows.size(); ++i)
        EXPECT_GE(std::stod(field(rows[i - 1], 1)), std::stod(field(rows[i], 1))) << rows[i];
}

TEST_F(CliSpectrum, SortWithoutASpectrumAndTheSameHitsAsWithout) {
    const CliRun plain = find(base());
    std::vector<std::string> args = base();
    args.insert(args.end(), {"--sort", "abs-error"});
    const CliRun sorted = find(args);
    ASSERT_EQ(sorted.status, 0) << sorted.err;
    auto plainRows = lines(plain.out), sortedRows = lines(sorted.out);
    ASSERT_EQ(sortedRows.size(), plainRows.size());
    EXPECT_EQ(sortedRows[0], plainRows[0]);  // no score columns without a spectrum
    // Error (ppm) is the seventh field from the end.
    for (std::size_t i = 2; i < sortedRows.size(); ++i)
        EXPECT_LE(std::fabs(std::stod(field(sortedRows[i - 1], 7))), std::fabs(std::stod(field(sortedRows[i], 7))));
    std::sort(plainRows.begin(), plainRows.end());
    std::sort(sortedRows.begin(), sortedRows.end());
    EXPECT_EQ(sortedRows, plainRows);
}

TEST_F(CliSpectrum, BadOptionsAndSpectraAreRefused) {
    const std::string missing = path("missing.txt");
    const std::string noIntensity = write("mz-only.txt", "195.0877\n");
    const std::string spectrum = caffeineSpectrum();
    const struct Case {
        std::vector<std::string> extra;
        std::string message;
    } cases[] = {
        {{"--sort", "score"}, "--sort score needs a measured spectrum to score against (--spectrum FILE)"},
        {{"--sort", "ppm"}, "--sort ppm: one of error, abs-error, score, mass"},
        {{"--top", "0"}, "--top 0: a whole number of 1 or more"},
        {{"--top", "many"}, "--top many: a whole number of 1 or more"},
        {{"--mz-tolerance", "0.01"}, "--mz-tolerance is the measured spectrum's: give --spectrum FILE"},
        {{"--spectrum", spectrum, "--mz-tolerance", "5 Da"},
         "--mz-tolerance 5 Da: a width above 0, in u (0.002) or in ppm (5ppm)"},
        {{"--spectrum", missing}, "--spectrum " + missing + ": cannot be opened"},
        {{"--spectrum", noIntensity},
         "--spectrum " + noIntensity + " line 1: the m/z 195.0877 has no intensity after it (a spectrum line is \"m/z intensity\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = base();
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CliRun run = find(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "morvex-cli find: " + c.message + "\n");
    }
}

}  // namespace
