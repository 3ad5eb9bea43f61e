// The whole program started headless with a fresh sort state, plus helpers that
// read the results views and click their column labels where Qt draws them.
#pragma once

#include <QHeaderView>
#include <QPoint>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "chemistry/simulated_peaks.h"
#include "gui/app/main/adduct_choice.h"
#include "gui/app/main/adduct_choice.h"
#include "gui/app/results/results_panel.h"
#include "tests/morvex_app.h"

class ResultsApp : public MorvexApp {
protected:
    void SetUp() override {
        MorvexApp::SetUp();
        // The sort state lives for a run; every test is a run of its own.
        resultsSort = ResultsSort{};
    }

    // Types the settings into the main panel, presses Go on `panel` and returns
    // the results panel the search made (0 when it made none).
    int search(double mass, double ppm, int charge, int panel = 0) {
        typeSettings(mass, ppm, charge);
        pressGo(panel == 0 ? mainPanel : panel);
        return registry::ResultsPanel();
    }

    // CHNO with masses of six decimals, which a saved set holds whole, so that
    // morvex-cli reading it finds what the window found.
    static std::vector<search::ElementRow> savedChnoRows() {
        return {{"Carbon", 4, 12.0, 0, -1},
                {"Hydrogen", 1, 1.007825, 0, -1},
                {"Nitrogen", 3, 14.003074, 0, -1},
                {"Oxygen", 2, 15.994915, 0, -1}};
    }
    // Chooses these adducts (none: the plain search) under Adducts and Rules.
    void chooseAdducts(const std::vector<std::string>& adducts) {
        ResetAdductChoice();
        if (adducts.empty()) return;
        toolkit_testing::SetCheckListResponder([adducts](CheckListRequest& request) {
            for (CheckItem& item : request.items)
                item.checked = std::find(adducts.begin(), adducts.end(), item.label) != adducts.end();
            request.fieldText.clear();
            return 1;
        });
        press(mainPanel, ids::PANEL::ADDUCTS);
    }

    static int rowCount(int panel, int table) {
        int rows = -1;
        GetNumTableRows(panel, table, &rows);
        return rows;
    }
    static int columnCount(int panel, int table) {
        int columns = -1;
        GetNumTableColumns(panel, table, &columns);
        return columns;
    }
    template <typename T>
    static T cell(int panel, int table, int column, int row) {
        T value{};
        GetTableCellVal(panel, table, MakePoint(column, row), &value);
        return value;
    }
    template <typename T>
    static std::vector<T> column(int panel, int table, int column) {
        std::vector<T> values;
        for (int r = 1; r <= rowCount(panel, table); ++r) values.push_back(cell<T>(panel, table, column, r));
        return values;
    }
    static int columnInt(int panel, int table, int column, int attribute) {
        int value = -1;
        GetTableColumnAttribute(panel, table, column, attribute, &value);
        return value;
    }
    static std::string columnText(int panel, int table, int column, int attribute) {
        std::string value;
        GetTableColumnAttribute(panel, table, column, attribute, &value);
        return value;
    }
    // Columns (from 1) whose label is bold.
    static std::vector<int> boldLabels(int panel, int table) {
        std::vector<int> bold;
        for (int c = 1; c <= columnCount(panel, table); ++c)
            if (columnInt(panel, table, c, ATTR_COLUMN_LABEL_BOLD) == 1) bold.push_back(c);
        return bold;
    }
    static std::pair<int, int> position(int panel) {
        int top = 0, left = 0;
        GetPanelAttribute(panel, ATTR_TOP, &top);
        GetPanelAttribute(panel, ATTR_LEFT, &left);
        return {top, left};
    }

    static QTableView* tableView(int panel, int table) {
        return qobject_cast<QTableView*>(toolkit_testing::CtrlWidget(panel, table));
    }
    // Where Qt draws the label strip, in the panel's coordinates: its top-left
    // corner and its height.
    static QPoint labelStripOrigin(int panel, int table) {
        QTableView* view = tableView(panel, table);
        return view->horizontalHeader()->viewport()->mapTo(view->parentWidget(), QPoint(0, 0));
    }
    static int labelStripHeight(int panel, int table) {
        return tableView(panel, table)->horizontalHeader()->viewport()->height();
    }
    // The middle of a column's label, in the header's own coordinates and in the
    // panel's.
    static QPoint labelCenterInHeader(int panel, int table, int column) {
        QHeaderView* header = tableView(panel, table)->horizontalHeader();
        const int section = column - 1;
        return {header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                header->viewport()->height() / 2};
    }
    static QPoint labelCenterInPanel(int panel, int table, int column) {
        return labelStripOrigin(panel, table) + labelCenterInHeader(panel, table, column);
    }
    // A left click at a point of the panel, raised as the event loop raises it.
    static void clickAt(int panel, int table, QPoint at) {
        toolkit_testing::FireCtrlEvent(panel, table, EVENT_LEFT_CLICK, at.y(), at.x());
    }
    static void clickLabel(int panel, int column) {
        clickAt(panel, ids::RESULTS::TABLE, labelCenterInPanel(panel, ids::RESULTS::TABLE, column));
    }

    // Protonated caffeine's isotope pattern as a measured spectrum's "m/z
    // intensity" lines, at the masses of `chno` (carbon, hydrogen, nitrogen and
    // oxygen, in that order).
    static std::string caffeineSpectrumText(const std::vector<search::ElementRow>& chno) {
        std::vector<results::CompositionRow> ion;
        const int counts[] = {8, 11, 4, 2};
        for (std::size_t i = 0; i < 4; ++i) ion.push_back({chno[i].name, chno[i].valence, chno[i].exactMass, counts[i]});
        std::string text;
        for (const auto& p : results::SimulateSpectrum(ion, +1, {}).peaks) {
            char line[64];
            std::snprintf(line, sizeof line, "%.6f %.1f\n", p.mz, p.intensity);
            text += line;
        }
        return text;
    }
    // Chooses these common adducts, and the rules or not, in the Adducts and
    // Rules popup of the main panel.
    void chooseAdducts(const std::vector<std::string>& adducts, bool rules) {
        toolkit_testing::SetCheckListResponder([adducts, rules](CheckListRequest& request) {
            for (CheckItem& item : request.items)
                item.checked = std::find(adducts.begin(), adducts.end(), item.label) != adducts.end();
            request.fieldText.clear();
            request.options[0].checked = rules;
            request.options[1].checked = false;
            request.options[2].checked = false;
            return 1;
        });
        toolkit_testing::FireCtrlEvent(mainPanel, ids::PANEL::ADDUCTS, EVENT_COMMIT);
    }
};
