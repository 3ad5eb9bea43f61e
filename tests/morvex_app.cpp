#include "tests/morvex_app.h"

#include <filesystem>

#include "chemistry/loaded_peaks.h"
#include "gui/app/main/adduct_choice.h"

namespace tt = toolkit_testing;

namespace {

// The run's loaded spectra and adduct choice outlive its panels: each test
// starts without them and leaves none to the next.
void clearRun() {
    ClearLoadedSpectrum();
    ClearLoadedMsms();
    ResetAdductChoice();
}

}  // namespace

void MorvexApp::SetUp() {
    static char name[] = "morvex";
    static char* argv[] = {name, nullptr};
    tt::PopupResponder responder;
    responder.message = [this](const std::string& title, const std::string& text) {
        messages.push_back(title + ": " + text);
    };
    responder.fileSelect = [this](const FileSelectRequest& request, std::string* path) {
        fileRequests.push_back(request);
        if (nextFile.empty()) return static_cast<int>(VAL_NO_FILE_SELECTED);
        *path = nextFile;
        return std::filesystem::exists(nextFile) ? static_cast<int>(VAL_EXISTING_FILE_SELECTED)
                                                 : static_cast<int>(VAL_NEW_FILE_SELECTED);
    };
    tt::SetPopupResponder(responder);
    // Every test runs as a first run, and the user's own settings stay untouched.
    tt::UseScratchSettings();
    clearRun();
    ASSERT_EQ(StartMorvex(argv), 0);
    takePanels();
    ASSERT_GT(elementPanel, 0);
    ASSERT_GT(insertPanel, 0);
    ASSERT_GT(isotopePanel, 0);
}

void MorvexApp::takePanels() {
    mainPanel = registry::MainPanel();
    miniPanel = registry::MiniPanel();
    elementPanel = registry::ElementPanel();
    insertPanel = registry::InsertElementPanel();
    isotopePanel = registry::IsotopePanel();
}

void MorvexApp::restart() {
    ShutDownMorvex();
    tt::ResetToolkit();
    registry::Clear();
    static char name[] = "morvex";
    static char* argv[] = {name, nullptr};
    ASSERT_EQ(StartMorvex(argv), 0);
    takePanels();
}

void MorvexApp::TearDown() {
    ShutDownMorvex();
    clearRun();
    tt::ResetPopupResponder();
    tt::ResetToolkit();
    registry::Clear();
}

void MorvexApp::typeSettings(double mass, double ppm, int charge) {
    tt::UserCommitCtrlVal(mainPanel, ids::PANEL::MASS, mass);
    tt::UserCommitCtrlVal(mainPanel, ids::PANEL::ERROR, ppm);
    tt::UserCommitCtrlVal(mainPanel, ids::PANEL::CHARGE, charge);
}

void MorvexApp::addElement(const search::ElementRow& row) {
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

void MorvexApp::addChno() {
    for (const search::ElementRow& row : chnoRows()) addElement(row);
}

std::vector<search::ElementRow> MorvexApp::chnoRows() {
    return {{"Carbon", 4, 12.0, 0, -1},
            {"Hydrogen", 1, 1.00782504, 0, -1},
            {"Nitrogen", 3, 14.003074, 0, -1},
            {"Oxygen", 2, 15.994915, 0, -1}};
}

void MorvexApp::enterElement(int button, int min, int max) {
    press(mainPanel, button);
    tt::UserCommitCtrlVal(elementPanel, ids::ELEMENT::MIN, min);
    tt::UserCommitCtrlVal(elementPanel, ids::ELEMENT::MAX, max);
    press(elementPanel, ids::ELEMENT::OK);
}

void MorvexApp::enterUserElement(const std::string& name, const std::string& mass, const std::string& valence,
                                   int min, int max) {
    press(mainPanel, ids::PANEL::UNKNOWN);
    tt::UserCommitCtrlVal(insertPanel, ids::INSRTELEM::ELEMTITLE, name);
    tt::UserCommitCtrlVal(insertPanel, ids::INSRTELEM::ELEMMASS, mass);
    tt::UserCommitCtrlVal(insertPanel, ids::INSRTELEM::ELEMVAL, valence);
    tt::UserCommitCtrlVal(insertPanel, ids::INSRTELEM::ELEMMIN, min);
    tt::UserCommitCtrlVal(insertPanel, ids::INSRTELEM::ELEMMAX, max);
    press(insertPanel, ids::INSRTELEM::ELEMOK);
}

void MorvexApp::deleteRow(int panel, int row) {
    SetActiveTableCell(panel, ids::PANEL::TABLE, MakePoint(columns::element_table::kName, row));
    press(panel, panel == mainPanel ? ids::PANEL::DELETE : ids::MINI_PANEL::DELETE);
}

std::vector<TableRow> MorvexApp::tableRows(int panel) const {
    std::vector<TableRow> rows;
    const std::vector<search::ElementRow> elements = ReadElementTable(panel);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        TableRow row{elements[i], {}};
        GetTableCellVal(panel, ids::PANEL::TABLE, MakePoint(columns::element_table::kIsotope, static_cast<int>(i) + 1), &row.isotope);
        rows.push_back(row);
    }
    return rows;
}

std::vector<search::ElementRow> MorvexApp::listElements() {
    std::vector<search::ElementRow> elements;
    for (Position p = Header(L); p != nullptr; p = Advance(p)) {
        if (p == L && search::IsBlankFirstNode(L)) continue;
        elements.push_back({p->name, p->valence, p->exactMass, p->min, p->max});
    }
    return elements;
}

void ExpectSameRow(const search::ElementRow& actual, const search::ElementRow& expected) {
    EXPECT_EQ(actual.name, expected.name);
    EXPECT_EQ(actual.valence, expected.valence);
    EXPECT_EQ(actual.exactMass, expected.exactMass);
    EXPECT_EQ(actual.min, expected.min);
    EXPECT_EQ(actual.max, expected.max);
}

void MorvexApp::expectElementSet(const std::vector<search::ElementRow>& expected) const {
    for (int panel : {mainPanel, miniPanel}) {
        SCOPED_TRACE(panel == mainPanel ? "main table" : "compact table");
        const std::vector<TableRow> rows = tableRows(panel);
        ASSERT_EQ(rows.size(), expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i + 1));
            ExpectSameRow(rows[i].element, expected[i]);
            EXPECT_EQ(rows[i].isotope, "");
        }
    }
    SCOPED_TRACE("element list");
    const std::vector<search::ElementRow> list = listElements();
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE("element " + std::to_string(i + 1));
        ExpectSameRow(list[i], expected[i]);
    }
    EXPECT_EQ(Pos, search::LastNode(L)) << "the cursor must stay on the list's last node";
}

int MorvexApp::intValue(int panel, int control) const {
    int value = 0;
    EXPECT_GE(GetCtrlVal(panel, control, &value), 0);
    return value;
}

double MorvexApp::realValue(int panel, int control) const {
    double value = 0;
    EXPECT_GE(GetCtrlVal(panel, control, &value), 0);
    return value;
}

std::string MorvexApp::textValue(int panel, int control) const {
    std::string value;
    EXPECT_GE(GetCtrlVal(panel, control, &value), 0);
    return value;
}

