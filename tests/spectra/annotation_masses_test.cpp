// The masses the window's peak-list annotation takes from a file: a peak list's
// first fields, one spectrum's peaks, or a run's precursors; refused in words
// when a file gives none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileio/problem.h"
#include "spectra/annotation_masses.h"
#include "tests/test_helpers.h"

namespace {

const std::string kBlockA = "BEGIN IONS\nTITLE=a\nPEPMASS=195.0877\n110.07 10\n138.07 30\nEND IONS\n";
const std::string kBlockB = "BEGIN IONS\nTITLE=b\nPEPMASS=609.2807\n195.07 5\nEND IONS\n";
const std::string kBadBlock = "BEGIN IONS\nTITLE=bad\nPEPMASS=300\n100 -5\nEND IONS\n";

}  // namespace

TEST_F(ScratchFolder, AnnotationMassesOfEachKindOfFile) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<double> masses;
        std::string source;  // after the folder's path, where it is named
        std::size_t skipped;
    } cases[] = {
        {"list.txt", "# caffeine, reserpine\n195.08765\n609.2807 100\n", {195.08765, 609.2807}, "2 peaks", 0},
        {"one.mgf", kBlockA, {110.07, 138.07}, "the 2 peaks of @one.mgf spectrum 1 \"a\"", 0},
        {"run.mgf", kBlockA + kBlockB, {195.0877, 609.2807}, "the precursors of 2 MS/MS spectra", 0},
        {"damaged.mgf", kBlockA + kBadBlock + kBlockB, {195.0877, 609.2807}, "the precursors of 2 MS/MS spectra", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const spectra::AnnotationMasses got = spectra::ReadAnnotationMasses(write(c.name, c.text));
        EXPECT_EQ(got.masses, c.masses);
        std::string source = c.source;
        if (const auto at = source.find('@'); at != std::string::npos) source.replace(at, 1, path(""));
        EXPECT_EQ(got.source, source);
        EXPECT_EQ(got.skipped, c.skipped);
        EXPECT_EQ(got.firstSkip.has_value(), c.skipped > 0);
    }
}

TEST_F(ScratchFolder, AnnotationMassesRefusedInWords) {
    const std::string noPrecursor = "BEGIN IONS\nTITLE=x\n100 1\nEND IONS\nBEGIN IONS\nTITLE=y\n200 1\nEND IONS\n";
    struct Case {
        const char* name;
        std::string text;
        std::string what;  // after the file's path
        std::string where; // the file's path, or after it
    } cases[] = {
        {"empty.txt", "# nothing yet\n", ": holds no measured mass", ""},
        {"bad.txt", "195.1\nheavy\n", " line 2: heavy: not a finite number", " line 2"},
        {"ms1.mgf", noPrecursor, ": holds 2 spectra and none names a precursor m/z", ""},
        {"broken.mgf", kBadBlock, " spectrum 1 \"bad\"", " spectrum 1 \"bad\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = write(c.name, c.text);
        try {
            spectra::ReadAnnotationMasses(file);
            ADD_FAILURE() << "not refused";
        } catch (const fileio::Problem& problem) {
            EXPECT_EQ(problem.what.substr(0, file.size() + c.what.size()), file + c.what) << problem.what;
            EXPECT_EQ(problem.where, file + c.where);
        }
    }
}
