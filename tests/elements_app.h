// The whole program started headless for the element table's tests, with the
// popups answered by the test, and helpers that act as the user does and read the
// three copies of the element set back (main table, compact table, element list).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/element_dialogs.h"
#include "search/element_list.h"
#include "search/go.h"
#include "search/search_setup.h"
#include "shell/panel_registry.h"
#include "shell/startup.h"
#include "shell/toolkit.h"
#include "shell/toolkit_testing.h"
#include "ui/morvex_ids.h"
#include "ui/table_columns.h"

namespace elements_test {

struct Message {
    std::string title;
    std::string text;
};

// A row as both tables show it, with the Isotope cell.
struct TableRow {
    search::ElementRow element;
    std::string isotope;
};

class ElementsApp : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The user presses a button (commit) on a panel.
    int press(int panel, int control) { return toolkit_testing::FireCtrlEvent(panel, control, EVENT_COMMIT); }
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

    int mainPanel = 0;
    int miniPanel = 0;
    int elementPanel = 0;
    int insertPanel = 0;
    int isotopePanel = 0;

    std::vector<Message> messages;
    std::vector<FileSelectRequest> fileRequests;
    // The path the next file dialog answers with; empty: the user cancels.
    std::string nextFile;
};

// Expects two element rows to be the same, field by field.
void expectSameRow(const search::ElementRow& actual, const search::ElementRow& expected);

}  // namespace elements_test
