// The embedded resource: every panel loads with the IDs, labels, initial values, ranges,
// table columns, menus and callback names the program relies on, laid out so that
// nothing overlaps; and the loader refuses what it cannot build.
#include <QAbstractButton>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <fstream>
#include <set>
#include <sstream>

#include "gui/toolkit/resource.h"
#include "tests/toolkit_fixture.h"

namespace {

using ResourceTest = ToolkitTest;

// ---- initial values and labels ----------------------------------------------------

enum class Value { None, Number, Text };

struct ControlCase {
    int panel;
    int control;
    const char* label;  // as stored; nullptr: not checked (text messages hold text instead)
    Value kind;
    double number;
    const char* text;
    bool displayOnly;
};

// Controls 3 to 12, shared by the main and the compact panel.
#define SETTINGS(P)                                                                          \
    {P, 3, "Mass (m/z)", Value::Number, 100.0, nullptr, false},                              \
        {P, 4, "Error (ppm)", Value::Number, 10.0, nullptr, false},                          \
        {P, 5, "Negative Ion", Value::Number, 0, nullptr, false},                            \
        {P, 6, "Neutral Mass", Value::Number, 1, nullptr, false},                            \
        {P, 7, "Positive Ion", Value::Number, 0, nullptr, false},                            \
        {P, 8, "Charge", Value::Number, 0, nullptr, false},                                  \
        {P, 9, "Maximum DBE", Value::Number, 100, nullptr, false},                           \
        {P, 10, "Show all mass combinations", Value::Number, 0, nullptr, false},             \
        {P, 11, "Allow radicals", Value::Number, 0, nullptr, false},                         \
        {P, 12, "Maximum 1 isotope per assignment", Value::Number, 0, nullptr, false},       \
        {P, 13, "", Value::None, 0, nullptr, true}, {P, 2, "Input Parameters", Value::None, 0, nullptr, false}

const ControlCase kControls[] = {
    SETTINGS(PANEL),
    {PANEL, 98, "__Go", Value::None, 0, nullptr, false},
    {PANEL, 99, "__Delete", Value::None, 0, nullptr, false},
    {PANEL, 100, "__CHONS", Value::None, 0, nullptr, false},
    {PANEL, 101, "C__ommon Isotopes", Value::None, 0, nullptr, false},
    {PANEL, 102, "Peaklist Loaded", Value::Number, 1, nullptr, true},
    {PANEL, 105, nullptr, Value::Text, 0, "Morvex - Molecular Formula Calculator v2.01", true},
    {PANEL, 103, nullptr, Value::None, 0, nullptr, true},
    {PANEL, 104, nullptr, Value::None, 0, nullptr, true},
    SETTINGS(MINI_PANEL),
    {MINI_PANEL, 14, "__Go", Value::None, 0, nullptr, false},
    {MINI_PANEL, 15, "__Delete", Value::None, 0, nullptr, false},
    {RESULTS, 2, "Results", Value::None, 0, nullptr, false},
    {RESULTS, 3, "__Mini", Value::None, 0, nullptr, false},
    {RESULTS, 4, "__Deisotope", Value::None, 0, nullptr, false},
    {RESULTS, 5, "__Recalculate", Value::None, 0, nullptr, false},
    {RESULTS, 6, "__Back", Value::None, 0, nullptr, false},
    {RESULTS, 7, "__Exit", Value::None, 0, nullptr, false},
    {RESULTS, 8, "Number of Hits", Value::Number, 0, nullptr, true},
    {RESULTS, 9, " New Experimental Mass", Value::Text, 0, "0.000000", false},
    {DRESULTS, 2, "Isotope Manipulation Result", Value::None, 0, nullptr, false},
    {DRESULTS, 3, "__Return", Value::None, 0, nullptr, false},
    {DRESULTS, 4, "__Exit", Value::None, 0, nullptr, false},
    {ELEMENT, 2, "Valence", Value::Number, 0, nullptr, true},
    {ELEMENT, 3, "Mass", Value::Text, 0, "0.00000", true},
    {ELEMENT, 4, "Max#", Value::Number, -1, nullptr, false},
    {ELEMENT, 5, "Min#", Value::Number, 0, nullptr, false},
    {ELEMENT, 6, "__OK", Value::None, 0, nullptr, false},
    {ELEMENT, 7, "__Cancel", Value::None, 0, nullptr, false},
    {ELEMENT, 8, nullptr, Value::Text, 0, "Text Message", true},
    {INSRTELEM, 2, "Max#", Value::Number, -1, nullptr, false},
    {INSRTELEM, 3, "Min#", Value::Number, 0, nullptr, false},
    {INSRTELEM, 4, "Valence", Value::Text, 0, "", false},
    {INSRTELEM, 5, "Mass", Value::Text, 0, "", false},
    {INSRTELEM, 6, "__OK", Value::None, 0, nullptr, false},
    {INSRTELEM, 7, "__Cancel", Value::None, 0, nullptr, false},
    {INSRTELEM, 8, "Element Name", Value::Text, 0, "", false},
    {ISOTOPE, 42, "__Done", Value::None, 0, nullptr, false},
    {ISOTOPE, 51, nullptr, Value::Text, 0, "Isotope", true},
    {REFBUILDER, 2, "Molecules", Value::Text, 0, "", false},
    {REFBUILDER, 3, "Add Single Molecule", Value::Text, 0, "", false},
    {REFBUILDER, 4, "Add to List", Value::None, 0, nullptr, false},
    {REFBUILDER, 5, "Clear List", Value::None, 0, nullptr, false},
    {REFBUILDER, 6, "Exit", Value::None, 0, nullptr, false},
    {REFBUILDER, 7, "Radical Negative", Value::None, 0, nullptr, false},
    {REFBUILDER, 8, "Radical Postive", Value::None, 0, nullptr, false},
    {REFBUILDER, 9, "Neutral Mass", Value::None, 0, nullptr, false},
    {REFBUILDER, 10, "ESI Negative", Value::None, 0, nullptr, false},
    {REFBUILDER, 11, "ESI Positive", Value::None, 0, nullptr, false},
};

void expectControl(int handle, const ControlCase& c) {
    if (c.label) {
        std::string label;
        ASSERT_EQ(GetCtrlAttribute(handle, c.control, ATTR_LABEL_TEXT, &label), 0);
        EXPECT_EQ(label, c.label);
    }
    if (c.kind == Value::Number) {
        double v = -99;
        ASSERT_EQ(GetCtrlVal(handle, c.control, &v), 0);
        EXPECT_EQ(v, c.number);
    } else if (c.kind == Value::Text) {
        std::string v;
        ASSERT_EQ(GetCtrlVal(handle, c.control, &v), 0);
        EXPECT_EQ(v, c.text);
    }
    int mode = 0;
    ASSERT_EQ(GetCtrlAttribute(handle, c.control, ATTR_CTRL_MODE, &mode), 0);
    EXPECT_EQ(mode, c.displayOnly ? VAL_INDICATOR : VAL_HOT);
}

TEST_F(ResourceTest, EveryPanelLoadsWithItsLabelsInitialValuesAndModes) {
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE("panel " + std::to_string(c.panel) + " control " + std::to_string(c.control));
        const int handle = load(c.panel);
        expectControl(handle, c);
        // A second copy starts from the same values, whatever the first holds now.
        SetCtrlVal(handle, c.control, 7);
        expectControl(load(c.panel), c);
    }
}

struct IsotopeRow {
    const char* name;
    int nameText, valence, valenceValue, mass, min, max, add;
};
const IsotopeRow kIsotopeRows[] = {
    {"2H", 48, 9, 1, 18, 33, 32, 41},    {"13C", 47, 8, 4, 17, 31, 30, 40},
    {"15N", 44, 7, 3, 16, 29, 28, 39},   {"18O", 43, 6, 2, 15, 27, 26, 38},
    {"34S", 50, 5, 2, 14, 25, 24, 37},   {"37Cl", 45, 4, 1, 13, 23, 22, 36},
    {"35Br", 49, 3, 1, 12, 21, 20, 35},  {"37Br", 46, 2, 1, 11, 19, 10, 34},
};

TEST_F(ResourceTest, CommonIsotopeRowsHoldTheirNamesValencesAndBounds) {
    const int h = load(ISOTOPE);
    int previousTop = 0;
    for (const IsotopeRow& row : kIsotopeRows) {
        SCOPED_TRACE(row.name);
        std::string name;
        GetCtrlVal(h, row.nameText, &name);
        EXPECT_EQ(name, row.name);
        const std::pair<int, double> values[] = {
            {row.valence, row.valenceValue}, {row.mass, 0.0}, {row.min, 0}, {row.max, -1}};
        for (const auto& [id, expected] : values) {
            double v = -99;
            GetCtrlVal(h, id, &v);
            EXPECT_EQ(v, expected) << "control " << id;
        }
        int massMode = 0, valenceMode = 0, precision = 0;
        GetCtrlAttribute(h, row.mass, ATTR_CTRL_MODE, &massMode);
        GetCtrlAttribute(h, row.valence, ATTR_CTRL_MODE, &valenceMode);
        GetCtrlAttribute(h, row.mass, ATTR_PRECISION, &precision);
        EXPECT_EQ(massMode, VAL_INDICATOR);
        EXPECT_EQ(valenceMode, VAL_INDICATOR);
        EXPECT_EQ(precision, 5);
        std::string add;
        GetCtrlAttribute(h, row.add, ATTR_LABEL_TEXT, &add);
        EXPECT_EQ(add, "__Add");
        // One row per isotope, top to bottom in this order, all parts on the row.
        int top = 0;
        GetCtrlAttribute(h, row.min, ATTR_CTRL_TOP, &top);
        EXPECT_GT(top, previousTop);
        for (int id : {row.valence, row.mass, row.max, row.add}) {
            int t = 0;
            GetCtrlAttribute(h, id, ATTR_CTRL_TOP, &t);
            EXPECT_EQ(t, top) << "control " << id;
        }
        previousTop = top;
    }
}

// ---- ranges, precision, dimming -----------------------------------------------------

struct RangeCase {
    int panel, control;
    double typed, held;
};
const RangeCase kRanges[] = {
    {PANEL, 8, 25, 20},          {PANEL, 8, -21, -20},        {PANEL, 8, 20, 20},
    {MINI_PANEL, 8, 100, 20},    {MINI_PANEL, 8, -20, -20},   {PANEL, 3, 1e9, 1e9},
    {PANEL, 3, -5.5, -5.5},      {PANEL, 9, -3, -3},          {ELEMENT, 4, INT_MAX, INT_MAX},
    {ELEMENT, 5, INT_MIN, INT_MIN}, {ISOTOPE, 10, 123456, 123456}, {RESULTS, 9, 1234567.125, 1234567.125},
    // the value is kept to full precision, only shown rounded
    {PANEL, 3, 180.0633881234, 180.0633881234},
};

TEST_F(ResourceTest, NumericsHoldValuesWithinTheirRanges) {
    for (const RangeCase& c : kRanges) {
        SCOPED_TRACE("panel " + std::to_string(c.panel) + " control " + std::to_string(c.control) +
                     " value " + std::to_string(c.typed));
        const int h = load(c.panel);
        toolkit_testing::UserCommitCtrlVal(h, c.control, c.typed);
        double v = 0;
        GetCtrlVal(h, c.control, &v);
        EXPECT_EQ(v, c.held);
    }
}

struct PrecisionCase {
    int panel, control, precision;
    double value;
    const char* shown;
};
const PrecisionCase kPrecisions[] = {
    {PANEL, 3, 5, 180.0633881, "180.06339"}, {PANEL, 4, 5, 2.5, "2.50000"},
    {PANEL, 9, 0, 12, "12"},                 {RESULTS, 9, 6, 195.087652, "195.087652"},
    {ELEMENT, 3, 5, 12.0, "12.00000"},       {ISOTOPE, 18, 5, 2.014101778, "2.01410"},
};

TEST_F(ResourceTest, RealNumericsShowTheirNumberOfDecimals) {
    for (const PrecisionCase& c : kPrecisions) {
        SCOPED_TRACE("panel " + std::to_string(c.panel) + " control " + std::to_string(c.control));
        const int h = load(c.panel);
        int precision = -1;
        GetCtrlAttribute(h, c.control, ATTR_PRECISION, &precision);
        EXPECT_EQ(precision, c.precision);
        SetCtrlVal(h, c.control, c.value);
        std::string shown;
        GetCtrlVal(h, c.control, &shown);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(ResourceTest, RecalculateStartsDimmedAndThePeaklistIndicatorHidden) {
    const int results = load(RESULTS);
    int dimmed = 0;
    GetCtrlAttribute(results, ids::RESULTS::RECAL, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);
    GetCtrlAttribute(results, ids::RESULTS::MINI, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);
    const int main = load(PANEL);
    int visible = 1;
    GetCtrlAttribute(main, ids::PANEL::PEAKLIST, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
    GetCtrlAttribute(main, ids::PANEL::GO, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);
}

TEST_F(ResourceTest, NamedLabelFontsAndAccessKeys) {
    const int main = load(PANEL);
    EXPECT_EQ(toolkit_testing::CtrlWidget(main, ids::PANEL::PEAKLIST)->font().family(), "Comic Sans MS");
    EXPECT_EQ(static_cast<QAbstractButton*>(toolkit_testing::CtrlWidget(main, ids::PANEL::GO))->text(), "&Go");
    EXPECT_EQ(static_cast<QAbstractButton*>(toolkit_testing::CtrlWidget(main, ids::PANEL::COMM_ISOT))->text(),
              "C&ommon Isotopes");
    const int results = load(RESULTS);
    for (int id : {ids::RESULTS::TOTAL, ids::RESULTS::NEWMASS}) {
        SCOPED_TRACE(id);
        QWidget* body = toolkit_testing::CtrlWidget(results, id);
        const QList<QLabel*> labels = body->parentWidget()->findChildren<QLabel*>();
        const auto label = std::find_if(labels.begin(), labels.end(), [&](QLabel* l) { return l->buddy() == body; });
        ASSERT_NE(label, labels.end());
        EXPECT_EQ((*label)->font().family(), "Arial");
    }
}

// ---- panels, tables, menus ----------------------------------------------------------

struct PanelCase {
    int id;
    const char* title;
    int height, width;
    std::vector<std::string> menus;  // empty: no menu bar
};

TEST_F(ResourceTest, PanelsHaveTheirTitlesSizesAndMenuBars) {
    const PanelCase cases[] = {
        {DRESULTS, "Isotope Manipulation Results", 205, 879, {}},
        {ELEMENT, "Element", 158, 462, {}},
        {INSRTELEM, "Insert Element", 157, 462, {}},
        {ISOTOPE, "Common Isotopes", 348, 437, {}},
        {MINI_PANEL, "Periodic Table of Elements", 317, 845, {"File", "View"}},
        {PANEL, "Periodic Table of Elements", 663, 931, {"File", "Input", "View"}},
        {REFBUILDER, "Reference File Builder", 344, 595, {}},
        {RESULTS, "Results", 425, 890, {"File", "Back", "Help"}},
        {PEAKS, "Annotated Peaks", 425, 890, {"File", "Help"}},
        {SPECTRA, "Spectra", 400, 700, {}},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.title);
        const int h = load(c.id);
        std::string title;
        GetPanelAttribute(h, ATTR_TITLE, &title);
        EXPECT_EQ(title, c.title);
        int height = 0, width = 0, resourceId = 0;
        GetPanelAttribute(h, ATTR_HEIGHT, &height);
        GetPanelAttribute(h, ATTR_WIDTH, &width);
        GetPanelAttribute(h, ATTR_PANEL_RESOURCE_ID, &resourceId);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(resourceId, c.id);
        const int bar = GetPanelMenuBar(h);
        EXPECT_EQ(bar > 0, !c.menus.empty());
        EXPECT_EQ(GetMenuBarMenuLabels(bar), c.menus);
        EXPECT_FALSE(toolkit_testing::IsPanelVisible(h)) << "loading does not show a panel";
    }
}

struct ColumnCase {
    int panel, column;
    const char* title;
    int cellType, dataType, precision, width;
};

TEST_F(ResourceTest, TablesStartEmptyWithTheirColumns) {
    const ColumnCase columns[] = {
        {PANEL, 1, "Name", VAL_CELL_STRING, VAL_DOUBLE, 2, 115},
        {PANEL, 2, "Valence", VAL_CELL_NUMERIC, VAL_INTEGER, 0, 84},
        {PANEL, 3, "Exact Mass", VAL_CELL_NUMERIC, VAL_DOUBLE, 5, 152},
        {PANEL, 4, "Min", VAL_CELL_NUMERIC, VAL_INTEGER, 0, 57},
        {PANEL, 5, "Max", VAL_CELL_NUMERIC, VAL_INTEGER, 0, 64},
        {PANEL, 6, "Isotope", VAL_CELL_STRING, VAL_DOUBLE, 2, 55},
        {MINI_PANEL, 1, "Name", VAL_CELL_STRING, VAL_DOUBLE, 2, 115},
        {MINI_PANEL, 3, "Exact Mass", VAL_CELL_NUMERIC, VAL_DOUBLE, 5, 152},
        {MINI_PANEL, 6, "Isotope", VAL_CELL_STRING, VAL_DOUBLE, 2, 55},
        {RESULTS, 1, "Measured Mass", VAL_CELL_NUMERIC, VAL_DOUBLE, 6, 111},
        {RESULTS, 2, "Error (ppm)", VAL_CELL_NUMERIC, VAL_DOUBLE, 5, 91},
        {RESULTS, 3, "DBE", VAL_CELL_NUMERIC, VAL_DOUBLE, 2, 54},
        {RESULTS, 4, "Formula Mass", VAL_CELL_NUMERIC, VAL_DOUBLE, 6, 111},  // wide enough for 6 decimals above 1000 u
        {DRESULTS, 1, "Formula Mass", VAL_CELL_NUMERIC, VAL_DOUBLE, 6, 111},
        {DRESULTS, 2, "DBE", VAL_CELL_NUMERIC, VAL_DOUBLE, 2, 54},
    };
    const std::pair<int, int> counts[] = {{PANEL, 6}, {MINI_PANEL, 6}, {RESULTS, 4}, {DRESULTS, 2}};
    for (const auto& [panel, count] : counts) {
        const int h = load(panel);
        int rows = -1, n = -1;
        GetNumTableRows(h, 2, &rows);
        GetNumTableColumns(h, 2, &n);
        EXPECT_EQ(rows, 0) << "panel " << panel;
        EXPECT_EQ(n, count) << "panel " << panel;
    }
    for (const ColumnCase& c : columns) {
        SCOPED_TRACE(std::string("panel ") + std::to_string(c.panel) + " column " + c.title);
        const int h = load(c.panel);
        std::string title;
        int use = 0, cell = 0, data = 0, precision = 0, width = 0, bold = 1;
        GetTableColumnAttribute(h, 2, c.column, ATTR_COLUMN_LABEL_TEXT, &title);
        GetTableColumnAttribute(h, 2, c.column, ATTR_USE_LABEL_TEXT, &use);
        GetTableColumnAttribute(h, 2, c.column, ATTR_CELL_TYPE, &cell);
        GetTableColumnAttribute(h, 2, c.column, ATTR_COLUMN_WIDTH, &width);
        GetTableColumnAttribute(h, 2, c.column, ATTR_COLUMN_LABEL_BOLD, &bold);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(use, 1);
        EXPECT_EQ(cell, c.cellType);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(bold, 0);
        if (c.cellType == VAL_CELL_NUMERIC) {
            GetTableColumnAttribute(h, 2, c.column, ATTR_DATA_TYPE, &data);
            GetTableColumnAttribute(h, 2, c.column, ATTR_COLUMN_PRECISION, &precision);
            EXPECT_EQ(data, c.dataType);
            EXPECT_EQ(precision, c.precision);
        }
    }
}

TEST_F(ResourceTest, MenuItemsReachTheirCallbacksWithBarItemAndPanel) {
    const int main = load(PANEL);
    const int bar = GetPanelMenuBar(main);
    ASSERT_GT(bar, 0);
    EXPECT_NE(bar, main) << "a menu bar handle is not a panel handle";
    for (int item : {ids::MENUBAR::SAVE, ids::MENUBAR::LOADPEAK, ids::MENUBAR::REF})
        toolkit_testing::FireMenuItem(bar, item);
    toolkit_testing::FireMenuItem(bar, ids::MENUBAR::FILE);  // a menu, not an item: nothing
    const std::vector<RecordedEvent> expected = {
        {RecordedEvent::Menu, bar, ids::MENUBAR::SAVE, 0, 0, main},
        {RecordedEvent::Menu, bar, ids::MENUBAR::LOADPEAK, 0, 0, main},
        {RecordedEvent::Menu, bar, ids::MENUBAR::REF, 0, 0, main},
    };
    EXPECT_EQ(RecordedEvents(), expected);
}

TEST_F(ResourceTest, DiscardSubMenuRemovesOneTopLevelMenuAndItsItems) {
    const int main = load(PANEL);
    const int bar = GetPanelMenuBar(main);
    EXPECT_EQ(DiscardSubMenu(bar, ids::MENUBAR::INPUT), 0);
    EXPECT_EQ(GetMenuBarMenuLabels(bar), (std::vector<std::string>{"File", "View"}));
    toolkit_testing::FireMenuItem(bar, ids::MENUBAR::LOADPEAK);
    EXPECT_TRUE(RecordedEvents().empty()) << "the removed menu's items are gone";
    EXPECT_LT(DiscardSubMenu(bar, ids::MENUBAR::INPUT), 0) << "already removed";
    EXPECT_LT(DiscardSubMenu(bar + 1000, ids::MENUBAR::FILE), 0);
    // Only this panel's bar changed.
    EXPECT_EQ(GetMenuBarMenuLabels(GetPanelMenuBar(load(PANEL))),
              (std::vector<std::string>{"File", "Input", "View"}));
}

// Items the program labels as it runs (File > Recent): the label, hidden and
// dimmed as the program says, and a hidden or dimmed item raises nothing.
TEST_F(ResourceTest, MenuItemsTakeTheLabelAndStateTheProgramGives) {
    const int main = load(PANEL);
    const int bar = GetPanelMenuBar(main);
    const int item = ids::MENUBAR::SAVE;
    EXPECT_EQ(SetMenuBarAttribute(bar, item, ATTR_ITEM_NAME, "__1 chno.csv (element set)"), 0);
    std::string label;
    EXPECT_EQ(GetMenuBarAttribute(bar, item, ATTR_ITEM_NAME, &label), 0);
    EXPECT_EQ(label, "1 chno.csv (element set)");
    struct Case {
        int visible, dimmed;
        bool raises;
    } const cases[] = {{0, 0, false}, {1, 1, false}, {1, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.visible) + std::to_string(c.dimmed));
        RecordedEvents().clear();
        EXPECT_EQ(SetMenuBarAttribute(bar, item, ATTR_VISIBLE, c.visible), 0);
        EXPECT_EQ(SetMenuBarAttribute(bar, item, ATTR_DIMMED, c.dimmed), 0);
        int visible = -1, dimmed = -1;
        GetMenuBarAttribute(bar, item, ATTR_VISIBLE, &visible);
        GetMenuBarAttribute(bar, item, ATTR_DIMMED, &dimmed);
        EXPECT_EQ(visible, c.visible);
        EXPECT_EQ(dimmed, c.dimmed);
        toolkit_testing::FireMenuItem(bar, item);
        EXPECT_EQ(RecordedEvents().size(), c.raises ? 1u : 0u);
    }
    EXPECT_EQ(SetMenuBarAttribute(bar, 999, ATTR_VISIBLE, 1), TK_ERR_BAD_MENU);
    EXPECT_EQ(SetMenuBarAttribute(bar + 1000, item, ATTR_ITEM_NAME, "x"), TK_ERR_BAD_MENU);
    EXPECT_EQ(SetMenuBarAttribute(bar, item, ATTR_TITLE, 1), TK_ERR_BAD_ATTRIBUTE);
}

// ---- callback names ---------------------------------------------------------------------

const char* const kElementLabels =
    "Hg Cd Zn Au Ag ? Rg Cu Pt Pd Ds Ni Ir Rh Mt Co Os Ru Hs Fe Re Tc Bh Mn W Mo Sg Cr Ta Nb Db V Hf "
    "Zr Rf Ti La Y Ac Sc Ra Ba Sr Mg Ca At I Br Cl F Po Te Se S O Bi Sb As P N Pb Sn Ge Si C Tl In Ga "
    "Al B Rn Xe Kr Ar Ne Fr He Cs Rb K Na Be Li H";

std::vector<std::string> elementLabels() {
    std::istringstream in(kElementLabels);
    std::vector<std::string> out;
    for (std::string s; in >> s;) out.push_back(s);
    return out;
}

std::vector<std::string> expectedCallbackNames() {
    std::vector<std::string> names = {
        "panel DRESULTS control RETRUN: Return_Callback",
        "panel DRESULTS control CLOSE: CloseCallback",
        "panel ELEMENT: EXIT_ELEM",
        "panel ELEMENT control OK: ElemControl",
        "panel ELEMENT control CANCEL: ElemControl",
        "panel INSRTELEM control ELEMOK: InsertElem",
        "panel INSRTELEM control ELEMCANCEL: InsertElem",
        "panel ISOTOPE control DONE: Done",
        "panel MINI_PANEL: Exit_callback",
        "panel MINI_PANEL control TABLE: TableEditMini",
        "panel MINI_PANEL control CHARGE: Charge_callback",
        "panel MINI_PANEL control GO: Go",
        "panel MINI_PANEL control DELETE: DeleteElement",
        "panel PANEL: Exit_callback",
        "panel PANEL control TABLE: TableEditBig",
        "panel PANEL control CHARGE: Charge_callback",
        "panel PANEL control GO: Go",
        "panel PANEL control DELETE: DeleteElement",
        "panel PANEL control COMMANDBUTTON: CHONS_Callback",
        "panel PANEL control COMM_ISOT: CommonIso",
        "panel REFBUILDER control ADD: AddRef_callback",
        "panel REFBUILDER control CLEARLIST: ClearList_callback",
        "panel REFBUILDER control EXIT: ExitRef_callback",
        "panel RESULTS: Results_Callback",
        "panel RESULTS control TABLE: ResultsTable",
        "panel RESULTS control MINI: ResultsCallback",
        "panel RESULTS control DEISOTOPE: Deisotope_Callback",
        "panel RESULTS control RECAL: ResultsCallback",
        "panel RESULTS control BACK: ResultsCallback",
        "panel RESULTS control CLOSE: CloseCallback",
        "panel RESULTS control NEWMASS: NewMass_Callback",
        "panel RESULTS control FRAGMENTS: Fragments_Callback",
        "panel FRAGVIEW control COPYIMAGE: CopyFragments_Callback",
        "panel FRAGVIEW control COPYTEXT: CopyFragments_Callback",
        "panel FRAGVIEW control RETRUN: Return_Callback",
        "panel FRAGVIEW control CLOSE: CloseCallback",
        "panel DATABASES: DatabasesPanel_Callback",
        "panel DATABASES control ADDLIST: DatabasesControl_Callback",
        "panel DATABASES control REMOVE: DatabasesControl_Callback",
        "panel DATABASES control HMDB: DatabasesControl_Callback",
        "panel DATABASES control KNOWNONLY: DatabasesControl_Callback",
        "panel DATABASES control PREFERKNOWN: DatabasesControl_Callback",
        "panel DATABASES control CLOSE: DatabasesControl_Callback",
        "menu bar MENUBAR item SAVE: SAVE",
        "menu bar MENUBAR item LOAD: LOAD",
        "menu bar MENUBAR item LOADSPEC: LoadSpectrum_callback",
        "menu bar MENUBAR item UNLOADSPEC: UnloadSpectrum_callback",
        "menu bar MENUBAR item LOADMSMS: LoadMsms_callback",
        "menu bar MENUBAR item UNLOADMSMS: UnloadMsms_callback",
        "menu bar MENUBAR item DATABASES: Databases_callback",
        "menu bar MENUBAR item LOADPEAK: Peaklist_callback",
        "menu bar MENUBAR item UNLOAD: UnloadPeaklist_callback",
        "menu bar MENUBAR item MINI: SwitchToMini",
        "menu bar MENUBAR item REF: SwitchToRefBuild",
        "menu bar MENUBAR item HITLIMIT: HitLimit_callback",
        "menu bar MENUBAR_2 item ITEM1: SAVE",
        "menu bar MENUBAR_2 item ITEM2: LOAD",
        "menu bar MENUBAR_2 item ITEM2_2: SwitchToNorm",
        "menu bar RES_MENU item EXPORT: ExportResults",  // beyond the described resource: File > Export Results
        "menu bar RES_MENU item ITEM1_2: CloseProg",
        "menu bar RES_MENU item ITEM1: GoMini",
        "menu bar RES_MENU item ITEM2: BackCallback",
        // Beyond the described resource: peak lists, files of spectra and the rule legend.
        "menu bar MENUBAR item OPENSPECTRA: OpenSpectra_callback",
        "menu bar MENUBAR item ANNOTATE: AnnotatePeakList_callback",
        "menu bar MENUBAR item RECENT1: Recent_callback",
        "menu bar MENUBAR item RECENT2: Recent_callback",
        "menu bar MENUBAR item RECENT3: Recent_callback",
        "menu bar MENUBAR item RECENT4: Recent_callback",
        "menu bar MENUBAR item RECENT5: Recent_callback",
        "menu bar MENUBAR item RECENT6: Recent_callback",
        "menu bar RES_MENU item RULECODES: RuleCodes_callback",
        "menu bar PEAKS_MENU item EXPORT: ExportPeakAnnotation",
        "menu bar PEAKS_MENU item RULECODES: RuleCodes_callback",
        "panel PEAKS: Peaks_Callback",
        "panel PEAKS control EXPORT: PeaksCallback",
        "panel PEAKS control CLOSE: PeaksCallback",
        "panel SPECTRA: Spectra_Callback",
        "panel SPECTRA control USE: SpectraCallback",
        "panel SPECTRA control CLOSE: SpectraCallback",
        // Beyond the described resource: the adduct and rules choice.
        "panel PANEL control ADDUCTS: Adducts_Callback",
        "panel MINI_PANEL control ADDUCTS: Adducts_Callback",
    };
    for (const char* c : {"MASS", "ERROR", "NEG", "NEU", "POS", "MAXDBE", "ALL", "RADICALS", "ISOTOPE"})
        names.push_back(std::string("panel PANEL control ") + c + ": Mode_Callback");
    for (const char* c : {"MASS", "ERROR", "MAXDBE", "ALL", "RADICALS", "ISOTOPE"})
        names.push_back(std::string("panel MINI_PANEL control ") + c + ": Mini_Mode_Callback");
    for (const char* c : {"NEG", "NEU", "POS"})
        names.push_back(std::string("panel MINI_PANEL control ") + c + ": Mode_Callback");
    for (const char* c : {"RADNEG", "RADPLUS", "NEUTRAL", "ESINEG", "ESIPLUS"})
        names.push_back(std::string("panel REFBUILDER control ") + c + ": Neutral_callback");
    for (const char* isotope : {"2H", "13C", "15N", "18O", "34S", "37Cl", "35Br", "37Br"})
        names.push_back(std::string("panel ISOTOPE control ELEM_ADD_") + isotope + ": AddIsot");
    for (std::string label : elementLabels()) {
        std::string constant = label == "?" ? "UNKNOWN" : label;
        std::transform(constant.begin(), constant.end(), constant.begin(), ::toupper);
        names.push_back("panel PANEL control " + constant + ": DATA");
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ResourceTest, ResourceNamesExactlyTheProgramsCallbacks) {
    SetCallbackTable({});
    std::vector<std::string> names = UnresolvedCallbackNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expectedCallbackNames());
    SetCallbackTable(toolkit_testing::BindEveryResourceName(RecordControl, RecordPanel, RecordMenu));
    EXPECT_TRUE(UnresolvedCallbackNames().empty());
}

TEST_F(ResourceTest, APanelWithAnUnboundCallbackDoesNotLoad) {
    CallbackTable table = toolkit_testing::BindEveryResourceName(RecordControl, RecordPanel, RecordMenu);
    table.controls.erase("DATA");
    SetCallbackTable(table);
    EXPECT_EQ(LoadPanel(0, kResourceFile, PANEL), TK_ERR_UNBOUND_CALLBACK);
    EXPECT_GT(LoadPanel(0, kResourceFile, MINI_PANEL), 0) << "the compact panel has no element buttons";
    table.menus.erase("SwitchToRefBuild");
    SetCallbackTable(table);
    EXPECT_LT(LoadPanel(0, kResourceFile, PANEL), 0) << "menu items count too";
    EXPECT_EQ(UnresolvedCallbackNames().size(), 85u);
}

// ---- the periodic table and the layout --------------------------------------------------

TEST_F(ResourceTest, ElementButtonsFormAnEighteenColumnPeriodicTable) {
    // Each period's row from group 1 to 18, "." for an empty place.
    const char* const periods[] = {
        "H . . . . . . . . . . . . . . . . He",
        "Li Be . . . . . . . . . . B C N O F Ne",
        "Na Mg . . . . . . . . . . Al Si P S Cl Ar",
        "K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn Ga Ge As Se Br Kr",
        "Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe",
        "Cs Ba La Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn",
        "Fr Ra Ac Rf Db Sg Bh Hs Mt Ds Rg ? . . . . . .",
    };
    const std::vector<std::string> labels = elementLabels();
    ASSERT_EQ(labels.size(), 84u);
    const int h = load(PANEL);
    int previousRowTop = -100;
    int placed = 0;
    for (int period = 0; period < 7; ++period) {
        std::istringstream row(periods[period]);
        std::string symbol;
        int rowTop = -1;
        for (int group = 0; row >> symbol; ++group) {
            if (symbol == ".") continue;
            SCOPED_TRACE(symbol);
            const auto at = std::find(labels.begin(), labels.end(), symbol);
            ASSERT_NE(at, labels.end());
            const int id = ids::PANEL::FIRST_ELEMENT_BUTTON + static_cast<int>(at - labels.begin());
            std::string label;
            int top = 0, left = 0, height = 0, width = 0;
            GetCtrlAttribute(h, id, ATTR_LABEL_TEXT, &label);
            GetCtrlAttribute(h, id, ATTR_CTRL_TOP, &top);
            GetCtrlAttribute(h, id, ATTR_CTRL_LEFT, &left);
            GetCtrlAttribute(h, id, ATTR_CTRL_HEIGHT, &height);
            GetCtrlAttribute(h, id, ATTR_CTRL_WIDTH, &width);
            EXPECT_EQ(label, symbol);
            EXPECT_EQ(left, 22 + 50 * group);
            EXPECT_EQ(height, 40);
            EXPECT_EQ(width, 40);
            if (rowTop < 0) rowTop = top;
            EXPECT_EQ(top, rowTop) << "one period, one row";
            ++placed;
        }
        EXPECT_GE(rowTop, previousRowTop + 45) << "period " << period + 1;
        previousRowTop = rowTop;
    }
    EXPECT_EQ(placed, 84);
    EXPECT_EQ(ids::PANEL::H, 97);
    EXPECT_EQ(ids::PANEL::UNKNOWN, 19);
}

// Everything a user sees of a control: its widget and its separate label.
struct Piece {
    int control;
    QRect rect;
    bool frame;
};

std::vector<Piece> visiblePieces(int panel, const std::vector<int>& controls) {
    std::vector<Piece> out;
    for (int id : controls) {
        QWidget* body = toolkit_testing::CtrlWidget(panel, id);
        if (!body || body->isHidden()) continue;
        out.push_back({id, body->geometry(), body->inherits("QFrame") && !body->inherits("QLabel") &&
                                                 !body->inherits("QAbstractScrollArea")});
        for (QLabel* label : body->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->buddy() == body && !label->isHidden()) out.push_back({id, label->geometry(), false});
    }
    return out;
}

// The width a button or check box needs for its text.
int neededWidth(QWidget* w) {
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (!button) return 0;
    QString text = button->text();
    text.remove('&');
    const int textWidth = QFontMetrics(button->font()).horizontalAdvance(text);
    return qobject_cast<QPushButton*>(w) ? textWidth + 8 : textWidth + 20;  // box and gap
}

TEST_F(ResourceTest, NothingOverlapsAndEverythingFitsItsPanel) {
    for (int panelId = 1; panelId <= 8; ++panelId) {
        SCOPED_TRACE("panel " + std::to_string(panelId));
        const int h = load(panelId);
        int height = 0, width = 0;
        GetPanelAttribute(h, ATTR_HEIGHT, &height);
        GetPanelAttribute(h, ATTR_WIDTH, &width);
        std::vector<int> controls;
        for (int id = 2; id < 120; ++id)
            if (toolkit_testing::CtrlWidget(h, id)) controls.push_back(id);
        const std::vector<Piece> pieces = visiblePieces(h, controls);
        for (size_t i = 0; i < pieces.size(); ++i) {
            const Piece& a = pieces[i];
            EXPECT_TRUE(QRect(0, 0, width, height).contains(a.rect)) << "control " << a.control << " leaves the panel";
            QWidget* body = toolkit_testing::CtrlWidget(h, a.control);
            EXPECT_LE(neededWidth(body), body->width()) << "control " << a.control << " cuts its label";
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                const Piece& b = pieces[j];
                if (a.frame || b.frame) continue;  // a decoration frames other controls
                EXPECT_FALSE(a.rect.intersects(b.rect)) << "controls " << a.control << " and " << b.control;
            }
        }
    }
}

TEST_F(ResourceTest, IonModeButtonsAndChargeSitInsideTheirFrame) {
    for (int panelId : {PANEL, MINI_PANEL}) {
        SCOPED_TRACE(panelId);
        const int h = load(panelId);
        const QRect frame = toolkit_testing::CtrlWidget(h, ids::PANEL::DECORATION)->geometry();
        for (int id : {ids::PANEL::NEG, ids::PANEL::NEU, ids::PANEL::POS, ids::PANEL::CHARGE})
            EXPECT_TRUE(frame.contains(toolkit_testing::CtrlWidget(h, id)->geometry())) << "control " << id;
        // Positive above Neutral above Negative.
        auto top = [&](int id) { return toolkit_testing::CtrlWidget(h, id)->y(); };
        EXPECT_LT(top(ids::PANEL::POS), top(ids::PANEL::NEU));
        EXPECT_LT(top(ids::PANEL::NEU), top(ids::PANEL::NEG));
    }
}

TEST_F(ResourceTest, MenuBarSitsAboveTheClientArea) {
    const int h = load(PANEL);
    QWidget* window = toolkit_testing::PanelWidget(h);
    QWidget* client = toolkit_testing::CtrlWidget(h, ids::PANEL::GO)->parentWidget();
    EXPECT_GT(client->y(), 0);
    EXPECT_EQ(window->height(), client->y() + 663);
    SetPanelPos(h, 200, 300);
    int top = 0, left = 0;
    GetPanelAttribute(h, ATTR_TOP, &top);
    GetPanelAttribute(h, ATTR_LEFT, &left);
    EXPECT_EQ(top, 200);
    EXPECT_EQ(left, 300);
    EXPECT_EQ(client->mapToGlobal(QPoint(0, 0)), QPoint(300, 200));
}

// ---- loading failures ---------------------------------------------------------------------

class ResourceFileTest : public ToolkitTest {
protected:
    void TearDown() override {
        ToolkitTest::TearDown();
        if (!path.empty()) std::remove(path.c_str());
    }
    void write(const std::string& text) {
        path = ::testing::TempDir() + "toolkit_resource_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".uir";
        std::ofstream(path) << text;
        SetResourceFile(path);
    }
    std::string path;
};

TEST_F(ResourceFileTest, MissingPanelIdsGiveNegativeHandles) {
    for (int id : {0, 99, -1, 1000}) EXPECT_EQ(LoadPanel(0, kResourceFile, id), TK_ERR_NO_SUCH_PANEL) << id;
    write(R"({"panels": [{"constant": "ELEMENT", "id": 2, "size": [100, 200], "controls": []}]})");
    EXPECT_EQ(LoadPanel(0, kResourceFile, PANEL), TK_ERR_NO_SUCH_PANEL);
    EXPECT_GT(LoadPanel(0, kResourceFile, ELEMENT), 0);
    SetResourceFile("");
    EXPECT_GT(LoadPanel(0, kResourceFile, PANEL), 0) << "the embedded resource is back";
}

TEST_F(ResourceFileTest, UnreadableOrMalformedResourcesSayWhereTheFaultIs) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"{not json", "not a resource description"},
        {R"({"panels": [{"constant": "PANEL", "id": 6, "controls": []}]})", "panel PANEL: missing \"size\""},
        {R"({"panels": [{"constant": "PANEL", "id": 6, "size": [10, 10], "controls": [
            {"constant": "MASS", "id": 3, "kind": "numerc", "at": [0, 0]}]}]})",
         "panel PANEL control MASS: unknown kind \"numerc\""},
        {R"({"panels": [{"constant": "PANEL", "id": 6, "size": [10, 10], "controls": [
            {"constant": "A", "id": 3, "kind": "check_box", "at": [0, 0]},
            {"constant": "B", "id": 3, "kind": "check_box", "at": [0, 0]}]}]})",
         "panel PANEL: control ID 3 used twice"},
        {R"({"panels": [{"constant": "PANEL", "id": 6, "size": [10, 10], "controls": [
            {"constant": "CHARGE", "id": 8, "kind": "numeric", "type": "integer", "range": [5, 1], "at": [0, 0]}]}]})",
         "panel PANEL control CHARGE: \"range\""},
        {R"({"panels": [{"constant": "PANEL", "id": 6, "size": [10, 10], "menuBar": "NOPE"}]})",
         "panel PANEL: no menu bar \"NOPE\""},
        {R"({"panels": [{"constant": "PANEL", "id": 6, "size": [10, 10], "controls": [
            {"constant": "TABLE", "id": 2, "kind": "table", "at": [0, 0], "anchors": [0, 0, 1]}]}]})",
         "panel PANEL control TABLE: \"anchors\" must be [top, left, bottom, right]"},
        {R"({"panels": [{"constant": "PANEL", "id": 6, "size": [10, 10], "controls": [
            {"constant": "TABLE", "id": 2, "kind": "table", "at": [0, 0], "anchors": [1, 0, 0, 0]}]}]})",
         "panel PANEL control TABLE: \"anchors\": an edge cannot follow"},
        {R"({"panels": [{"constant": "PANEL", "id": 6, "size": [10, 10], "controls": [
            {"constant": "MASS", "id": 3, "kind": "numeric", "type": "real", "at": [0, 0], "enterPresses": "GO"}]}]})",
         "panel PANEL: control MASS: \"enterPresses\" names no command button \"GO\""},
        {R"({"panels": [{"constant": "PANEL", "id": 6, "size": [10, 10], "controls": [
            {"constant": "MASS", "id": 3, "kind": "numeric", "type": "real", "at": [0, 0], "shortcut": "Ctrl+G"}]}]})",
         "panel PANEL control MASS: only a command button takes a \"shortcut\""},
        {R"({"panels": [{"constant": "PANEL", "id": 6, "size": [10, 10], "firstFocus": "MASS"}]})",
         "panel PANEL: \"firstFocus\" names no control \"MASS\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        write(c.text);
        EXPECT_EQ(LoadPanel(0, kResourceFile, PANEL), TK_ERR_RESOURCE);
        EXPECT_NE(toolkit_testing::ResourceError().find(c.reason), std::string::npos)
            << toolkit_testing::ResourceError();
    }
    SetResourceFile("/nonexistent/morvex.uir");
    EXPECT_EQ(LoadPanel(0, kResourceFile, PANEL), TK_ERR_RESOURCE);
    EXPECT_NE(toolkit_testing::ResourceError().find("/nonexistent/morvex.uir"), std::string::npos);
}

TEST_F(ResourceTest, EveryLoadIsAFreshIndependentPanel) {
    const int a = load(RESULTS);
    const int b = load(RESULTS);
    EXPECT_NE(a, b);
    InsertTableRows(a, 2, 1, 3, VAL_USE_MASTER_CELL_TYPE);
    SetCtrlVal(a, ids::RESULTS::TOTAL, 3);
    int rows = -1, total = -1;
    GetNumTableRows(b, 2, &rows);
    GetCtrlVal(b, ids::RESULTS::TOTAL, &total);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(toolkit_testing::LoadedPanels(RESULTS), (std::vector<int>{a, b}));
    EXPECT_EQ(DiscardPanel(a), 0);
    EXPECT_FALSE(toolkit_testing::IsPanelLoaded(a));
    EXPECT_LT(SetCtrlVal(a, ids::RESULTS::TOTAL, 1), 0) << "a discarded handle is refused";
    EXPECT_LT(DiscardPanel(a), 0);
    EXPECT_EQ(toolkit_testing::LoadedPanels(RESULTS), (std::vector<int>{b}));
}

}  // namespace
