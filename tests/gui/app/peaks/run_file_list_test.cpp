// File > Open Spectra: the spectra of a file listed one a row, one of them taken
// as the measured spectrum (an MS/MS spectrum's precursor as the mass), and what
// cannot be read told in words.
#include <string>
#include <vector>

#include "chemistry/loaded_peaks.h"
#include "gui/app/peaks/run_file_list.h"
#include "tests/results_fixture.h"
#include "tests/test_helpers.h"

namespace {

namespace spectra_ids = ids::SPECTRA;

// Three blocks, two of them usable: the survey gives MSLEVEL=1 and no PEPMASS, the second gives a
// PEPMASS and no MSLEVEL, and the third has a negative intensity (-5), which makes it the damaged
// one.
const std::string kRun =
    "BEGIN IONS\nTITLE=survey\nMSLEVEL=1\nRTINSECONDS=30\nSCANS=1\n195.0877 100\n196.0910 10\nEND IONS\n"
    "BEGIN IONS\nTITLE=caffeine\nPEPMASS=195.0877\nCHARGE=1+\nRTINSECONDS=33\nSCANS=2\n110.0713 20\n138.0662 100\n"
    "END IONS\n"
    "BEGIN IONS\nTITLE=bad\nPEPMASS=300\n100 -5\nEND IONS\n";

class OpenSpectra : public ResultsApp, protected test_helpers::ScratchDir {
protected:
    // Fires the menu item with `file` as the answer to the file pop-up, so nextFile has to be set
    // first. Returns the last loaded SPECTRA panel, 0 when none; a list left open by an earlier
    // call would be returned too, so a check for 0 needs none open beforehand.
    int open(const std::string& file) {
        nextFile = file;
        toolkit_testing::FireMenuItem(GetPanelMenuBar(mainPanel), ids::MENUBAR::OPENSPECTRA);
        const std::vector<int> panels = toolkit_testing::LoadedPanels(SPECTRA);
        return panels.empty() ? 0 : panels.back();
    }
    // Keeps the m/z values in peak order and drops the intensities, so comparisons made with it
    // say nothing about intensity.
    static std::vector<double> mzOf(const results::MeasuredSpectrum& spectrum) {
        std::vector<double> mz;
        for (const auto& p : spectrum.peaks) mz.push_back(p.mz);
        return mz;
    }
    // Columns 1 and 6 hold ints and the others strings; all become text so that a whole row
    // compares as one list.
    std::vector<std::string> row(int panel, int r) {
        std::vector<std::string> cells{std::to_string(cell<int>(panel, spectra_ids::TABLE, 1, r))};
        for (int c = 2; c <= 5; ++c) cells.push_back(cell<std::string>(panel, spectra_ids::TABLE, c, r));
        cells.push_back(std::to_string(cell<int>(panel, spectra_ids::TABLE, 6, r)));
        cells.push_back(cell<std::string>(panel, spectra_ids::TABLE, 7, r));
        return cells;
    }
};

TEST_F(OpenSpectra, ListsEachSpectrumAndTakesTheChosenOne) {
    const std::string file = write("run.mgf", kRun);
    // The mass 100 matches neither spectrum, so the checks below can tell whether USE changed it.
    typeSettings(100.0, 5, 1);
    const int panel = open(file);
    ASSERT_GT(panel, 0);
    EXPECT_TRUE(toolkit_testing::IsPanelVisible(panel));
    ASSERT_EQ(rowCount(panel, spectra_ids::TABLE), 2);
    // Times are listed in minutes: 30 s gives 0.500 and 33 s gives 0.550. The survey has no
    // precursor, so that cell is empty.
    EXPECT_EQ(row(panel, 1), (std::vector<std::string>{"1", "1", "0.500", "1", "", "2", "survey"}));
    EXPECT_EQ(row(panel, 2), (std::vector<std::string>{"2", "2", "0.550", "2", "195.08770", "2", "caffeine"}));
    // The damaged third spectrum is left out, and said so.
    ASSERT_EQ(messages.size(), 1u);
    // Cut before " spectrum 3", so the reason that follows is not pinned. Without that text find
    // gives npos and the whole message is compared.
    EXPECT_EQ(messages[0].substr(0, messages[0].find(" spectrum 3")),
              "Open Spectra: Spectra that could not be read are not listed; the first: " + file);

    // A survey scan becomes the measured spectrum and leaves the mass alone.
    SetActiveTableCell(panel, spectra_ids::TABLE, MakePoint(1, 1));
    // USE works on the row of the active cell, which must be set before the press; MakePoint takes
    // the column first, then the row.
    press(panel, spectra_ids::USE);
    ASSERT_TRUE(CurrentLoadedSpectrum().spectrum);
    EXPECT_EQ(mzOf(*CurrentLoadedSpectrum().spectrum), (std::vector<double>{195.0877, 196.0910}));
    EXPECT_FALSE(CurrentLoadedMsms().spectrum);
    EXPECT_EQ(realValue(mainPanel, ids::PANEL::MASS), 100.0);
    EXPECT_NE(textValue(mainPanel, ids::PANEL::SPECTRUM).find("run.mgf, spectrum 1 \"survey\""), std::string::npos)
        << textValue(mainPanel, ids::PANEL::SPECTRUM);
    // An MS/MS scan becomes the MS/MS spectrum, its precursor the mass, on both panels.
    SetActiveTableCell(panel, spectra_ids::TABLE, MakePoint(1, 2));
    press(panel, spectra_ids::USE);
    ASSERT_TRUE(CurrentLoadedMsms().spectrum);
    EXPECT_EQ(mzOf(*CurrentLoadedMsms().spectrum), (std::vector<double>{110.0713, 138.0662}));
    // The two kinds are held apart: loading the MS/MS scan must not replace the survey taken just
    // before.
    EXPECT_EQ(mzOf(*CurrentLoadedSpectrum().spectrum), (std::vector<double>{195.0877, 196.0910})) << "kept";
    EXPECT_EQ(realValue(mainPanel, ids::PANEL::MASS), 195.0877);
    EXPECT_EQ(realValue(miniPanel, ids::MINI_PANEL::MASS), 195.0877);
    EXPECT_NE(textValue(mainPanel, ids::PANEL::MSMS).find("run.mgf, spectrum 2 \"caffeine\""), std::string::npos)
        << textValue(mainPanel, ids::PANEL::MSMS);
}

TEST_F(OpenSpectra, FilesThatCannotBeReadAreToldInWords) {
    struct Case {
        const char* name;
        // A std::string because the gzip bytes end in a zero, kept only by giving the length 4.
        std::string bytes;
        std::string message;  // after "Open Spectra: "; @ for the file's path
    } const cases[] = {
        {"run.mgf.gz", std::string("\x1f\x8b\x08\x00", 4),
         "The file could not be read: @: is compressed (gzip); unpack it first (gunzip)"},
        {"notes.xml", "<?xml version=\"1.0\"?><notes/>", "The file could not be read: @: is an XML file but neither mzML nor mzXML"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = write(c.name, c.bytes);
        messages.clear();
        EXPECT_EQ(open(file), 0);
        std::string message = "Open Spectra: " + c.message;
        // Every message above needs an '@', since replace throws when find gives npos.
        message.replace(message.find('@'), 1, file);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], message);
    }
    messages.clear();
    // Nothing was written under this name, so the open itself fails; only the title of the message
    // is checked.
    EXPECT_EQ(open(path("folder-that-is-not-there.mzML")), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(titleOf(messages[0]), "Open Spectra");
}

}  // namespace
