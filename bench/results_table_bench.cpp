// Fills a real results panel with a million hits the way a search writes them
// (WriteResultsHits, a batch of the find's at a time), then times a sort by every
// column in both directions and a clear, first with the panel hidden (as during a
// search) and again after the panel is shown. Prints each figure and its ratio to
// its target, the bytes each row costs (resident memory after the fill minus
// before, over the rows) and the peak resident memory. The fill one hit at a time
// (WriteResultsHit) is timed beside it, and the batched fill once more in its two
// parts, the rows laid out and the laid-out rows put in. --fill-only stops after the first fill
// (for a profile); --one-at-a-time makes that fill the one hit at a time.
//
//   QT_QPA_PLATFORM=offscreen results_table_bench [rows] [--fill-only] [--one-at-a-time]
#include <QCoreApplication>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "query/find_run.h"
#include "gui/app/results/results_sort.h"
#include "gui/app/results/results_table.h"
#include "gui/toolkit/toolkit.h"
#include "gui/toolkit/toolkit_testing.h"
#include "gui/ui/morvex_ids.h"

namespace {

namespace results_ids = ids::RESULTS;

// A user clicks a label and waits for the sorted table; a search's hits must not
// wait on the table much longer than the search itself.
constexpr double kSortTargetSeconds = 1.0;
constexpr double kFillTargetSeconds = 0.5;
// 20 million rows in 1.3 GB.
constexpr double kTargetBytesPerRow = 64.0;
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

// Processor seconds this process has used, user and system; on a machine shared with
// other work they vary less than the wall clock.
double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Timing {
    double seconds;    // wall clock
    double processor;  // processor time
};

Timing timeOf(const std::function<void()>& step) {
    const double processor = processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    step();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            processorSeconds() - processor};
}

struct Figure {
    std::string what;
    Timing time;
    double target = kSortTargetSeconds;
};

// Hits in the shape a search gives: one measured mass, errors within the window,
// half-integer DBEs and small counts, in no particular order. The numbers come from
// a splitmix64 stream, which costs a few instructions each, so that the fill's time
// is the table's.
class HitSource {
public:
    explicit HitSource(std::size_t elements) : counts_(elements) {}

    search::HitView next() {
        for (int& c : counts_) c = static_cast<int>(below(41));  // 0 to 40
        const double formulaMass = kMeasured - 0.005 + 0.01 * unit();
        const double error = (kMeasured - formulaMass) / formulaMass * 1e6;
        const double dbe = (static_cast<int>(below(63)) - 2) * 0.5;  // -1 to 30
        return search::HitView{kMeasured, error, dbe, formulaMass, counts_};
    }

private:
    static constexpr double kMeasured = 500.2;
    std::uint64_t random() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t below(std::uint64_t n) { return ((random() >> 32) * n) >> 32; }  // n < 2^32
    double unit() { return static_cast<double>(random() >> 11) * 0x1.0p-53; }

    std::uint64_t state_ = 20260401;
    std::vector<int> counts_;
};

int loadResultsPanel() {
    const int results = LoadPanel(0, kResourceFile, RESULTS);
    if (results < 0) return results;
    SetCtrlVal(results, results_ids::TOTAL, 0);
    SetUpResultsColumns(results, kElements);
    return results;
}

// The next `take` hits of the source as one batch of the find's, their counts in `counts`.
void nextBatch(HitSource& source, int take, std::vector<int>& counts, std::vector<search::HitView>& hits) {
    counts.resize(static_cast<std::size_t>(take) * kElements.size());
    hits.clear();
    for (int i = 0; i < take; ++i) {
        search::HitView hit = source.next();
        const auto at = counts.begin() + static_cast<std::ptrdiff_t>(i * kElements.size());
        std::copy(hit.counts.begin(), hit.counts.end(), at);
        hit.counts = std::span<const int>(&*at, kElements.size());
        hits.push_back(hit);
    }
}

// One hit at a time, or in the batches the find hands over, as Go writes them.
void fill(int results, int rows, bool oneAtATime) {
    HitSource source(kElements.size());
    if (oneAtATime) {
        for (int i = 1; i <= rows; ++i) WriteResultsHit(results, source.next(), i);
        return;
    }
    std::vector<int> counts;
    std::vector<search::HitView> hits;
    for (int written = 0; written < rows;) {
        const int take = std::min(rows - written, static_cast<int>(query::kBatchHits));
        nextBatch(source, take, counts, hits);
        written += take;
        WriteResultsHits(results, hits, written);
    }
}

// The batched fill in its two parts, each timed over the whole fill: laying the
// rows out, which Go does on the find's threads, and putting the laid-out rows
// in, which is all the GUI thread has left to do.
void fillInTwoParts(int results, int rows, Timing& lay, Timing& put) {
    HitSource source(kElements.size());
    const ResultsRowLayout layout(results);
    ResultsRows laid;
    std::vector<int> counts;
    std::vector<search::HitView> hits;
    lay = put = Timing{0, 0};
    for (int written = 0; written < rows;) {
        const int take = std::min(rows - written, static_cast<int>(query::kBatchHits));
        nextBatch(source, take, counts, hits);
        written += take;
        const Timing l = timeOf([&] { layout.lay(hits, laid); });
        const Timing p = timeOf([&] { WriteResultsRows(results, layout, laid, hits.size(), written); });
        lay = Timing{lay.seconds + l.seconds, lay.processor + l.processor};
        put = Timing{put.seconds + p.seconds, put.processor + p.processor};
    }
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
                               timeOf([&] {
                                   SortTableCells(results, results_ids::TABLE, VAL_TABLE_ENTIRE_RANGE, VAL_ROW_MAJOR,
                                                  key, descending);
                                   settle();
                               })});
        }
    }
    // As a click on a label sorts: formulas in Hill order by their counts, the
    // error by its size.
    for (int key = 1; key <= columns; ++key) {
        std::string label;
        GetTableColumnAttribute(results, results_ids::TABLE, key, ATTR_COLUMN_LABEL_TEXT, &label);
        const bool formula = label == "Formula";
        if (!formula && key != 2) continue;
        for (bool ascending : {true, false})
            figures.push_back({"sort by " + std::to_string(key) + " " + label + (formula ? " in Hill order" : " by size") +
                                   (ascending ? " asc" : " desc") + where,
                               timeOf([&] {
                                   SortResultsTable(results, key, formula ? ResultsSortKey::Formula : ResultsSortKey::Size,
                                                    ascending);
                                   settle();
                               })});
    }
    figures.push_back({"clear" + where, timeOf([&] {
                           DeleteTableRows(results, results_ids::TABLE, 1, -1);
                           settle();
                       })});
}

void printFigure(const Figure& f) {
    std::printf("%-40s %10.3f %10.3f %10.2f%s\n", f.what.c_str(), f.time.seconds, f.time.processor,
                f.time.seconds / f.target, f.time.seconds < f.target ? "" : "  OVER");
}

void printFigures(const std::vector<Figure>& figures) {
    std::printf("%-40s %10s %10s %10s\n", "step", "seconds", "processor", "x target");
    for (const Figure& f : figures) printFigure(f);
}

const Figure& figureOf(const std::vector<Figure>& figures, const std::string& what) {
    for (const Figure& f : figures)
        if (f.what == what) return f;
    std::fprintf(stderr, "no figure \"%s\"\n", what.c_str());
    std::exit(1);
}

int ignoreControl(int, int, int, void*, int, int) { return 0; }
int ignorePanel(int, int, void*, int, int) { return 0; }
void ignoreMenu(int, int, void*, int) {}

}  // namespace

int main(int argc, char** argv) {
    int rows = kDefaultRows;
    bool fillOnly = false;
    bool oneAtATime = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--fill-only")
            fillOnly = true;
        else if (arg == "--one-at-a-time")
            oneAtATime = true;
        else
            rows = std::atoi(argv[i]);
    }
    if (rows <= 0) {
        std::fprintf(stderr, "usage: results_table_bench [rows > 0] [--fill-only] [--one-at-a-time]\n");
        return 2;
    }
    if (!InitCVIRTE(nullptr, argv, 0)) {
        std::fprintf(stderr, "no display: run with QT_QPA_PLATFORM=offscreen\n");
        return 1;
    }
    // No callback runs here: the panel only needs its callback names bound to load.
    SetCallbackTable(toolkit_testing::BindEveryResourceName(ignoreControl, ignorePanel, ignoreMenu));
    std::vector<Figure> figures;

    // Hidden, as the table is while a search writes it.
    int results = loadResultsPanel();
    if (results < 0) {
        std::fprintf(stderr, "the results panel could not be loaded (%d)\n", results);
        return 1;
    }
    const long baseKb = statusKilobytes("VmRSS");
    const std::string fillStep = "fill " + std::to_string(rows) + " hits" + (oneAtATime ? " one at a time" : "");
    figures.push_back({fillStep, timeOf([&] { fill(results, rows, oneAtATime); }), kFillTargetSeconds});

    const long filledKb = statusKilobytes("VmRSS");
    const long fillPeakKb = statusKilobytes("VmHWM");
    int total = 0, tableRows = 0, columns = 0;
    GetCtrlVal(results, results_ids::TOTAL, &total);
    GetNumTableRows(results, results_ids::TABLE, &tableRows);
    GetNumTableColumns(results, results_ids::TABLE, &columns);
    const double bytesPerRow = (filledKb - baseKb) * 1024.0 / rows;
    if (!fillOnly) {
        timeSortsAndClear(results, false, figures);
        DiscardPanel(results);

        // Filled the other way, side by side with the first.
        results = loadResultsPanel();
        const std::string otherStep = "fill " + std::to_string(rows) + " hits" + (oneAtATime ? "" : " one at a time");
        figures.push_back({otherStep, timeOf([&] { fill(results, rows, !oneAtATime); }), kFillTargetSeconds});
        DiscardPanel(results);

        // The batched fill once more, its two parts timed apart.
        results = loadResultsPanel();
        Timing lay{}, put{};
        fillInTwoParts(results, rows, lay, put);
        figures.push_back({"  of which laying the rows out", lay, kFillTargetSeconds});
        figures.push_back({"  of which putting them in", put, kFillTargetSeconds});
        DiscardPanel(results);

        // Filled hidden, then shown, as a finished search shows it.
        results = loadResultsPanel();
        figures.push_back({fillStep + " (again)", timeOf([&] { fill(results, rows, oneAtATime); }), kFillTargetSeconds});
        figures.push_back({"show the filled panel", timeOf([&] {
                               DisplayPanel(results);
                               settle();
                           })});
        timeSortsAndClear(results, true, figures);
    }
    DiscardPanel(results);
    const long peakKb = statusKilobytes("VmHWM");

    std::printf("rows %d, TOTAL %d, table rows %d, %d columns (4 fixed, %zu counts, Formula)\n\n", rows, total,
                tableRows, columns, kElements.size());
    printFigures(figures);
    std::printf("\nresident memory before the fill   %8.1f MB\n", megabytes(baseKb));
    std::printf("resident memory after the fill    %8.1f MB\n", megabytes(filledKb));
    std::printf("peak resident memory, fill        %8.1f MB\n", megabytes(fillPeakKb));
    std::printf("peak resident memory, whole run   %8.1f MB\n", megabytes(peakKb));

    std::printf("\nsummary for %d rows %31s %10s %10s\n", rows, "value", "", "target");
    std::printf("%-40s %10.1f %10s %10.1f%s\n", "bytes per row (after - before) / rows", bytesPerRow, "",
                kTargetBytesPerRow, bytesPerRow <= kTargetBytesPerRow ? "" : "  OVER");
    std::printf("%-40s %10s %10s %10s\n", "", "seconds", "processor", "x target");
    printFigure(figureOf(figures, fillStep));
    if (!fillOnly) {
        printFigure(figureOf(figures, "fill " + std::to_string(rows) + " hits" + (oneAtATime ? "" : " one at a time")));
        for (const char* step : {"sort by 4 Formula Mass asc", "sort by 4 Formula Mass desc",
                                 "sort by 5 C asc", "sort by 5 C desc"})
            printFigure(figureOf(figures, step));
        const std::string formula = "sort by " + std::to_string(columns) + " Formula";
        printFigure(figureOf(figures, formula + " asc"));
        printFigure(figureOf(figures, formula + " desc"));
    }
    return total == rows && tableRows == rows ? 0 : 1;
}
