// Fills a real results panel with a million hits the way a search writes them
// (WriteResultsHit), then times a sort by every column in both directions and a
// clear, first with the panel hidden (as during a search) and again after the
// panel is shown. Prints each figure and its ratio to the one-second target, and
// the resident memory the filled table holds.
//
//   QT_QPA_PLATFORM=offscreen results_table_bench [rows]
#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "results/results_table.h"
#include "shell/toolkit.h"
#include "shell/toolkit_testing.h"
#include "ui/morvex_ids.h"

namespace {

namespace results_ids = ids::RESULTS;

constexpr double kTargetSeconds = 1.0;
constexpr double kTargetMegabytes = 200.0;
constexpr int kDefaultRows = 1000000;
// A CHNOPS set and two more elements: 4 fixed columns and 8 count columns.
const std::vector<std::string> kElements{"C", "H", "N", "O", "P", "S", "Na", "Cl"};

// Kilobytes of a /proc/self/status field ("VmRSS", "VmHWM"); -1 when unreadable.
long statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    return -1;
}

double megabytes(long kilobytes) { return kilobytes / 1024.0; }

// Painting and other queued work a shown panel has after a change; a user waits
// for it, so it counts in the time.
void settle() { QCoreApplication::processEvents(); }

double secondsOf(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Figure {
    std::string what;
    double seconds;
};

// Hits in the shape a search gives: one measured mass, errors within the window,
// half-integer DBEs and small counts, in no particular order.
class HitSource {
public:
    explicit HitSource(std::size_t elements) : counts_(elements) {}

    search::HitView next() {
        for (int& c : counts_) c = countOf_(random_);
        const double formulaMass = massOf_(random_);
        const double error = (kMeasured - formulaMass) / formulaMass * 1e6;
        return search::HitView{kMeasured, error, dbeOf_(random_) * 0.5, formulaMass, counts_};
    }

private:
    static constexpr double kMeasured = 500.2;
    std::mt19937_64 random_{20260401};
    std::uniform_int_distribution<int> countOf_{0, 40};
    std::uniform_int_distribution<int> dbeOf_{-2, 60};
    std::uniform_real_distribution<double> massOf_{kMeasured - 0.005, kMeasured + 0.005};
    std::vector<int> counts_;
};

int loadResultsPanel() {
    const int results = LoadPanel(0, kResourceFile, RESULTS);
    if (results < 0) return results;
    SetCtrlVal(results, results_ids::TOTAL, 0);
    SetUpResultsColumns(results, kElements);
    return results;
}

void fill(int results, int rows) {
    HitSource source(kElements.size());
    for (int i = 1; i <= rows; ++i) WriteResultsHit(results, source.next(), i);
}

// Sorts by every column, ascending then descending, then clears the table.
void timeSortsAndClear(int results, bool shown, std::vector<Figure>& figures) {
    int columns = 0;
    GetNumTableColumns(results, results_ids::TABLE, &columns);
    const std::string where = shown ? " (shown)" : "";
    for (int key = 1; key <= columns; ++key) {
        std::string label;
        GetTableColumnAttribute(results, results_ids::TABLE, key, ATTR_COLUMN_LABEL_TEXT, &label);
        for (int descending : {0, 1}) {
            figures.push_back({"sort by " + std::to_string(key) + " " + label + (descending ? " desc" : " asc") + where,
                               secondsOf([&] {
                                   SortTableCells(results, results_ids::TABLE, VAL_TABLE_ENTIRE_RANGE, VAL_ROW_MAJOR,
                                                  key, descending);
                                   settle();
                               })});
        }
    }
    figures.push_back({"clear" + where, secondsOf([&] {
                           DeleteTableRows(results, results_ids::TABLE, 1, -1);
                           settle();
                       })});
}

void printFigures(const std::vector<Figure>& figures) {
    std::printf("%-36s %10s %10s\n", "step", "seconds", "x target");
    for (const Figure& f : figures)
        std::printf("%-36s %10.3f %10.2f%s\n", f.what.c_str(), f.seconds, f.seconds / kTargetSeconds,
                    f.seconds < kTargetSeconds ? "" : "  OVER");
}

int ignoreControl(int, int, int, void*, int, int) { return 0; }
int ignorePanel(int, int, void*, int, int) { return 0; }
void ignoreMenu(int, int, void*, int) {}

}  // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : kDefaultRows;
    if (rows <= 0) {
        std::fprintf(stderr, "usage: results_table_bench [rows > 0]\n");
        return 2;
    }
    if (!InitCVIRTE(nullptr, argv, 0)) {
        std::fprintf(stderr, "no display: run with QT_QPA_PLATFORM=offscreen\n");
        return 1;
    }
    // No callback runs here: the panel only needs its callback names bound to load.
    SetCallbackTable(toolkit_testing::BindEveryResourceName(ignoreControl, ignorePanel, ignoreMenu));
    const long baseKb = statusKilobytes("VmRSS");
    std::vector<Figure> figures;

    // Hidden, as the table is while a search writes it.
    int results = loadResultsPanel();
    if (results < 0) {
        std::fprintf(stderr, "the results panel could not be loaded (%d)\n", results);
        return 1;
    }
    figures.push_back({"fill " + std::to_string(rows) + " hits", secondsOf([&] { fill(results, rows); })});
    const long filledKb = statusKilobytes("VmRSS");
    const long peakKb = statusKilobytes("VmHWM");
    int total = 0, tableRows = 0;
    GetCtrlVal(results, results_ids::TOTAL, &total);
    GetNumTableRows(results, results_ids::TABLE, &tableRows);
    timeSortsAndClear(results, false, figures);
    DiscardPanel(results);

    // Filled hidden, then shown, as a finished search shows it.
    results = loadResultsPanel();
    figures.push_back({"fill " + std::to_string(rows) + " hits (again)", secondsOf([&] { fill(results, rows); })});
    figures.push_back({"show the filled panel", secondsOf([&] {
                           DisplayPanel(results);
                           settle();
                       })});
    timeSortsAndClear(results, true, figures);
    DiscardPanel(results);

    std::printf("rows %d, TOTAL %d, table rows %d, 12 columns\n\n", rows, total, tableRows);
    printFigures(figures);
    std::printf("\nresident memory before the fill %8.1f MB\n", megabytes(baseKb));
    std::printf("resident memory after the fill  %8.1f MB (%.2f x the %.0f MB target)\n", megabytes(filledKb),
                megabytes(filledKb) / kTargetMegabytes, kTargetMegabytes);
    std::printf("peak resident memory (VmHWM)    %8.1f MB (%.2f x target)\n", megabytes(peakKb),
                megabytes(peakKb) / kTargetMegabytes);
    std::printf("table's share (after - before)  %8.1f MB\n", megabytes(filledKb - baseKb));
    return total == rows && tableRows == rows ? 0 : 1;
}
