// The peak list as --peaks and the window's annotation read it: the first field
// of every line that is neither blank nor a comment, whatever the separator, and
// a refusal that names the line or the file.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fileio/problem.h"
#include "spectra/peak_list.h"
#include "tests/test_helpers.h"

namespace {

std::vector<double> readText(const std::string& text) {
    std::istringstream in(text);
    return spectra::ReadPeakStream(in, "list.txt");
}

}  // namespace

TEST(PeakList, ReadsTheFirstFieldOfEachLine) {
    EXPECT_EQ(readText("# caffeine and friends\n\n195.08765\n 194.0804 1000 M+H\n196.1,20\n197.2;3\tnote\n"),
              (std::vector<double>{195.08765, 194.0804, 196.1, 197.2}));
    EXPECT_TRUE(readText("# nothing but notes\n\n").empty());
}

TEST(PeakList, RefusesALineOrTheFileByName) {
    struct Case {
        std::string text;
        std::string what;
        std::string where;
    } cases[] = {
        {"195.1\nabc 5\n", "list.txt line 2: abc: not a finite number", "list.txt line 2"},
        {"0\n", "list.txt line 1: 0: a measured mass must be above 0", "list.txt line 1"},
        {"-195.1\n", "list.txt line 1: -195.1: a measured mass must be above 0", "list.txt line 1"},
        {"1e400\n", "list.txt line 1: 1e400: out of the range of numbers that can be computed with", "list.txt line 1"},
        {std::string("195.1\0x\n", 8), "list.txt line 1: " + std::string("195.1\0x", 7) + ": not a finite number",
         "list.txt line 1"},
        {"195.1\n" + std::string(5000, '9') + "\n", "list.txt line 2: ", "list.txt line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        try {
            readText(c.text);
            ADD_FAILURE() << "not refused";
        } catch (const fileio::Problem& problem) {
            EXPECT_EQ(problem.what.substr(0, c.what.size()), c.what);
            EXPECT_EQ(problem.where, c.where);
        }
    }
}

TEST_F(ScratchFolder, PeakListFileIsReadOrRefusedWhole) {
    EXPECT_EQ(spectra::ReadPeakList(write("p.txt", "195.08765\n609.2807 10\n")), (std::vector<double>{195.08765, 609.2807}));
    const std::string missing = path("none.txt");
    try {
        spectra::ReadPeakList(missing);
        ADD_FAILURE() << "not refused";
    } catch (const fileio::Problem& problem) {
        EXPECT_EQ(problem.what, missing + ": cannot be opened");
        EXPECT_EQ(problem.where, missing);
    }
}
