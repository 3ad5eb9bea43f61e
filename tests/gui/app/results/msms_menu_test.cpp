// An MS/MS spectrum loaded from the main panel's File menu: named on the panel
// while loaded, chosen from a file of several, explaining every search's hits by
// their fragmentation trees (the MS/MS columns and the combined Score, the table
// opening best first), and refused in words when it cannot be used.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/app/results/results_export.h"
#include "tests/gui/app/results/msms_fixture.h"

namespace {

namespace res = ids::RESULTS;

// Spectra written to the scratch folder go in through the fixture's loadMsms, which sets the file
// the dialog will return and fires the menu item. What came of it is read from the panel's
// indicator, the collected messages and CurrentLoadedMsms(). Tests that look at hits load first
// and search afterwards, then find the MS/MS columns by label, or compare the table's CSV with the
// command line's output. The refusal tests check that a failed load leaves the indicator as it
// was, and that a neutral search opens no results panel.
class MsmsMenuTest : public MsmsApp {};

TEST_F(MsmsMenuTest, ALoadedSpectrumExplainsEverySearchBestFirst) {
    EXPECT_EQ(msmsIndicatorVisible(), 0);
    loadMsms(caffeineMsms());
    ASSERT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(msmsIndicatorVisible(), 1);
    EXPECT_EQ(msmsIndicator(), "MS/MS spectrum: caffeine ms2.txt (5 peaks)");

    addChno();
    const int results = search(195.08765, 20, 1);
    ASSERT_GT(rowCount(results, res::TABLE), 1);
    const int msmsScore = columnTitled(results, res::TABLE, "MS/MS Score");
    const int explained = columnTitled(results, res::TABLE, "Explained Peaks");
    const int intensity = columnTitled(results, res::TABLE, "Explained Intensity");
    const int score = columnTitled(results, res::TABLE, "Score");
    // Columns count from 1 and columnTitled gives 0 for a missing label, so one zero here stops
    // the test before a cell is read from a column that isn't there.
    ASSERT_TRUE(msmsScore && explained && intensity && score);
    // Sorted by the combined score, best first, its label in bold; caffeine on top,
    // its tree explaining the precursor and the three fragments but not the noise.
    EXPECT_EQ(boldLabels(results, res::TABLE), std::vector<int>{score});
    const auto shares = column<double>(results, res::TABLE, score);
    // Read from the back, a best-first column ascends; equal scores pass too.
    EXPECT_TRUE(std::is_sorted(shares.rbegin(), shares.rend()));
    const int formula = FormulaColumn(4);
    EXPECT_EQ(cell<std::string>(results, res::TABLE, formula, 1), "C8H11N4O2");
    EXPECT_EQ(cell<int>(results, res::TABLE, explained, 1), 4);
    // The file's intensities are 40 + 100 + 35 + 20 for the caffeine ions and 3 for the noise, so
    // leaving out the noise alone still covers 195 of 198, about 0.985.
    EXPECT_GT(cell<double>(results, res::TABLE, intensity, 1), 0.95);
    // Every other candidate's tree explains less of the spectrum.
    for (int r = 2; r <= rowCount(results, res::TABLE); ++r)
        EXPECT_LT(cell<double>(results, res::TABLE, msmsScore, r), cell<double>(results, res::TABLE, msmsScore, 1)) << r;

    // Unloaded, the search is the plain one again.
    BackCallback(0, 0, nullptr, 0);
    toolkit_testing::FireMenuItem(GetPanelMenuBar(mainPanel), ids::MENUBAR::UNLOADMSMS);
    EXPECT_EQ(msmsIndicatorVisible(), 0);
    const int plain = search(195.08765, 20, 1);
    // The fixture's 0 means that no column has this label, so both score columns must have gone
    // with the spectrum.
    EXPECT_EQ(columnTitled(plain, res::TABLE, "MS/MS Score"), 0);
    EXPECT_EQ(columnTitled(plain, res::TABLE, "Score"), 0);
}

// The table exports what morvex-cli find --msms writes: its columns, in its
// order, the same numbers.
TEST_F(MsmsMenuTest, TheExportIsWhatMorvexCliFindWrites) {
    const std::string msms = caffeineMsms();
    // The same rows go into the window's table and into the set file, so both sides search with
    // identical masses; a rounding difference would show up in the CSV comparison.
    const std::string set = useSavedChno();
    loadMsms(msms);
    const struct Case {
        const char* what;
        std::vector<std::string> adducts;  // chosen under Adducts and Rules
    } cases[] = {{"a plain search at charge 1", {}}, {"protonated molecules", {"[M+H]+"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chooseAdducts(c.adducts);
        const int results = search(195.08765, 20, 1);
        std::vector<std::string> args = {"--elements", set, "--mass", "195.08765", "--ppm", "20", "--msms", msms,
                                         "--sort", "score"};
        // The charge is passed only when no adduct is chosen: the first case runs with --charge 1,
        // the second with --adduct [M+H]+ instead.
        if (c.adducts.empty()) args.insert(args.end(), {"--charge", "1"});
        for (const std::string& adduct : c.adducts) args.insert(args.end(), {"--adduct", adduct});
        const test_helpers::CliRun cli = test_helpers::Find(args);
        ASSERT_EQ(cli.status, 0) << cli.err;
        EXPECT_NE(cli.out.find("MS/MS Score"), std::string::npos);
        // Compared as whole text, so the header, row order and number formatting must agree as
        // well as the hits.
        EXPECT_EQ(ResultsTableCsv(results), cli.out);
        BackCallback(0, 0, nullptr, 0);
    }
}

TEST_F(MsmsMenuTest, AFileOfSeveralAsksWhichOpeningAtTheTypedPrecursor) {
    const std::string run = write("run.mgf", "BEGIN IONS\nTITLE=survey\nMSLEVEL=1\n195.0877 10\nEND IONS\n"
                                             "BEGIN IONS\nTITLE=other\nSCANS=7\nPEPMASS=250.1\n100 1\n120 2\nEND IONS\n"
                                             "BEGIN IONS\nTITLE=caffeine\nSCANS=9\nPEPMASS=195.0877\n" +
                                                 peakLines(caffeineFragments()) + "END IONS\n");
    // Typed before the file is loaded, because the dialog's opening choice is expected to follow
    // this mass: 195.08765 lies by the third block's 195.0877, far from the second's 250.1.
    typeSettings(195.08765, 5, 1);
    std::vector<ListChoiceRequest> asked;
    int openedAt = -1;
    const auto answer = [&](int pick) {
        // pick is captured by value because the responder runs after answer has returned, when its
        // parameter no longer exists; asked and openedAt belong to the test and are shared by
        // reference.
        toolkit_testing::SetListChoiceResponder([&, pick](const ListChoiceRequest& request, int* chosen) {
            asked.push_back(request);
            // On entry *chosen holds the item the dialog opens at, so it is noted before the pick
            // overwrites it.
            openedAt = *chosen;
            // A negative pick plays the user cancelling: 0 is returned and *chosen stays
            // untouched.
            if (pick < 0) return 0;
            *chosen = pick;
            return 1;
        });
    };
    answer(1);
    loadMsms(run);
    ASSERT_TRUE(messages.empty()) << messages.front();
    ASSERT_EQ(asked.size(), 1u);
    // The survey block is not offered but still counts in the numbering, so the labels start at 2,
    // while the picks index the offered items from 0: pick 1 is the block labelled 3.
    EXPECT_EQ(asked[0].items, (std::vector<std::string>{"2: scan 7 \"other\", precursor m/z 250.1000, 2 peaks",
                                                        "3: scan 9 \"caffeine\", precursor m/z 195.0877, 5 peaks"}));
    EXPECT_EQ(openedAt, 1) << "the spectrum of the precursor typed is offered first";
    EXPECT_EQ(msmsIndicator(), "MS/MS spectrum: run.mgf, spectrum 2 of 2 (5 peaks)");
    ASSERT_NE(CurrentLoadedMsms().spectrum, nullptr);
    EXPECT_EQ(CurrentLoadedMsms().spectrum->peaks.size(), 5u);

    // Cancelled, the spectrum loaded before stays.
    answer(-1);
    loadMsms(run);
    // A second request proves that the dialog did open, so the spectrum stayed because of the
    // cancel.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(CurrentLoadedMsms().spectrum->peaks.size(), 5u);
}

TEST_F(MsmsMenuTest, WhatCannotBeUsedIsSaidAndTheLoadedSpectrumStays) {
    loadMsms(caffeineMsms());
    const std::string shown = msmsIndicator();
    const std::string survey = write("survey.mgf", "BEGIN IONS\nMSLEVEL=1\n195.0877 10\nEND IONS\n");
    const std::string bad = write("bad.txt", "195.0877 1000\n138.07 lots\n");
    const std::string empty = write("empty.txt", "");
    const struct Case {
        std::string path;
        std::string says;
    } cases[] = {
        {survey, survey + " holds no MS/MS spectrum."},
        {bad, bad + " line 2: intensity \"lots\": not a finite number"},
        {empty, empty},  // named, with why
        {folder.string(), "is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Messages pile up over a test; emptied here, the count of one below belongs to this case
        // alone.
        messages.clear();
        loadMsms(c.path);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind("Error: The MS/MS spectrum could not be loaded: ", 0), 0u) << messages[0];
        EXPECT_NE(messages[0].find(c.says), std::string::npos) << messages[0];
        EXPECT_EQ(msmsIndicator(), shown);
    }
}

TEST_F(MsmsMenuTest, ANeutralSearchIsRefusedInWords) {
    loadMsms(caffeineMsms());
    addChno();
    // Caffeine's neutral mass, the ion's 195.08765 less a proton's 1.00727. NEU is pressed after
    // the settings, which type a charge of 1.
    typeSettings(194.08038, 5, 1);
    press(mainPanel, ids::PANEL::NEU);
    // Taken before Go, so that an unchanged handle afterwards shows that no new results panel was
    // opened.
    const int before = registry::ResultsPanel();
    pressGo(mainPanel);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Set the charge the precursor was measured at"), std::string::npos) << messages[0];
    EXPECT_EQ(registry::ResultsPanel(), before) << "no search ran";
    EXPECT_TRUE(toolkit_testing::IsPanelVisible(mainPanel));
}

}  // namespace
