#include "gui/app/results/isotope_view.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "chemistry/composition.h"
#include "chemistry/hit_ion.h"
#include "chemistry/isotope_view_rows.h"
#include "chemistry/loaded_peaks.h"
#include "gui/app/results/results_panel.h"
#include "gui/app/results/results_table.h"
#include "gui/app/results/selected_hit.h"
#include "gui/app/main/go.h"
#include "gui/app/shell/panel_registry.h"
#include "gui/toolkit/toolkit.h"
#include "gui/app/shell/views.h"
#include "gui/ui/morvex_ids.h"
#include "gui/ui/table_columns.h"

namespace {

namespace results_ids = ids::RESULTS;
namespace view_ids = ids::DRESULTS;

namespace view_column = columns::isotope_view;
namespace results_column = columns::results_table;

// Wide enough for "Selected hit", "M+10  100.00 %" and an isotopologue row such as
// "    13C1 15N1  0.12 %".
constexpr int kLabelColumnWidth = 150;

// A leading column for the row labels before the resource's "Formula Mass" and
// "DBE", then one count column per element of the ion.
void setUpColumns(int view, const std::vector<results::CompositionRow>& ion) {
    InsertTableColumns(view, view_ids::TABLE, 1, 1, VAL_USE_MASTER_CELL_TYPE);
    // The leading column holds words ("Monoisotopic", "M+1  8.72 %"), so it is text.
    SetTableColumnAttribute(view, view_ids::TABLE, view_column::kLabel, ATTR_CELL_TYPE, VAL_CELL_STRING);
    SetTableColumnAttribute(view, view_ids::TABLE, view_column::kLabel, ATTR_COLUMN_WIDTH, kLabelColumnWidth);
    const int n = static_cast<int>(ion.size());
    InsertTableColumns(view, view_ids::TABLE, -1, n, VAL_CELL_NUMERIC);
    for (int r = 1; r <= n; ++r) SetUpCountColumn(view, view_ids::TABLE, view_column::CountColumn(r), ion[static_cast<std::size_t>(r - 1)].name);
}

results::IsotopeViewRows rowsForHit(int results, int row, const results::HitIon& ion) {
    double formulaMass = 0.0, dbe = 0.0;
    GetTableCellVal(results, results_ids::TABLE, MakePoint(results_column::kFormulaMass, row), &formulaMass);
    GetTableCellVal(results, results_ids::TABLE, MakePoint(results_column::kDbe, row), &dbe);
    return results::IsotopeViewRowsFor(ion.rows, formulaMass, dbe, ion.charge);
}

void writeRows(int view, const std::vector<results::IsotopeViewRow>& rows) {
    InsertTableRows(view, view_ids::TABLE, -1, static_cast<int>(rows.size()), VAL_USE_MASTER_CELL_TYPE);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int y = static_cast<int>(i) + 1;
        const results::IsotopeViewRow& row = rows[i];
        SetTableCellVal(view, view_ids::TABLE, MakePoint(view_column::kLabel, y), row.label);
        SetTableCellVal(view, view_ids::TABLE, MakePoint(view_column::kFormulaMass, y), row.formulaMass);
        SetTableCellVal(view, view_ids::TABLE, MakePoint(view_column::kDbe, y), row.dbe);
        for (std::size_t c = 0; c < row.counts.size(); ++c)
            SetTableCellVal(view, view_ids::TABLE, MakePoint(view_column::CountColumn(static_cast<int>(c) + 1), y), row.counts[c]);
    }
}

// The pattern's sticks and, over each nominal group, its name.
void drawPattern(int view, const results::IsotopeViewRows& content) {
    std::vector<PlotStick> sticks;
    for (const results::PatternStick& s : content.sticks) sticks.push_back({s.mz, s.percent});
    std::vector<PlotLabel> labels;
    for (const results::PatternGroup& g : content.groups) {
        char name[32];
        std::snprintf(name, sizeof name, "M%+d  %.1f %%", g.nominalOffset, g.percent);
        labels.push_back({g.mz, g.tallest, name});
    }
    SetPlotSticks(view, view_ids::PLOT, PLOT_PATTERN, sticks);
    SetPlotLabels(view, view_ids::PLOT, labels);
}

// Two columns shown after DBE: each group's measured peak, its deviation in ppm
// and its height over the predicted one.
void writeComparison(int view, const results::IsotopeViewRows& content, const std::vector<results::MeasuredPeak>& peaks,
                     int charge) {
    int columns = 0;
    GetNumTableColumns(view, view_ids::TABLE, &columns);
    InsertTableColumns(view, view_ids::TABLE, -1, 2, VAL_CELL_STRING);  // "no peak" where none is
    const int deviation = columns + 1, ratio = columns + 2;
    const struct {
        int column;
        const char* label;
        int width, precision;
    } set[] = {{deviation, "Deviation (ppm)", 105, 2}, {ratio, "Measured / Calculated", 140, 3}};
    for (const auto& c : set) {
        SetTableColumnAttribute(view, view_ids::TABLE, c.column, ATTR_USE_LABEL_TEXT, 1);
        SetTableColumnAttribute(view, view_ids::TABLE, c.column, ATTR_COLUMN_LABEL_TEXT, std::string(c.label));
        SetTableColumnAttribute(view, view_ids::TABLE, c.column, ATTR_COLUMN_WIDTH, c.width);
        SetTableColumnAttribute(view, view_ids::TABLE, c.column, ATTR_CELL_TYPE, VAL_CELL_STRING);
    }
    SetTableColumnOrder(view, view_ids::TABLE, {view_column::kLabel, view_column::kFormulaMass, view_column::kDbe, deviation, ratio});
    const std::vector<results::GroupComparison> compared = results::CompareGroups(content.groups, peaks, charge);
    // The groups' total rows, in order, are those whose label names the group.
    std::size_t group = 0;
    for (std::size_t i = 2; i < content.rows.size() && group < compared.size(); ++i) {
        if (content.rows[i].label.rfind("M", 0) != 0) continue;
        const results::GroupComparison& c = compared[group++];
        char ppm[32] = "no peak", times[32] = "";
        if (c.found) {
            std::snprintf(ppm, sizeof ppm, "%+.2f", c.ppm);
            std::snprintf(times, sizeof times, "%.3f", c.ratio);
        }
        const int y = static_cast<int>(i) + 1;
        SetTableCellVal(view, view_ids::TABLE, MakePoint(deviation, y), ppm);
        SetTableCellVal(view, view_ids::TABLE, MakePoint(ratio, y), times);
    }
}

// With a measured spectrum loaded, its peaks over the pattern's range facing the
// sticks, the highest of them at 100 % as the pattern's highest is, and each
// group compared with them in the table.
void drawMeasured(int view, const results::IsotopeViewRows& content, int charge) {
    const auto& spectrum = CurrentLoadedSpectrum().spectrum;
    if (!spectrum || content.sticks.empty()) return;
    const auto [first, last] = std::minmax_element(content.sticks.begin(), content.sticks.end(),
                                                   [](const auto& a, const auto& b) { return a.mz < b.mz; });
    // Half an isotope step either side, so a shifted or unexplained peak still shows.
    const double margin = 0.5 / (charge == 0 ? 1 : std::abs(charge));
    const std::vector<results::MeasuredPeak> peaks = results::PeaksInPercent(*spectrum, first->mz - margin, last->mz + margin);
    std::vector<PlotStick> sticks;
    for (const results::MeasuredPeak& p : peaks) sticks.push_back({p.mz, p.intensity});
    SetPlotSticks(view, view_ids::PLOT, PLOT_MEASURED, sticks);
    writeComparison(view, content, peaks, charge);
}

}  // namespace

int Deisotope_Callback(int panel, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    Point active{};
    if (GetActiveTableCell(panel, results_ids::TABLE, &active) < 0) return 0;

    const int view = LoadPanel(0, kResourceFile, DRESULTS);
    if (view < 0) {
        // Hiding the results first would leave no window on screen.
        MessagePopup("Error", "The isotope manipulation panel could not be loaded.");
        return 0;
    }
    HidePanel(panel);
    registry::SetIsotopeViewPanel(view);

    const std::vector<search::ElementRow> elements = ReadElementTable(registry::MainPanel());
    const results::HitIon ion = HitIonOfRow(panel, active.y, elements);
    setUpColumns(view, ion.rows);
    const results::IsotopeViewRows content = rowsForHit(panel, active.y, ion);
    writeRows(view, content.rows);
    drawPattern(view, content);
    drawMeasured(view, content, ion.charge);
    DisplayPanel(view);
    if (!content.patternError.empty()) MessagePopup("Isotope Pattern", content.patternError);
    return 0;
}

int Return_Callback(int panel, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    SwitchPanels(panel, registry::ResultsPanel());
    DiscardViewPanel(panel);
    return 0;
}

void AddIsotopeViewCallbacks(CallbackTable& table) {
    table.controls["Deisotope_Callback"] = Deisotope_Callback;
    table.controls["Return_Callback"] = Return_Callback;
}
