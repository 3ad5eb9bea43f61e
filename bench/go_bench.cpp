// Go on the whole program, headless, on the wide queries of the search
// workloads: the time from pressing Go to the filled results table, and how well
// the GUI thread kept answering meanwhile: the longest gap between two turns of
// its event loop once the busy window may be up (half a second in), and how many
// turns it made. A timer every 5 ms stands for the user's input and repaints.
// The GUI thread's CPU time inside Go is printed too: on a loaded machine it
// says what the GUI thread costs better than the wall time does.
//
//   QT_QPA_PLATFORM=offscreen go_bench [W2|W3-500|W3-700|W4] [repeat] [ppm] [dbe] [adduct] [limit=N]
//
// ppm replaces the query's tolerance; "dbe" turns Show All off, so that only the
// hits of a whole, non-negative DBE are rows: a search that walks far more than
// the table it fills. "adduct" searches the mass as [M+H]+ with the rules and
// only plausible formulas: a search whose rows all come once it is done.
// "limit=N" sets the hit limit, so that the search stops after its first N hits.
#include <QElapsedTimer>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/workloads.h"
#include "gui/app/main/go.h"
#include "gui/app/shell/panel_registry.h"
#include "gui/app/shell/startup.h"
#include "gui/toolkit/toolkit.h"
#include "gui/toolkit/toolkit_testing.h"
#include "gui/ui/morvex_ids.h"
#include "gui/ui/table_columns.h"

namespace {

namespace main_ids = ids::PANEL;
namespace element_column = columns::element_table;

constexpr qint64 kBusyDelayMs = 500;

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Query {
    bench::Workload workload;
    std::size_t query;
};

Query queryNamed(const std::string& name) {
    if (name == "W2") return {bench::MakeW2(), 0};
    if (name == "W3-500") return {bench::MakeW3(), 0};
    if (name == "W3-700") return {bench::MakeW3(), 1};
    if (name == "W4") return {bench::MakeW4(), 0};
    std::fprintf(stderr, "go_bench: no query %s (W2, W3-500, W3-700, W4)\n", name.c_str());
    std::exit(2);
}

void typeElements(int panel, const std::vector<search::ElementRow>& rows) {
    for (const search::ElementRow& row : rows) {
        InsertTableRows(panel, main_ids::TABLE, -1, 1, VAL_USE_MASTER_CELL_TYPE);
        int n = 0;
        GetNumTableRows(panel, main_ids::TABLE, &n);
        SetTableCellVal(panel, main_ids::TABLE, MakePoint(element_column::kName, n), row.name);
        SetTableCellVal(panel, main_ids::TABLE, MakePoint(element_column::kValence, n), row.valence);
        SetTableCellVal(panel, main_ids::TABLE, MakePoint(element_column::kExactMass, n), row.exactMass);
        SetTableCellVal(panel, main_ids::TABLE, MakePoint(element_column::kMin, n), row.min);
        SetTableCellVal(panel, main_ids::TABLE, MakePoint(element_column::kMax, n), row.max);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string name = argc > 1 ? argv[1] : "W3-700";
    const int repeat = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const Query q = queryNamed(name);
    search::SearchSettings settings = q.workload.queries[q.query];
    if (argc > 3) settings.ppm = std::atof(argv[3]);
    bool adduct = false;
    for (int a = 4; a < argc; ++a) {
        if (std::string(argv[a]) == "dbe") settings.acceptance.showAll = false;
        if (std::string(argv[a]) == "adduct") adduct = true;
        if (std::string(argv[a]).rfind("limit=", 0) == 0) SetSearchHitLimit(std::atoi(argv[a] + 6));
    }

    static char program[] = "morvex";
    static char* args[] = {program, nullptr};
    if (StartMorvex(args) != 0) return 1;
    // Messages (the hit limit's) are answered at once; the busy window is the real one.
    toolkit_testing::SetPopupResponder({[](const std::string&, const std::string&) {}, nullptr, nullptr});
    const int panel = registry::MainPanel();
    typeElements(panel, q.workload.elements);
    SetCtrlVal(panel, main_ids::MASS, settings.mass);
    SetCtrlVal(panel, main_ids::ERROR, settings.ppm);
    SetCtrlVal(panel, main_ids::CHARGE, settings.charge);
    SetCtrlVal(panel, main_ids::ALL, settings.acceptance.showAll ? 1 : 0);
    if (adduct) {
        toolkit_testing::SetCheckListResponder([](CheckListRequest& request) {
            for (CheckItem& item : request.items) item.checked = item.label == "[M+H]+";
            request.options[0].checked = true;  // the rules
            request.options[2].checked = true;  // only plausible formulas
            return 1;
        });
        toolkit_testing::FireCtrlEvent(panel, main_ids::ADDUCTS, EVENT_COMMIT);
    }

    QElapsedTimer clock;
    std::vector<qint64> turns;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] { turns.push_back(clock.elapsed()); });

    std::printf("%s, %.4f Da, %.2f ppm%s%s, hit limit %d: Go on the whole program, best of %d\n", name.c_str(),
                settings.mass, settings.ppm, settings.acceptance.showAll ? ", show all" : "",
                adduct ? ", [M+H]+ with the rules, only plausible" : "", SearchHitLimit(), repeat);
    double best = 1e300, bestCpu = 1e300;
    for (int r = 0; r < repeat; ++r) {
        turns.clear();
        DisplayPanel(panel);
        clock.start();
        ticker.start();
        const double cpuBefore = threadCpuSeconds();
        Go(panel, main_ids::GO, EVENT_COMMIT, nullptr, 0, 0);
        const qint64 took = clock.elapsed();
        const double guiCpu = threadCpuSeconds() - cpuBefore;
        ticker.stop();
        const int results = registry::ResultsPanel();
        int hits = 0;
        GetCtrlVal(results, ids::RESULTS::TOTAL, &hits);
        // The gaps from the moment the busy window may show to the end of Go.
        std::vector<qint64> marks{std::min(kBusyDelayMs, took)};
        for (qint64 t : turns)
            if (t > marks.front()) marks.push_back(t);
        marks.push_back(took);
        qint64 longest = 0, longestAt = 0;
        for (std::size_t i = 1; i < marks.size(); ++i)
            if (marks[i] - marks[i - 1] > longest) {
                longest = marks[i] - marks[i - 1];
                longestAt = marks[i - 1];
            }
        std::printf("  run %d: %d hits in %.3f s (GUI thread %.3f s CPU, %.3f us a row); event loop after %lld ms: "
                    "%zu turns, longest gap %lld ms (from %.3f s)\n",
                    r + 1, hits, took / 1000.0, guiCpu, hits > 0 ? guiCpu * 1e6 / hits : 0.0,
                    static_cast<long long>(kBusyDelayMs), marks.size() - 2, static_cast<long long>(longest),
                    longestAt / 1000.0);
        best = std::min(best, took / 1000.0);
        bestCpu = std::min(bestCpu, guiCpu);
        HidePanel(results);
    }
    std::printf("best: %.3f s, GUI thread %.3f s CPU\n", best, bestCpu);
    ShutDownMorvex();
    return 0;
}
