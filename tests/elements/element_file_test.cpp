// Element table files: the writer's exact bytes, the reader's rules, and the lines
// it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "elements/element_file.h"
#include "tests/test_helpers.h"

namespace {

using elements::ElementFileContents;

using test_helpers::kChonsRows;

ElementFileContents read(const std::string& text) {
    std::istringstream in(text);
    return elements::ReadElementLines(in);
}

using test_helpers::ReadFile;

TEST(ElementFile, ChonsSetIsWrittenByteForByte) {
    EXPECT_EQ(elements::FormatElementFile(kChonsRows), test_helpers::ChonsFile());
    EXPECT_EQ(elements::FormatElementFile({}), "");
}

TEST(ElementFile, RoundTripKeepsRowsWithMassesInSixDecimals) {
    const ElementFileContents back = read(elements::FormatElementFile(kChonsRows));
    ASSERT_TRUE(back.refused.empty());
    ASSERT_EQ(back.rows.size(), kChonsRows.size());
    for (std::size_t i = 0; i < kChonsRows.size(); ++i) {
        SCOPED_TRACE(kChonsRows[i].name);
        EXPECT_EQ(back.rows[i].name, kChonsRows[i].name);
        EXPECT_EQ(back.rows[i].valence, kChonsRows[i].valence);
        EXPECT_EQ(back.rows[i].min, kChonsRows[i].min);
        EXPECT_EQ(back.rows[i].max, kChonsRows[i].max);
        char six[32];
        std::snprintf(six, sizeof six, "%f", kChonsRows[i].exactMass);
        EXPECT_EQ(back.rows[i].exactMass, std::atof(six));
    }
    EXPECT_EQ(back.rows[1].exactMass, 1.007825);
}

struct LineCase {
    const char* what;
    const char* line;
    search::ElementRow want;
};

TEST(ElementFile, ReadsLinesAsTheFormatSays) {
    const LineCase cases[] = {
        {"plain", "Carbon,4,12.000000,0,-1", {"Carbon", 4, 12.0, 0, -1}},
        {"comma and blank", "Carbon, 4, 12.5, 1, 7", {"Carbon", 4, 12.5, 1, 7}},
        {"empty field moves the others up", "Carbon,4,,12.0,0,-1", {"Carbon", 4, 12.0, 0, -1}},
        {"header line", "Name,Valence,Exact Mass,Min,Max", {"Name", 0, 0.0, 0, 0}},
        {"text after Max", "Carbon,4,12.0,0,5,extra", {"Carbon", 4, 12.0, 0, 5}},
        {"Max ends at a blank", "Carbon,4,12.0,0,5 9", {"Carbon", 4, 12.0, 0, 5}},
        {"CRLF line end", "Carbon,4,12.0,0,-1\r", {"Carbon", 4, 12.0, 0, -1}},
        {"leading commas", ",,Carbon,4,12.0,0,-1", {"Carbon", 4, 12.0, 0, -1}},
        {"numeric prefix", "Carbon,4x,12.5abc,0,-1", {"Carbon", 4, 12.5, 0, -1}},
        {"Min above Max, negative Max", "Carbon,4,12.0,3,-9", {"Carbon", 4, 12.0, 3, -9}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementFileContents got = read(std::string(c.line) + "\n");
        ASSERT_TRUE(got.refused.empty()) << got.refused[0].reason;
        ASSERT_EQ(got.rows.size(), 1u);
        EXPECT_EQ(got.rows[0].name, c.want.name);
        EXPECT_EQ(got.rows[0].valence, c.want.valence);
        EXPECT_EQ(got.rows[0].exactMass, c.want.exactMass);
        EXPECT_EQ(got.rows[0].min, c.want.min);
        EXPECT_EQ(got.rows[0].max, c.want.max);
    }
}

TEST(ElementFile, RefusedLinesAreNamedAndTheOthersStillRead) {
    const std::string text = "Carbon,4,12.0,0,-1\n"                 // 1
                             "Hydrogen,1,1.0078\n"                   // 2: too few fields
                             + std::string(92, 'X') + ",1,1,1,1\n"   // 3: too long
                             + "Oxygen,2,15.994915,0,10\n"           // 4
                             + std::string("Nul\0l,1,1,1,1\n", 14)   // 5: NUL byte
                             + "Big,99999999999,1.0,0,1\n"           // 6: valence beyond a count
                             + "Odd,5000,1.0,0,1\n"                  // 7: a valence no element has
                             + "Free,-1,1.0,0,999999999\n"           // 8: a free valence, Max as "no bound"
                             + "Carbon,4,13.0,0,3";                  // 9: duplicate, no final newline
    const ElementFileContents got = read(text);
    ASSERT_EQ(got.rows.size(), 4u);
    EXPECT_EQ(got.rows[0].name, "Carbon");
    EXPECT_EQ(got.rows[1].name, "Oxygen");
    EXPECT_EQ(got.rows[2].max, 999999999);
    EXPECT_EQ(got.rows[3].exactMass, 13.0);  // duplicates are the caller's to pass over
    ASSERT_EQ(got.refused.size(), 5u);
    const int lines[] = {2, 3, 5, 6, 7};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(got.refused[i].lineNumber, lines[i]);
    const std::string message = elements::DescribeRefusedLines("set.csv", got.refused);
    EXPECT_NE(message.find("\"set.csv\""), std::string::npos);
    EXPECT_NE(message.find("line 2: it has fewer than five fields"), std::string::npos);
    EXPECT_NE(message.find("line 3: it is longer than 91 characters"), std::string::npos);
    EXPECT_NE(message.find("line 7: its valence 5000 is beyond 1000"), std::string::npos) << message;
}

TEST(ElementFile, EmptyFileReadsNothing) {
    const ElementFileContents got = read("");
    EXPECT_TRUE(got.rows.empty());
    EXPECT_TRUE(got.refused.empty());
}

class ElementFileOnDisk : public ScratchFolder {};

TEST_F(ElementFileOnDisk, SaveReplacesWholeAndLoadReadsBack) {
    const auto path = (folder / "set.csv").string();
    { std::ofstream(path) << "old contents that are much longer than the new ones\n"; }
    ASSERT_FALSE(elements::SaveElementFile(path, {kChonsRows[0]}));
    EXPECT_EQ(ReadFile(path), "Carbon,4,12.000000,0,-1\n");
    const ElementFileContents back = elements::ReadElementFile(path);
    EXPECT_FALSE(back.problem) << back.problem->what;
    ASSERT_EQ(back.rows.size(), 1u);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST_F(ElementFileOnDisk, FailedSaveLeavesTheOldFileAndSaysWhy) {
    // A folder that cannot hold the temporary file: its "parent" is a regular file.
    const auto blocker = folder / "not-a-folder";
    { std::ofstream(blocker) << "x"; }
    const std::string target = (blocker / "set.csv").string();
    const std::optional<fileio::Problem> problem = elements::SaveElementFile(target, kChonsRows);
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->what.find("set.csv"), std::string::npos);
    EXPECT_EQ(problem->where, target);
    EXPECT_EQ(ReadFile(blocker), "x");
}

TEST_F(ElementFileOnDisk, MissingFileIsReported) {
    const std::string absent = (folder / "absent.csv").string();
    const ElementFileContents got = elements::ReadElementFile(absent);
    ASSERT_TRUE(got.problem);
    EXPECT_NE(got.problem->what.find("absent.csv"), std::string::npos);
    EXPECT_EQ(got.problem->where, absent);
    EXPECT_TRUE(got.rows.empty());
}

}  // namespace

namespace {

// A file the user may not write is not replaced by a save, although the folder
// would allow the rename. Run as an unprivileged user (root may write anything).
TEST(ElementFileProtection, ReadOnlyFileIsNotReplaced) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
    const auto dir = std::filesystem::temp_directory_path() / ("morvex-read-only-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::all);
    const auto path = dir / "set.csv";
    { std::ofstream(path) << "Carbon,4,12.000000,0,-1\n"; }
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const std::optional<fileio::Problem> problem =
            elements::SaveElementFile(path.string(), {{"Oxygen", 2, 15.994915, 0, 10}});
        ::_exit(problem && problem->what.find("set.csv") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save must fail with a message naming the file";
    EXPECT_EQ(ReadFile(path), "Carbon,4,12.000000,0,-1\n");
    std::filesystem::remove_all(dir);
}

}  // namespace
