// Measured spectra as vendor software exports them: the separators and comments a
// spectrum line may have, and every line the reader refuses, with where and why.
#include "chemistry/measured_peaks.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fileio/peak_lines.h"
#include "tests/test_helpers.h"

namespace {

using results::MeasuredPeak;

results::MeasuredSpectrum read(const std::string& text) {
    std::istringstream in(text);
    return results::ReadSpectrum(in, "scan.txt");
}

std::string refusalOf(const std::string& text) {
    try {
        read(text);
    } catch (const refusal::Refusal& e) {
        return e.what;
    }
    return "(accepted)";
}

TEST(MeasuredSpectrum, SeparatorsCommentsAndOrder) {
    const struct Case {
        const char* what;
        std::string text;
        std::vector<MeasuredPeak> want;
    } cases[] = {
        {"blank separated, with comments and blank lines",
         "# m/z intensity\n\n195.0877 1000\n   \n196.0911  95.5\n",
         {{195.0877, 1000}, {196.0911, 95.5}}},
        {"tab, comma and semicolon, with blanks around them",
         "195.0877\t1000\n196.0911,95.5\n197.0944 ; 8\n198.1 , 0.5\n",
         {{195.0877, 1000}, {196.0911, 95.5}, {197.0944, 8}, {198.1, 0.5}}},
        {"further fields that are no numbers ignored; CRLF line ends",
         "195.0877,1000,1+\r\n196.0911 95.5 note\r\n",
         {{195.0877, 1000}, {196.0911, 95.5}}},
        {"more columns, named by a header",
         "#MZ,INT,RESOLUTION\n195.0877,1000,35000\n196.0911 95.5 34000\n",
         {{195.0877, 1000}, {196.0911, 95.5}}},
        {"the m/z and intensity of a header naming them after a retention time",
         "#SEC MZ INT\n61.5 195.0877 1000\n61.5 196.0911 95.5\n",
         {{195.0877, 1000}, {196.0911, 95.5}}},
        {"unsorted input sorted by m/z, equal m/z kept in file order",
         "300 5\n200 7\n300 6\n",
         {{200, 7}, {300, 5}, {300, 6}}},
        {"a line given twice is one peak, wherever the copy lies",
         "300 5\n200 7\n300 6\n300 5\n200 7\n",
         {{200, 7}, {300, 5}, {300, 6}}},
        {"intensity 0 kept beside a real peak",
         "200 0\n201 3\n",
         {{200, 0}, {201, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto spectrum = read(c.text);
        ASSERT_EQ(spectrum.peaks.size(), c.want.size());
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(spectrum.peaks[i].mz, c.want[i].mz);
            EXPECT_EQ(spectrum.peaks[i].intensity, c.want[i].intensity);
        }
    }
}

TEST(MeasuredSpectrum, RefusedLinesSayWhereAndWhy) {
    const struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"195.08 1000\nm/z intensity\n", "scan.txt line 2: m/z \"m/z\": not a finite number"},
        {"195.08\n", "scan.txt line 1: the m/z 195.08 has no intensity after it (a spectrum line is \"m/z intensity\")"},
        {"195.08,\n", "scan.txt line 1: the m/z 195.08 has no intensity after it (a spectrum line is \"m/z intensity\")"},
        {"195.08,,1000\n", "scan.txt line 1: intensity \"\": not a finite number"},
        {"195.08 -3\n", "scan.txt line 1: intensity -3: an intensity cannot be negative"},
        {"195.08 nan\n", "scan.txt line 1: intensity \"nan\": not a finite number"},
        {"195.08 1e400\n", "scan.txt line 1: intensity \"1e400\": out of the range of numbers that can be computed with"},
        {"0 1000\n", "scan.txt line 1: m/z 0: an m/z must be above 0"},
        {",195.08 1000\n", "scan.txt line 1: m/z \"\": not a finite number"},
        {std::string("195.08\0garbage 1000\n", 21), "scan.txt line 1: m/z \"195.08\\x00garbage\": not a finite number"},
        {"195.08 1000\n" + std::string(fileio::kMaxPeakLineLength + 1, '1') + "\n",
         "scan.txt line 2: longer than 4096 characters"},
        {"61.5 195.0877 1000\n",
         "scan.txt line 1: holds 3 numbers, and no header line says which is the m/z and which the intensity "
         "(a spectrum line is \"m/z intensity\"; a header such as \"#SEC MZ INT\" names the columns)"},
        {"", "scan.txt: holds no peak with an intensity above 0"},
        {"# only a comment\n195.08 0\n", "scan.txt: holds no peak with an intensity above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(refusalOf(c.text), c.message);
    }
}

class SpectrumFile : public ScratchFolder {};

TEST_F(SpectrumFile, ReadFromDiskOrRefusedWhenMissing) {
    const std::string missing = path("missing.txt");
    try {
        results::ReadSpectrumFile(missing);
        FAIL() << "a missing file was read";
    } catch (const refusal::Refusal& e) {
        EXPECT_EQ(e.what, missing + ": cannot be opened");
        EXPECT_EQ(e.where, missing);
    }
    const std::string scan = write("scan.txt", "195.0877 1000\n196.0911 95.5\n");
    EXPECT_EQ(results::ReadSpectrumFile(scan).peaks.size(), 2u);
}

}  // namespace
