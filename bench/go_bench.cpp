// Go on the whole program, headless, on the wide queries of the search
// workloads: the time from pressing Go to the filled results table, and how well
// the GUI thread kept answering meanwhile: the longest gap between two turns of
// its event loop from the press of Go to the filled table, and how many turns it
// made. A timer every 5 ms stands for the user's input and repaints.
// The GUI thread's CPU time inside Go is printed too: on a loaded machine it
// says what the GUI thread costs better than the wall time does.
//
//   QT_QPA_PLATFORM=offscreen go_bench [W2|W3-500|W3-700|W4] [repeat] [ppm] [dbe] [adduct] [limit=N] [cli=PATH]
//
// ppm replaces the query's tolerance; "dbe" turns Show All off, so that only the
// hits of a whole, non-negative DBE are rows: a search that walks far more than
// the table it fills. "adduct" searches the mass as [M+H]+ with the rules and
// only plausible formulas: a search whose rows all come once it is done.
// "limit=N" sets the hit limit, so that the search stops after its first N hits.
// "cli=PATH" runs that morvex-cli on the same query before each Go, its rows to
// /dev/null, and prints the ratio of the two times, side by side in one run.
// The time of the first row says how soon a user sees one.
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
    std::string cli;
    for (int a = 4; a < argc; ++a) {
        if (std::string(argv[a]).rfind("cli=", 0) == 0) cli = argv[a] + 4;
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
    double cliSeconds = 0;
    QTimer ticker;
    ticker.setInterval(5);
    // When the first row showed: the count of rows once the results panel is up.
    qint64 firstRow = -1;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        turns.push_back(clock.elapsed());
        int shown = 0;
        if (firstRow < 0 && registry::ResultsPanel() > 0 &&
            GetCtrlVal(registry::ResultsPanel(), ids::RESULTS::TOTAL, &shown) == 0 && shown > 0)
            firstRow = turns.back();
    });

    std::printf("%s, %.4f Da, %.2f ppm%s%s, hit limit %d: Go on the whole program, best of %d\n", name.c_str(),
                settings.mass, settings.ppm, settings.acceptance.showAll ? ", show all" : "",
                adduct ? ", [M+H]+ with the rules, only plausible" : "", SearchHitLimit(), repeat);
    std::string cliCommand;
    if (!cli.empty()) {
        char folder[] = "/tmp/go_bench_XXXXXX";
        if (mkdtemp(folder) == nullptr) return 1;
        const std::string elements = std::string(folder) + "/elements.csv";
        std::FILE* f = std::fopen(elements.c_str(), "w");
        if (f == nullptr) return 1;
        for (const search::ElementRow& row : q.workload.elements)
            std::fprintf(f, "%s,%d,%.17g,%d,%d\n", row.name.c_str(), row.valence, row.exactMass, row.min, row.max);
        std::fclose(f);
        char query[200];
        // The adduct carries the charge: morvex-cli takes no --charge beside it.
        std::snprintf(query, sizeof query, " find --elements %s --mass %.17g --ppm %.17g%s%s", elements.c_str(),
                      settings.mass, settings.ppm, adduct ? "" : (" --charge " + std::to_string(settings.charge)).c_str(),
                      settings.acceptance.showAll ? " --all" : "");
        cliCommand = cli + query + (adduct ? " --adduct '[M+H]+' --rules golden --only-plausible" : "") + " > /dev/null";
    }
    double best = 1e300, bestCpu = 1e300;
    for (int r = 0; r < repeat; ++r) {
        if (!cliCommand.empty()) {
            QElapsedTimer cliClock;
            cliClock.start();
            if (std::system(cliCommand.c_str()) != 0) std::fprintf(stderr, "go_bench: %s failed\n", cliCommand.c_str());
            cliSeconds = cliClock.elapsed() / 1000.0;
        }
        turns.clear();
        firstRow = -1;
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
        // The gaps from the press of Go to its end.
        std::vector<qint64> marks{0};
        marks.insert(marks.end(), turns.begin(), turns.end());
        marks.push_back(took);
        qint64 longest = 0, longestAt = 0;
        for (std::size_t i = 1; i < marks.size(); ++i)
            if (marks[i] - marks[i - 1] > longest) {
                longest = marks[i] - marks[i - 1];
                longestAt = marks[i - 1];
            }
        std::printf("  run %d: %d hits in %.3f s, the first row at %.3f s (GUI thread %.3f s CPU, %.3f us a row); "
                    "event loop: %zu turns, longest gap %lld ms (from %.3f s)\n",
                    r + 1, hits, took / 1000.0, firstRow / 1000.0, guiCpu, hits > 0 ? guiCpu * 1e6 / hits : 0.0,
                    marks.size() - 2, static_cast<long long>(longest),
                    longestAt / 1000.0);
        if (cliSeconds > 0)
            std::printf("  run %d: morvex-cli %.3f s; Go / CLI = %.2f\n", r + 1, cliSeconds, took / 1000.0 / cliSeconds);
        best = std::min(best, took / 1000.0);
        bestCpu = std::min(bestCpu, guiCpu);
        HidePanel(results);
    }
    std::printf("best: %.3f s, GUI thread %.3f s CPU\n", best, bestCpu);
    ShutDownMorvex();
    return 0;
}
