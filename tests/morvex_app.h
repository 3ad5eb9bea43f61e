// The whole program started headless (panels loaded from the real resource,
// callbacks bound), with the popups answered by the test, and helpers that act as
// the user does and read the three copies of the element set back (main table,
// compact table, element list). Every GUI test of the whole program runs on it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/app/elements/element_dialogs.h"
#include "search/element_list.h"
#include "gui/app/main/go.h"
#include "search/search_setup.h"
#include "gui/app/shell/panel_registry.h"
#include "gui/app/shell/startup.h"
#include "gui/toolkit/toolkit.h"
#include "gui/toolkit/toolkit_testing.h"
#include "gui/ui/morvex_ids.h"
#include "gui/ui/table_columns.h"

// A row as both element tables show it, with the Isotope cell.
struct TableRow {
    search::ElementRow element;
    std::string isotope;
};

class MorvexApp : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Ends the program as its window's close does and starts it again, as the
    // user's next run: the remembered settings are those this run left.
    void restart();
    // The handles of the panels the program made at start-up.
    void takePanels();

    // The user presses a button (commit) on a panel.
    int press(int panel, int control) { return toolkit_testing::FireCtrlEvent(panel, control, EVENT_COMMIT); }
    // Go on the main or the compact panel.
    int pressGo(int panel) { return press(panel, panel == mainPanel ? ids::PANEL::GO : ids::MINI_PANEL::GO); }
    // Mass, tolerance and charge typed into the main panel and committed.
    void typeSettings(double mass, double ppm, int charge);

    // Writes a row into both element tables and the element list, as an add does.
    void addElement(const search::ElementRow& row);
    // Carbon, hydrogen, nitrogen and oxygen, unbounded, through addElement.
    void addChno();
    static std::vector<search::ElementRow> chnoRows();

    // A periodic-table button, then OK in the element dialog after typing Min and Max.
    void enterElement(int button, int min, int max);
    // "?" and OK in the insert-element dialog after typing its five fields.
    void enterUserElement(const std::string& name, const std::string& mass, const std::string& valence, int min,
                          int max);
    // Places the table's active cell in `row` and presses that panel's Delete.
    void deleteRow(int panel, int row);

    std::vector<TableRow> tableRows(int panel) const;
    // The element list's elements in chain order (a blank first node holds none).
    static std::vector<search::ElementRow> listElements();

    // Both tables hold `expected` (Isotope cells empty) and the list holds the same
    // elements in the same order.
    void expectElementSet(const std::vector<search::ElementRow>& expected) const;

    int intValue(int panel, int control) const;
    double realValue(int panel, int control) const;
    std::string textValue(int panel, int control) const;

    // The two parts of a message as `messages` holds it, "title: text".
    static std::string titleOf(const std::string& message) { return message.substr(0, message.find(": ")); }
    static std::string textOf(const std::string& message) { return message.substr(message.find(": ") + 2); }

    int mainPanel = 0;
    int miniPanel = 0;
    int elementPanel = 0;
    int insertPanel = 0;
    int isotopePanel = 0;

    // Every message popup, as "title: text".
    std::vector<std::string> messages;
    std::vector<FileSelectRequest> fileRequests;
    // The path the next file dialog answers with; empty: the user cancels.
    std::string nextFile;
};

// The element table's tests run under this name.
using ElementsApp = MorvexApp;

// Expects two element rows to be the same, field by field.
void ExpectSameRow(const search::ElementRow& actual, const search::ElementRow& expected);
