// A fixture that starts the whole program headless (panels loaded from the real
// resource, callbacks bound), and helpers that act as the user would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/element_list.h"
#include "search/search_setup.h"
#include "shell/panel_registry.h"
#include "shell/startup.h"
#include "shell/toolkit.h"
#include "shell/toolkit_testing.h"
#include "ui/morvex_ids.h"
#include "ui/table_columns.h"

class MorvexApp : public ::testing::Test {
protected:
    void SetUp() override {
        static char name[] = "morvex";
        static char* argv[] = {name, nullptr};
        messages.clear();
        toolkit_testing::SetPopupResponder({[this](const std::string& title, const std::string& text) {
                                                messages.push_back(title + ": " + text);
                                            },
                                            [this](const FileSelectRequest& request, std::string* path) {
                                                fileRequests.push_back(request);
                                                *path = nextFile;
                                                return nextFile.empty() ? 0 : 2;
                                            },
                                            nullptr});
        ASSERT_EQ(StartMorvex(argv), 0);
        mainPanel = registry::mainPanel();
        miniPanel = registry::miniPanel();
    }
    void TearDown() override {
        ShutDownMorvex();
        toolkit_testing::ResetToolkit();
        registry::clear();
    }

    // Writes a row into both element tables and the element list, as an add does.
    void addElement(const search::ElementRow& row) {
        for (int panel : {mainPanel, miniPanel}) {
            InsertTableRows(panel, ids::PANEL::TABLE, -1, 1, VAL_USE_MASTER_CELL_TYPE);
            int n = 0;
            GetNumTableRows(panel, ids::PANEL::TABLE, &n);
            SetTableCellVal(panel, ids::PANEL::TABLE, MakePoint(columns::element_table::kName, n), row.name);
            SetTableCellVal(panel, ids::PANEL::TABLE, MakePoint(columns::element_table::kValence, n), row.valence);
            SetTableCellVal(panel, ids::PANEL::TABLE, MakePoint(columns::element_table::kExactMass, n), row.exactMass);
            SetTableCellVal(panel, ids::PANEL::TABLE, MakePoint(columns::element_table::kMin, n), row.min);
            SetTableCellVal(panel, ids::PANEL::TABLE, MakePoint(columns::element_table::kMax, n), row.max);
        }
        Insert(row.name, row.valence, row.exactMass, row.min, row.max, L, Pos);
        Pos = Advance(Pos);
    }
    void addChno() {
        addElement({"Carbon", 4, 12.0, 0, -1});
        addElement({"Hydrogen", 1, 1.00782504, 0, -1});
        addElement({"Nitrogen", 3, 14.003074, 0, -1});
        addElement({"Oxygen", 2, 15.994915, 0, -1});
    }
    // Mass, tolerance and charge typed into the main panel and committed.
    void typeSettings(double mass, double ppm, int charge) {
        toolkit_testing::UserCommitCtrlVal(mainPanel, ids::PANEL::MASS, mass);
        toolkit_testing::UserCommitCtrlVal(mainPanel, ids::PANEL::ERROR, ppm);
        toolkit_testing::UserCommitCtrlVal(mainPanel, ids::PANEL::CHARGE, charge);
    }
    int pressGo(int panel) {
        const int go = panel == mainPanel ? ids::PANEL::GO : ids::MINI_PANEL::GO;
        return toolkit_testing::FireCtrlEvent(panel, go, EVENT_COMMIT);
    }

    std::vector<std::string> messages;
    std::vector<FileSelectRequest> fileRequests;
    std::string nextFile;
    int mainPanel = 0;
    int miniPanel = 0;
};
