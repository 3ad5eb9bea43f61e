// Allocation failures forced at each allocation of a GUI command in turn
// (tests/allocation_failure.h), on the whole program started headless: File >
// Load and Save of element files, the reference builder's save, File > Load
// Measured Spectrum, File > Export Results and Go. Each either ends as it does
// without the failure, or says in a message that memory ran out and leaves the
// element table, the loaded spectrum and the files as they were. None crashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "elements/element_file.h"
#include "chemistry/loaded_peaks.h"
#include "chemistry/measured_peaks.h"
#include "gui/app/results/results_export.h"
#include "gui/app/main/go.h"
#include "tests/allocation_failure.h"
#include "tests/morvex_app.h"
#include "tests/test_helpers.h"

namespace {

namespace fs = std::filesystem;
namespace tt = toolkit_testing;
using allocation_failure::Sweep;

const std::vector<search::ElementRow> kChno{{"Carbon", 4, 12.0, 0, -1},
                                            {"Hydrogen", 1, 1.007825, 0, -1},
                                            {"Nitrogen", 3, 14.003074, 0, -1},
                                            {"Oxygen", 2, 15.994915, 0, -1}};

// The results table's rows, each as its cells' text joined by tabs.
std::vector<std::string> resultsRows(int results) {
    int rows = 0, columns = 0;
    GetNumTableRows(results, ids::RESULTS::TABLE, &rows);
    GetNumTableColumns(results, ids::RESULTS::TABLE, &columns);
    std::vector<std::string> text(static_cast<std::size_t>(rows));
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) {
            std::string cell;
            GetTableCellVal(results, ids::RESULTS::TABLE, MakePoint(c, r), &cell);
            text[static_cast<std::size_t>(r - 1)] += cell + "\t";
        }
    return text;
}

bool saysOutOfMemory(const std::vector<std::string>& messages) {
    return messages.size() == 1 && messages[0].find("not enough memory") != std::string::npos;
}

class AllocationFailureGui : public MorvexApp, protected test_helpers::ScratchDir {
protected:
    // Both tables and the list hold exactly `rows`, as a user who added them sees them.
    void setElements(const std::vector<search::ElementRow>& rows) {
        for (int panel : {mainPanel, miniPanel}) DeleteTableRows(panel, ids::PANEL::TABLE, 1, -1);
        L = MakeEmpty(L);
        Pos = Header(L);
        for (const search::ElementRow& row : rows) addElement(row);
    }
    void expectElements(const std::vector<search::ElementRow>& rows) const {
        for (int panel : {mainPanel, miniPanel}) {
            const std::vector<search::ElementRow> table = ReadElementTable(panel);
            ASSERT_EQ(table.size(), rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(table[i].name, rows[i].name);
        }
        const std::vector<search::ElementRow> list = search::RowsFromList(L);
        ASSERT_EQ(list.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(list[i].name, rows[i].name);
        EXPECT_EQ(Pos, search::LastNode(L));
    }
    // A menu command; its file dialog answers with nextFile, which is set before
    // an attempt so that setting it takes none of the attempt's allocations.
    static void command(int menuBar, int item) { tt::FireMenuItem(menuBar, item); }
    // Go under an allocation failure at each allocation in turn, on one search.
    void sweepGo(double mass, double ppm, int charge);
    // The save of a file that held "old": the new text with nothing said, or the
    // old file with the failure said; never a temporary file left beside it.
    void expectSavedOrKept(const std::string& file, const std::string& written, bool failed) {
        const std::vector<std::string> only{fs::path(file).filename().string()};
        EXPECT_EQ(entries(), only);
        if (saysOutOfMemory(messages)) {
            EXPECT_TRUE(failed);
            EXPECT_EQ(read(file), "old\n");
        } else {
            EXPECT_TRUE(messages.empty()) << messages[0];
            EXPECT_EQ(read(file), written);
        }
    }
};

// File > Load adds the file's rows all or none; File > Save replaces the file
// whole or not at all. The table is the same after every attempt of either.
TEST_F(AllocationFailureGui, ElementFileLoadAndSave) {
    const std::vector<search::ElementRow> before{kChno[0]};
    const std::string file = write("chno.csv", elements::FormatElementFile(kChno));
    Sweep(
        [&] {
            setElements(before);
            messages.clear();
            nextFile = file;
        },
        [&] { command(registry::MainMenuBar(), ids::MENUBAR::LOAD); },
          [&](bool failed) {
              if (saysOutOfMemory(messages)) {
                  EXPECT_TRUE(failed);
                  expectElements(before);
              } else {
                  EXPECT_TRUE(messages.empty()) << messages[0];
                  expectElements(kChno);
              }
          });

    fs::remove(file);
    const std::string target = path("saved.csv");
    Sweep([&] {
              setElements(kChno);
              messages.clear();
              write("saved.csv", "old\n");
              nextFile = target;
          },
          [&] { command(registry::MainMenuBar(), ids::MENUBAR::SAVE); },
          [&](bool failed) {
              expectSavedOrKept(target, elements::FormatElementFile(kChno), failed);
              expectElements(kChno);
          });
}

// The reference builder writes its file whole or leaves the old one.
TEST_F(AllocationFailureGui, ReferenceFileSave) {
    const int builder = registry::RefBuilderPanel();
    for (const char* formula : {"C8,H10,N4,O2", "C6,H12,O6"}) InsertTextBoxLine(builder, ids::REFBUILDER::FORMULAE, -1, formula);
    const std::string target = path("masses.ref");
    nextFile = target;
    write("masses.ref", "old\n");
    tt::FireCtrlEvent(builder, ids::REFBUILDER::NEUTRAL, EVENT_COMMIT);
    ASSERT_TRUE(messages.empty());
    const std::string written = read(target);
    ASSERT_NE(written, "old\n");
    Sweep([&] {
              messages.clear();
              write("masses.ref", "old\n");
          },
          [&] { tt::FireCtrlEvent(builder, ids::REFBUILDER::NEUTRAL, EVENT_COMMIT); },
          [&](bool failed) {
              expectSavedOrKept(target, written, failed);
              int lines = 0;
              GetNumTextBoxLines(builder, ids::REFBUILDER::FORMULAE, &lines);
              EXPECT_EQ(lines, 2);
          });
}

// A new spectrum replaces the loaded one only once it is read whole, and the
// main panel names the one loaded.
TEST_F(AllocationFailureGui, MeasuredSpectrumLoad) {
    const std::string first = write("first.txt", "195.0877 100\n196.0910 10\n");
    const std::string second = write("second.txt", "181.0707 100\n182.0740 7\n183.0750 1\n");
    std::string firstText;
    Sweep(
        [&] {
            ClearLoadedSpectrum();
            nextFile = first;
            command(registry::MainMenuBar(), ids::MENUBAR::LOADSPEC);
            GetCtrlVal(mainPanel, ids::PANEL::SPECTRUM, &firstText);
            messages.clear();
            nextFile = second;
        },
        [&] { command(registry::MainMenuBar(), ids::MENUBAR::LOADSPEC); },
        [&](bool failed) {
            ASSERT_NE(CurrentLoadedSpectrum().spectrum, nullptr);
            std::string shown;
            GetCtrlVal(mainPanel, ids::PANEL::SPECTRUM, &shown);
            if (saysOutOfMemory(messages)) {
                EXPECT_TRUE(failed);
                EXPECT_EQ(CurrentLoadedSpectrum().fileName, "first.txt");
                EXPECT_EQ(shown, firstText);
            } else {
                EXPECT_TRUE(messages.empty()) << messages[0];
                EXPECT_EQ(CurrentLoadedSpectrum().fileName, "second.txt");
                EXPECT_NE(shown.find("second.txt (3 peaks)"), std::string::npos) << shown;
            }
        });
}

// Export writes the whole table or leaves the old file.
TEST_F(AllocationFailureGui, ResultsExport) {
    setElements(kChno);
    typeSettings(195.08765, 50, 1);
    pressGo(mainPanel);
    const int results = registry::ResultsPanel();
    ASSERT_GT(results, 0);
    const std::string target = path("hits.csv");
    const std::string written = ResultsTableCsv(results);
    Sweep([&] {
              messages.clear();
              write("hits.csv", "old\n");
              nextFile = target;
          },
          [&] { command(GetPanelMenuBar(results), ids::RES_MENU::EXPORT); },
          [&](bool failed) { expectSavedOrKept(target, written, failed); });
}

// A block of rows, as Go writes a batch of hits, goes into a table that holds
// rows already whole or not at all: big enough to need new room in every column,
// a number column that must widen and a text store that must grow. After a
// failure the table holds its old rows exactly.
TEST_F(AllocationFailureGui, ARowBlockGoesInWholeOrNotAtAll) {
    const int results = LoadPanel(0, kResourceFile, RESULTS);
    ASSERT_GT(results, 0);
    const int table = ids::RESULTS::TABLE;
    InsertTableColumns(results, table, -1, 1, VAL_CELL_STRING);  // column 5, as Formula
    constexpr int kOld = 10, kNew = 9000;
    // Row r's numbers and text: reals past the 256 a one-byte column holds.
    auto blockOf = [](int rows, int seed, std::vector<double>& numbers, std::string& text, std::vector<std::size_t>& ends) {
        numbers.clear();
        text.clear();
        ends.clear();
        for (int r = 0; r < rows; ++r) {
            const double n[] = {500.2, (r + seed) * 0.001, 0.5 * (r % 40), 500.0 + r * 1e-6};
            numbers.insert(numbers.end(), n, n + 4);
            text += "C" + std::to_string(r + seed) + "H" + std::to_string(r % 50);
            ends.push_back(text.size());
        }
        return TableRowBlock{rows, 1, 4, numbers.data(), 5, text.data(), ends.data()};
    };
    std::vector<double> oldNumbers, newNumbers;
    std::string oldText, newText;
    std::vector<std::size_t> oldEnds, newEnds;
    const TableRowBlock oldRows = blockOf(kOld, 7, oldNumbers, oldText, oldEnds);
    const TableRowBlock newRows = blockOf(kNew, 100000, newNumbers, newText, newEnds);
    std::vector<std::string> before, after;
    auto fill = [&](bool both) {
        DeleteTableRows(results, table, 1, -1);
        InsertTableRowBlock(results, table, oldRows);
        if (both) InsertTableRowBlock(results, table, newRows);
        return resultsRows(results);
    };
    before = fill(false);
    after = fill(true);
    ASSERT_EQ(after.size(), static_cast<std::size_t>(kOld + kNew));
    bool outOfMemory = false;
    const std::size_t failures = Sweep([&] { fill(false); },
                                       [&] {
                                           outOfMemory = false;
                                           try {
                                               InsertTableRowBlock(results, table, newRows);
                                           } catch (const std::bad_alloc&) {
                                               outOfMemory = true;
                                           }
                                       },
                                       [&](bool failed) {
                                           EXPECT_EQ(outOfMemory, failed);
                                           EXPECT_EQ(resultsRows(results), outOfMemory ? before : after);
                                       });
    EXPECT_GT(failures, 0u);
    DiscardPanel(results);
}

// Deleting rows can leave most of a text column's store unused, and the store is
// then rewritten smaller. Memory running out while it is rewritten keeps the old
// store: every row left reads back its own text, and the rows are deleted.
TEST_F(AllocationFailureGui, DeletedTextsAreReclaimedWholeOrNotAtAll) {
    const int results = LoadPanel(0, kResourceFile, RESULTS);
    ASSERT_GT(results, 0);
    const int table = ids::RESULTS::TABLE;
    InsertTableColumns(results, table, -1, 1, VAL_CELL_STRING);
    // Texts over several blocks of the store, most of them in the rows deleted.
    constexpr int kRows = 30000, kKept = 6000;
    std::string texts;
    std::vector<std::size_t> ends;
    for (int r = 0; r < kRows; ++r) {
        texts += "C" + std::to_string(r) + "H" + std::to_string(r % 97) + "N4O2S" + std::to_string(r % 7);
        ends.push_back(texts.size());
    }
    const TableRowBlock block{kRows, 1, 0, nullptr, 5, texts.data(), ends.data()};
    std::vector<std::string> kept;
    auto fill = [&] {
        DeleteTableRows(results, table, 1, -1);
        InsertTableRowBlock(results, table, block);
        return resultsRows(results);
    };
    const std::vector<std::string> all = fill();
    kept.assign(all.end() - kKept, all.end());
    Sweep([&] { fill(); }, [&] { DeleteTableRows(results, table, 1, kRows - kKept); },
          [&](bool) { EXPECT_EQ(resultsRows(results), kept); });
    DiscardPanel(results);
}

// Go shows every hit, or the hits found until memory ran out under a title that
// says so, or says it could not search; a window is on screen either way and the
// element table is as it was. A search of one batch, and one of several, whose
// later batches are laid out on the find's threads while the GUI thread puts
// the earlier ones in.
TEST_F(AllocationFailureGui, Search) {
    const struct {
        double mass, ppm;
        int charge;
    } searches[] = {{195.08765, 50, 1}, {902.3, 800, 0}};
    for (const auto& search : searches) {
        SCOPED_TRACE(search.mass);
        sweepGo(search.mass, search.ppm, search.charge);
    }
}

void AllocationFailureGui::sweepGo(double mass, double ppm, int charge) {
    setElements(kChno);
    typeSettings(mass, ppm, charge);
    pressGo(mainPanel);
    ASSERT_GT(registry::ResultsPanel(), 0);
    const std::vector<std::string> allRows = resultsRows(registry::ResultsPanel());
    const int allHits = static_cast<int>(allRows.size());
    ASSERT_GT(allHits, 1);
    Sweep(
        [&] {
            if (registry::ResultsPanel() > 0) HidePanel(registry::ResultsPanel());
            DisplayPanel(mainPanel);
            messages.clear();
        },
        [&] { pressGo(mainPanel); },
        [&](bool failed) {
            expectElements(kChno);
            const int results = registry::ResultsPanel();
            int mainVisible = 0, resultsVisible = 0;
            GetPanelAttribute(mainPanel, ATTR_VISIBLE, &mainVisible);
            if (results > 0) GetPanelAttribute(results, ATTR_VISIBLE, &resultsVisible);
            EXPECT_TRUE(mainVisible || resultsVisible) << "no window left on screen";
            std::string title;
            int rows = 0;
            if (resultsVisible) {
                GetPanelAttribute(results, ATTR_TITLE, &title);
                GetNumTableRows(results, ids::RESULTS::TABLE, &rows);
            }
            if (!failed) {
                EXPECT_TRUE(messages.empty());
                EXPECT_EQ(rows, allHits);
            } else if (resultsVisible && title.find("out of memory") != std::string::npos) {
                // The search runs on other threads: an allocation of theirs may
                // fail after the last row is already in, so "the first N" may be all.
                EXPECT_LE(rows, allHits);
                // Whole rows only, each a hit of the full table once; the title
                // counts them. (Which hits they are, the first the search finds,
                // the hit-limit and cancel tests of Go show: the table opens
                // sorted, so their places here say nothing.)
                EXPECT_NE(title.find("the first " + std::to_string(rows) + (rows == 1 ? " hit " : " hits ")),
                          std::string::npos)
                    << title;
                std::vector<std::string> shown = resultsRows(results);
                std::vector<std::string> all = allRows;
                std::sort(shown.begin(), shown.end());
                std::sort(all.begin(), all.end());
                EXPECT_TRUE(std::includes(all.begin(), all.end(), shown.begin(), shown.end()));
                EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end()) << "no row twice";
            } else if (resultsVisible && messages.empty()) {
                EXPECT_EQ(rows, allHits);  // the failure was met and got round
            } else {
                EXPECT_TRUE(saysOutOfMemory(messages)) << (messages.empty() ? title : messages[0]);
            }
        });
    if (registry::ResultsPanel() > 0) HidePanel(registry::ResultsPanel());
    DisplayPanel(mainPanel);
}

}  // namespace
