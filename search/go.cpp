#include "search/go.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "search/element_list.h"
#include "shell/panel_registry.h"
#include "shell/toolkit.h"
#include "ui/morvex_ids.h"

int ResultsColumnCount = 0;

namespace {

namespace main_ids = ids::PANEL;
namespace results_ids = ids::RESULTS;

enum ElementColumn { kName = 1, kValence, kExactMass, kMin, kMax };

int tableRows(int panel) {
    int rows = 0;
    GetNumTableRows(panel, main_ids::TABLE, &rows);
    return rows;
}

// Adds the search's element columns after the four fixed ones, in table-row order.
void addElementColumns(int results, const std::vector<SearchElement>& elements) {
    InsertTableColumns(results, results_ids::TABLE, -1, static_cast<int>(elements.size()), VAL_CELL_NUMERIC);
    for (const SearchElement& element : elements)
        SetUpCountColumn(results, results_ids::TABLE, element.row + 4, element.name);
}

}  // namespace

void WriteResultsHit(int results, const HitView& hit) {
    int total = 0;
    GetCtrlVal(results, results_ids::TOTAL, &total);
    SetCtrlVal(results, results_ids::TOTAL, total + 1);
    InsertTableRows(results, results_ids::TABLE, 1, 1, VAL_USE_MASTER_CELL_TYPE);
    GetNumTableColumns(results, results_ids::TABLE, &ResultsColumnCount);
    SetTableCellVal(results, results_ids::TABLE, MakePoint(1, 1), hit.measuredMass);
    SetTableCellVal(results, results_ids::TABLE, MakePoint(2, 1), hit.errorPpm);
    SetTableCellVal(results, results_ids::TABLE, MakePoint(3, 1), hit.dbe);
    SetTableCellVal(results, results_ids::TABLE, MakePoint(4, 1), hit.formulaMass);
    for (std::size_t i = 0; i < hit.counts.size(); ++i)
        SetTableCellVal(results, results_ids::TABLE, MakePoint(static_cast<int>(i) + 5, 1), hit.counts[i]);
}

namespace {

constexpr int kBusyDelayMs = 500;

std::string searchProgressText(const SearchSettings& settings, int hits) {
    char text[160];
    std::snprintf(text, sizeof text, "Searching %.5f at %.2f ppm: %d hits so far.", settings.mass, settings.ppm, hits);
    return text;
}

std::string cancelledTitle(int hits) {
    return "Results (search cancelled: " + std::to_string(hits) + (hits == 1 ? " hit" : " hits") + " found)";
}

}  // namespace

void SetUpCountColumn(int panel, int table, int column, const std::string& name) {
    SetTableColumnAttribute(panel, table, column, ATTR_COLUMN_WIDTH, 10 * static_cast<int>(name.size()) + 5);
    SetTableColumnAttribute(panel, table, column, ATTR_USE_LABEL_TEXT, 1);
    SetTableColumnAttribute(panel, table, column, ATTR_COLUMN_LABEL_TEXT, name);
    SetTableColumnAttribute(panel, table, column, ATTR_CELL_TYPE, VAL_CELL_NUMERIC);
    SetTableColumnAttribute(panel, table, column, ATTR_DATA_TYPE, VAL_INTEGER);
}

std::vector<ElementRow> ReadElementTable(int panel) {
    std::vector<ElementRow> rows;
    const int count = tableRows(panel);
    for (int r = 1; r <= count; ++r) {
        ElementRow row;
        GetTableCellVal(panel, main_ids::TABLE, MakePoint(kName, r), &row.name);
        GetTableCellVal(panel, main_ids::TABLE, MakePoint(kValence, r), &row.valence);
        GetTableCellVal(panel, main_ids::TABLE, MakePoint(kExactMass, r), &row.exactMass);
        GetTableCellVal(panel, main_ids::TABLE, MakePoint(kMin, r), &row.min);
        GetTableCellVal(panel, main_ids::TABLE, MakePoint(kMax, r), &row.max);
        rows.push_back(std::move(row));
    }
    return rows;
}

void RebuildElementList() {
    L = FillListFromRows(L, ReadElementTable(registry::mainPanel()));
    Pos = LastNode(L);
}

SearchSettings ReadSearchSettings() {
    const int panel = registry::mainPanel();
    SearchSettings s;
    int radicals = 0, showAll = 0;
    GetCtrlVal(panel, main_ids::CHARGE, &s.charge);
    GetCtrlVal(panel, main_ids::MASS, &s.mass);
    GetCtrlVal(panel, main_ids::ERROR, &s.ppm);
    GetCtrlVal(panel, main_ids::MAXDBE, &s.acceptance.maxDbe);
    GetCtrlVal(panel, main_ids::RADICALS, &radicals);
    GetCtrlVal(panel, main_ids::ALL, &showAll);
    s.acceptance.radicals = radicals != 0;
    s.acceptance.showAll = showAll != 0;
    return s;
}

int Go(int panel, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    const SearchSettings settings = ReadSearchSettings();
    int top = 0, left = 0;
    GetPanelAttribute(panel, ATTR_TOP, &top);
    GetPanelAttribute(panel, ATTR_LEFT, &left);

    const int mainPanel = registry::mainPanel();
    if (tableRows(mainPanel) == 0) {
        MessagePopup("Error", "There are no items in table. Please enter values and try again.");
        return 0;
    }
    RebuildElementList();
    const std::vector<ElementRow> rows = ReadElementTable(mainPanel);
    SearchPlan plan = PlanSearch(L, rows, settings);
    if (!plan.ok()) {
        // An element that would make the search divide by zero or never end: say
        // which, and leave the calling panel on screen.
        MessagePopup("Error", plan.error);
        return 0;
    }
    HidePanel(panel);

    const int results = LoadPanel(0, kResourceFile, RESULTS);
    if (results < 0) {
        MessagePopup("Error", "The results panel could not be loaded.");
        DisplayPanel(panel);
        return 0;
    }
    // The results panel of the previous search is never shown again once Back or
    // Mini has hidden it; release it rather than keep one per search.
    const int previous = registry::resultsPanel();
    int previousVisible = 1;
    if (previous > 0 && GetPanelAttribute(previous, ATTR_VISIBLE, &previousVisible) == 0 && previousVisible == 0)
        DiscardPanel(previous);
    registry::setResultsPanel(results);
    SetCtrlVal(results, results_ids::TOTAL, 0);
    double mass = 0.0;
    GetCtrlVal(mainPanel, main_ids::MASS, &mass);
    SetCtrlVal(results, results_ids::NEWMASS, mass);
    addElementColumns(results, plan.elements);

    // A wide search can run for minutes: past half a second a busy window offers
    // Cancel, and a cancelled search still shows what it found.
    int hits = 0;
    SearchStop stop;
    stop.requested = [&hits, &settings] {
        return BusyCancelled(searchProgressText(settings, hits)) != 0;
    };
    BeginBusy("Searching", kBusyDelayMs);
    RunSearch(plan, settings, [results, &hits](const HitView& hit) {
        WriteResultsHit(results, hit);
        ++hits;
    }, stop);
    EndBusy();
    if (stop.stopped) SetPanelAttribute(results, ATTR_TITLE, cancelledTitle(hits));

    HidePanel(panel);
    SetPanelPos(results, top, left);
    DisplayPanel(results);
    return 0;
}

void addSearchCallbacks(CallbackTable& table) { table.controls["Go"] = Go; }
