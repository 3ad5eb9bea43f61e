// Table controls: rows at the top, deletes, sorting, column attributes, the active
// cell, the geometry the column-label hit test relies on, the user's edits and clicks,
// and copying rows.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <span>
#include <string_view>

#include "tests/toolkit_fixture.h"

namespace {

constexpr int kTable = ids::RESULTS::TABLE;

class TableTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        panel = load(RESULTS);
    }
    // Rows whose first cell is each value, in this order, written the way a search writes
    // (every row inserted at the top).
    void fillNewestFirst(const std::vector<double>& firstColumn) {
        for (auto v = firstColumn.rbegin(); v != firstColumn.rend(); ++v) {
            InsertTableRows(panel, kTable, 1, 1, VAL_USE_MASTER_CELL_TYPE);
            SetTableCellVal(panel, kTable, MakePoint(1, 1), *v);
        }
    }
    std::vector<double> column(int c) {
        int rows = 0;
        GetNumTableRows(panel, kTable, &rows);
        std::vector<double> out;
        for (int r = 1; r <= rows; ++r) {
            double v = 0;
            GetTableCellVal(panel, kTable, MakePoint(c, r), &v);
            out.push_back(v);
        }
        return out;
    }
    QTableView* view() { return static_cast<QTableView*>(toolkit_testing::CtrlWidget(panel, kTable)); }

    int panel = 0;
};

TEST_F(TableTest, RowsInsertedAtTheTopComeFirst) {
    for (double v : {1.0, 2.0, 3.0}) {
        ASSERT_EQ(InsertTableRows(panel, kTable, 1, 1, VAL_USE_MASTER_CELL_TYPE), 0);
        SetTableCellVal(panel, kTable, MakePoint(1, 1), v);
    }
    EXPECT_EQ(column(1), (std::vector<double>{3, 2, 1}));
    EXPECT_EQ(column(2), (std::vector<double>{0, 0, 0})) << "new cells start at 0";
    InsertTableRows(panel, kTable, -1, 1, VAL_USE_MASTER_CELL_TYPE);
    SetTableCellVal(panel, kTable, MakePoint(1, 4), 9.0);
    InsertTableRows(panel, kTable, 2, 2, VAL_USE_MASTER_CELL_TYPE);
    EXPECT_EQ(column(1), (std::vector<double>{3, 0, 0, 2, 1, 9}));
    InsertTableRows(panel, kTable, 7, 1, VAL_USE_MASTER_CELL_TYPE);  // just after the last row
    EXPECT_EQ(column(1).size(), 7u);
    EXPECT_EQ(InsertTableRows(panel, kTable, 0, 1, VAL_USE_MASTER_CELL_TYPE), TK_ERR_BAD_CELL);
    EXPECT_EQ(InsertTableRows(panel, kTable, 9, 1, VAL_USE_MASTER_CELL_TYPE), TK_ERR_BAD_CELL);
    EXPECT_EQ(InsertTableRows(panel, ids::RESULTS::TOTAL, 1, 1, VAL_USE_MASTER_CELL_TYPE), TK_ERR_BAD_CONTROL);
}

TEST_F(TableTest, DeletingRows) {
    struct Case {
        int index, count;
        int result;
        std::vector<double> left;
    };
    const Case cases[] = {
        {1, -1, 0, {}},           {1, 1, 0, {2, 3, 4, 5}}, {2, 2, 0, {1, 4, 5}}, {3, -1, 0, {1, 2}},
        {5, 1, 0, {1, 2, 3, 4}},  {4, 3, TK_ERR_BAD_CELL, {1, 2, 3, 4, 5}},
        {0, 1, TK_ERR_BAD_CELL, {1, 2, 3, 4, 5}}, {6, -1, TK_ERR_BAD_CELL, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index) + " count " + std::to_string(c.count));
        DeleteTableRows(panel, kTable, 1, -1);
        fillNewestFirst({1, 2, 3, 4, 5});
        EXPECT_EQ(DeleteTableRows(panel, kTable, c.index, c.count), c.result);
        EXPECT_EQ(column(1), c.left);
    }
    DeleteTableRows(panel, kTable, 1, -1);
    EXPECT_EQ(DeleteTableRows(panel, kTable, 1, -1), 0) << "emptying an empty table";
}

TEST_F(TableTest, SortingIsNumericStableAndEitherWay) {
    // Column 1 is the key, column 2 tells the rows apart.
    const std::vector<double> keys = {10, 9, 100, 9.5, 9, -1};
    struct Case {
        const char* what;
        Rect range;
        int key;
        int descending;
        std::vector<double> tags;  // column 2 afterwards
        std::vector<double> untouched;  // column 3 afterwards
    };
    const Case cases[] = {
        {"ascending", VAL_TABLE_ENTIRE_RANGE, 1, 0, {6, 2, 5, 4, 1, 3}, {6, 2, 5, 4, 1, 3}},
        {"descending keeps equal keys in order", VAL_TABLE_ENTIRE_RANGE, 1, 1, {3, 1, 4, 2, 5, 6}, {3, 1, 4, 2, 5, 6}},
        {"rows 2 to 4 only", MakeRect(2, 1, 3, -1), 1, 0, {1, 2, 4, 3, 5, 6}, {1, 2, 4, 3, 5, 6}},
        {"columns 1 and 2 only", MakeRect(1, 1, -1, 2), 1, 0, {6, 2, 5, 4, 1, 3}, {1, 2, 3, 4, 5, 6}},
        {"by a column outside the moved ones", MakeRect(1, 2, -1, 1), 1, 0, {6, 2, 5, 4, 1, 3}, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteTableRows(panel, kTable, 1, -1);
        fillNewestFirst(keys);
        for (int r = 1; r <= 6; ++r) {
            SetTableCellVal(panel, kTable, MakePoint(2, r), double(r));
            SetTableCellVal(panel, kTable, MakePoint(3, r), double(r));
        }
        ASSERT_EQ(SortTableCells(panel, kTable, c.range, VAL_ROW_MAJOR, c.key, c.descending), 0);
        EXPECT_EQ(column(2), c.tags);
        EXPECT_EQ(column(3), c.untouched);
    }
    EXPECT_EQ(SortTableCells(panel, kTable, VAL_TABLE_ENTIRE_RANGE, VAL_ROW_MAJOR, 9, 0), TK_ERR_BAD_CELL);
}

TEST_F(TableTest, TextColumnsSortByTheirText) {
    const int main = load(PANEL);
    const char* names[] = {"Oxygen", "Carbon", "Nitrogen", "Carbon"};
    InsertTableRows(main, ids::PANEL::TABLE, -1, 4, VAL_USE_MASTER_CELL_TYPE);
    for (int r = 1; r <= 4; ++r) {
        SetTableCellVal(main, ids::PANEL::TABLE, MakePoint(1, r), names[r - 1]);
        SetTableCellVal(main, ids::PANEL::TABLE, MakePoint(2, r), r);
    }
    SortTableCells(main, ids::PANEL::TABLE, VAL_TABLE_ENTIRE_RANGE, VAL_ROW_MAJOR, 1, 0);
    std::vector<std::string> order;
    std::vector<int> tags;
    for (int r = 1; r <= 4; ++r) {
        std::string name;
        int tag = 0;
        GetTableCellVal(main, ids::PANEL::TABLE, MakePoint(1, r), &name);
        GetTableCellVal(main, ids::PANEL::TABLE, MakePoint(2, r), &tag);
        order.push_back(name);
        tags.push_back(tag);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Carbon", "Carbon", "Nitrogen", "Oxygen"}));
    EXPECT_EQ(tags, (std::vector<int>{2, 4, 3, 1}));
}

TEST_F(TableTest, CellsKeepTheirColumnsTypes) {
    const int main = load(PANEL);
    const int t = ids::PANEL::TABLE;
    InsertTableRows(main, t, -1, 1, VAL_USE_MASTER_CELL_TYPE);
    SetTableCellVal(main, t, MakePoint(1, 1), 12.5);     // a number into the text column Name
    SetTableCellVal(main, t, MakePoint(2, 1), 2.6);      // into the integer column Valence
    SetTableCellVal(main, t, MakePoint(3, 1), "15.9949146abc");  // text into Exact Mass
    std::string name, valenceText, massText;
    int valence = 0;
    double mass = 0;
    GetTableCellVal(main, t, MakePoint(1, 1), &name);
    GetTableCellVal(main, t, MakePoint(2, 1), &valence);
    GetTableCellVal(main, t, MakePoint(2, 1), &valenceText);
    GetTableCellVal(main, t, MakePoint(3, 1), &mass);
    GetTableCellVal(main, t, MakePoint(3, 1), &massText);
    EXPECT_EQ(name, "12.5");
    EXPECT_EQ(valence, 3);
    EXPECT_EQ(valenceText, "3");
    EXPECT_DOUBLE_EQ(mass, 15.9949146) << "kept in full";
    EXPECT_EQ(massText, "15.99491") << "shown with the column's decimals";
    EXPECT_EQ(SetTableCellVal(main, t, MakePoint(7, 1), 1.0), TK_ERR_BAD_CELL);
    EXPECT_EQ(GetTableCellVal(main, t, MakePoint(1, 2), &mass), TK_ERR_BAD_CELL);
    EXPECT_EQ(GetTableCellVal(main, t, MakePoint(0, 1), &mass), TK_ERR_BAD_CELL);
}

TEST_F(TableTest, ARowOfNumbersWrittenInOneCallIsEachCellWrittenAlone) {
    // Measured Mass (6 decimals), an integer column, a text column: each cell takes the
    // number as SetTableCellVal would, and a call reaching past the table writes nothing.
    InsertTableColumns(panel, kTable, 2, 1, VAL_CELL_NUMERIC);
    SetTableColumnAttribute(panel, kTable, 2, ATTR_DATA_TYPE, VAL_INTEGER);
    InsertTableColumns(panel, kTable, 3, 1, VAL_CELL_STRING);
    InsertTableRows(panel, kTable, -1, 2, VAL_USE_MASTER_CELL_TYPE);
    const double row[] = {195.087653, 2.5, 12.25};
    ASSERT_EQ(SetTableCellVals(panel, kTable, MakePoint(1, 2), row, 3), 0);
    struct Case {
        int column;
        const char* shown;
    };
    for (const Case& c : {Case{1, "195.087653"}, Case{2, "3"}, Case{3, "12.25"}}) {
        std::string shown;
        GetTableCellVal(panel, kTable, MakePoint(c.column, 2), &shown);
        EXPECT_EQ(shown, c.shown) << "column " << c.column;
    }
    int columns = 0;
    GetNumTableColumns(panel, kTable, &columns);
    const double many[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(SetTableCellVals(panel, kTable, MakePoint(columns - 1, 1), many, 3), TK_ERR_BAD_CELL);
    EXPECT_EQ(SetTableCellVals(panel, kTable, MakePoint(1, 3), many, 1), TK_ERR_BAD_CELL);
    EXPECT_EQ(SetTableCellVals(panel, kTable, MakePoint(1, 1), many, -1), TK_ERR_BAD_CELL);
    EXPECT_EQ(SetTableCellVals(panel, ids::RESULTS::TOTAL, MakePoint(1, 1), many, 1), TK_ERR_BAD_CONTROL);
    EXPECT_EQ(SetTableCellVals(panel, kTable, MakePoint(1, 1), many, 0), 0);
    for (int c = 1; c <= columns; ++c) {
        double value = -1;
        GetTableCellVal(panel, kTable, MakePoint(c, 1), &value);
        EXPECT_EQ(value, 0.0) << "row 1 column " << c << " left as it was";
    }
}

// A block of rows is each of its rows put in at the top and its cells written,
// one row after another: compared cell for cell, bit for bit, with a twin table
// written that way, on columns of every kind (numbers into text columns and
// text into number columns too), over tables that already hold rows.
TEST_F(TableTest, ARowBlockIsEachRowPutInAtTheTopAndWrittenInTurn) {
    const int twin = load(RESULTS);
    for (int p : {panel, twin}) {
        InsertTableColumns(p, kTable, -1, 1, VAL_CELL_NUMERIC);
        SetTableColumnAttribute(p, kTable, 5, ATTR_DATA_TYPE, VAL_INTEGER);
        InsertTableColumns(p, kTable, -1, 1, VAL_CELL_STRING);
        InsertTableColumns(p, kTable, -1, 1, VAL_CELL_NUMERIC);
    }
    constexpr int kColumns = 7;  // 4 reals, an integer column, a text column, a real
    std::mt19937 random(20261231);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto number = [&] {
        const double some[] = {0.0, -0.0, 2.5, 3.0, 63.0, 64.0, 1e-300, -1.5, 40000.0, 500.2, NAN, INFINITY};
        return pick(3) == 0 ? some[pick(12)] : pick(2) == 0 ? double(pick(41)) : pick(2000) * 0.25 - 100;
    };
    auto text = [&] {
        const char* some[] = {"", "C8H11N4O2", "12.5abc", "-3", "C7[13C]H11N4O2", "\xC3\xA9"};
        return std::string(some[pick(6)]);
    };
    for (int step = 0; step < 300; ++step) {
        TableRowBlock block;
        block.count = pick(6);
        block.firstNumberColumn = 1 + pick(kColumns);
        block.numberCount = pick(kColumns - block.firstNumberColumn + 2);
        block.textColumn = pick(kColumns + 1);  // 0: none
        std::vector<double> numbers;
        std::string texts;
        std::vector<std::size_t> ends;
        for (int r = 0; r < block.count; ++r) {
            for (int i = 0; i < block.numberCount; ++i) numbers.push_back(number());
            texts += text();
            ends.push_back(texts.size());
        }
        block.numbers = numbers.data();
        block.text = texts.data();
        block.textEnds = ends.data();
        SCOPED_TRACE("step " + std::to_string(step) + ": " + std::to_string(block.count) + " rows, numbers from " +
                     std::to_string(block.firstNumberColumn) + " for " + std::to_string(block.numberCount) +
                     ", text column " + std::to_string(block.textColumn));
        ASSERT_EQ(InsertTableRowBlock(panel, kTable, block), 0);
        for (int r = 0; r < block.count; ++r) {
            InsertTableRows(twin, kTable, 1, 1, VAL_USE_MASTER_CELL_TYPE);
            for (int i = 0; i < block.numberCount; ++i)
                SetTableCellVal(twin, kTable, MakePoint(block.firstNumberColumn + i, 1),
                                numbers[static_cast<std::size_t>(r * block.numberCount + i)]);
            if (block.textColumn != 0) {
                const std::size_t start = r == 0 ? 0 : ends[static_cast<std::size_t>(r - 1)];
                SetTableCellVal(twin, kTable, MakePoint(block.textColumn, 1),
                                texts.substr(start, ends[static_cast<std::size_t>(r)] - start));
            }
        }
        if (step % 20 != 19) continue;
        int rows = 0, twinRows = 0;
        GetNumTableRows(panel, kTable, &rows);
        GetNumTableRows(twin, kTable, &twinRows);
        ASSERT_EQ(rows, twinRows);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= kColumns; ++c) {
                double got = 0, want = 0;
                std::string gotText, wantText;
                GetTableCellVal(panel, kTable, MakePoint(c, r), &got);
                GetTableCellVal(twin, kTable, MakePoint(c, r), &want);
                GetTableCellVal(panel, kTable, MakePoint(c, r), &gotText);
                GetTableCellVal(twin, kTable, MakePoint(c, r), &wantText);
                ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
                    << "row " << r << " column " << c;
                ASSERT_EQ(gotText, wantText) << "row " << r << " column " << c;
            }
    }
}

// A block reaching past the table's columns, or of a negative size, is refused
// and leaves the table as it was; an empty block or an empty text is fine.
TEST_F(TableTest, ARowBlockOutsideTheTableIsRefusedWhole) {
    InsertTableRows(panel, kTable, 1, 2, VAL_USE_MASTER_CELL_TYPE);
    const double numbers[] = {1, 2, 3, 4, 5, 6};
    const char text[] = "C";
    const std::size_t ends[] = {1, 1};
    struct Case {
        const char* what;
        TableRowBlock block;
        int result;
    } const cases[] = {
        {"numbers past the last column", {2, 3, 3, numbers, 0, nullptr, nullptr}, TK_ERR_BAD_CELL},
        {"numbers before the first column", {2, 0, 2, numbers, 0, nullptr, nullptr}, TK_ERR_BAD_CELL},
        {"a text column past the last", {2, 1, 0, nullptr, 5, text, ends}, TK_ERR_BAD_CELL},
        {"a negative text column", {2, 1, 0, nullptr, -1, text, ends}, TK_ERR_BAD_CELL},
        {"a negative row count", {-1, 1, 1, numbers, 0, nullptr, nullptr}, TK_ERR_BAD_CELL},
        {"a negative number count", {2, 1, -1, numbers, 0, nullptr, nullptr}, TK_ERR_BAD_CELL},
        {"no rows", {0, 1, 4, numbers, 0, nullptr, nullptr}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(InsertTableRowBlock(panel, kTable, c.block), c.result);
        EXPECT_EQ(column(1), (std::vector<double>{0, 0}));
    }
    EXPECT_EQ(InsertTableRowBlock(panel, ids::RESULTS::TOTAL, TableRowBlock{}), TK_ERR_BAD_CONTROL);
    EXPECT_EQ(InsertTableRowBlock(panel, kTable, {2, 4, 1, numbers, 0, text, ends}), 0);
    EXPECT_EQ(column(4), (std::vector<double>{2, 1, 0, 0}));
}

TEST_F(TableTest, ColumnsAreInsertedWithTheirTypesAndAttributesSet) {
    // As the isotope view does: a leading default column, then element columns at the end.
    ASSERT_EQ(InsertTableColumns(panel, kTable, 1, 1, VAL_USE_MASTER_CELL_TYPE), 0);
    ASSERT_EQ(InsertTableColumns(panel, kTable, -1, 2, VAL_CELL_NUMERIC), 0);
    int columns = 0;
    GetNumTableColumns(panel, kTable, &columns);
    EXPECT_EQ(columns, 7);
    std::string title;
    GetTableColumnAttribute(panel, kTable, 2, ATTR_COLUMN_LABEL_TEXT, &title);
    EXPECT_EQ(title, "Measured Mass");
    int use = 1;
    GetTableColumnAttribute(panel, kTable, 1, ATTR_USE_LABEL_TEXT, &use);
    EXPECT_EQ(use, 0);
    struct Case {
        int attribute, value;
    };
    const Case cases[] = {{ATTR_COLUMN_WIDTH, 65},        {ATTR_USE_LABEL_TEXT, 1},
                          {ATTR_COLUMN_LABEL_BOLD, 1},    {ATTR_CELL_TYPE, VAL_CELL_NUMERIC},
                          {ATTR_DATA_TYPE, VAL_INTEGER},  {ATTR_COLUMN_WIDTH, 15},
                          {ATTR_COLUMN_WIDTH, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        ASSERT_EQ(SetTableColumnAttribute(panel, kTable, 6, c.attribute, c.value), 0);
        int v = -1;
        GetTableColumnAttribute(panel, kTable, 6, c.attribute, &v);
        EXPECT_EQ(v, c.value);
    }
    SetTableColumnAttribute(panel, kTable, 6, ATTR_COLUMN_LABEL_TEXT, std::string("Carbon"));
    GetTableColumnAttribute(panel, kTable, 6, ATTR_COLUMN_LABEL_TEXT, &title);
    EXPECT_EQ(title, "Carbon");
    const QAbstractItemModel* model = view()->model();
    EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString(), "Carbon");
    EXPECT_TRUE(model->headerData(5, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "") << "label not shown";
    SetTableColumnAttribute(panel, kTable, 6, ATTR_USE_LABEL_TEXT, 0);
    EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString(), "");
    EXPECT_EQ(view()->horizontalHeader()->sectionSize(5), 0);
    EXPECT_EQ(SetTableColumnAttribute(panel, kTable, 8, ATTR_COLUMN_WIDTH, 10), TK_ERR_BAD_CELL);
    EXPECT_EQ(SetTableColumnAttribute(panel, kTable, 6, ATTR_DATA_TYPE, 9), TK_ERR_BAD_ATTRIBUTE);
    // Deleting columns from the end.
    EXPECT_EQ(DeleteTableColumns(panel, kTable, 6, -1), 0);
    GetNumTableColumns(panel, kTable, &columns);
    EXPECT_EQ(columns, 5);
}

TEST_F(TableTest, NumbersShowTheColumnsDecimalsAndIntegersNone) {
    fillNewestFirst({1.23456789});
    struct Case {
        int attribute, value;
        const char* shown;
    };
    const Case cases[] = {{ATTR_COLUMN_PRECISION, 2, "1.23"},
                          {ATTR_COLUMN_PRECISION, 4, "1.2346"},
                          {ATTR_DATA_TYPE, VAL_INTEGER, "1"},
                          {ATTR_DATA_TYPE, VAL_DOUBLE, "1.2346"},
                          {ATTR_CELL_TYPE, VAL_CELL_STRING, "1.2346"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        SetTableColumnAttribute(panel, kTable, 1, c.attribute, c.value);
        std::string shown;
        GetTableCellVal(panel, kTable, MakePoint(1, 1), &shown);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(view()->model()->index(0, 0).data().toString().toStdString(), c.shown);
    }
}

TEST_F(TableTest, ActiveCellIsNegativeWithoutRowsAndTheFirstCellUntilOneIsPicked) {
    Point cell{5, 5};
    EXPECT_EQ(GetActiveTableCell(panel, kTable, &cell), TK_ERR_NO_ACTIVE_CELL);
    EXPECT_EQ(cell.x, 0);
    fillNewestFirst({1, 2, 3});
    // Rows but no cell picked yet: the first cell is the active one.
    ASSERT_EQ(GetActiveTableCell(panel, kTable, &cell), 0);
    EXPECT_EQ(cell.x, 1);
    EXPECT_EQ(cell.y, 1);
    ASSERT_EQ(SetActiveTableCell(panel, kTable, MakePoint(2, 3)), 0);
    ASSERT_EQ(GetActiveTableCell(panel, kTable, &cell), 0);
    EXPECT_EQ(cell.x, 2);
    EXPECT_EQ(cell.y, 3);
    EXPECT_EQ(SetActiveTableCell(panel, kTable, MakePoint(2, 4)), TK_ERR_BAD_CELL);
    // The user's click makes a cell the active one.
    DisplayPanel(panel);
    const QRect cellRect = view()->visualRect(view()->model()->index(1, 3));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellRect.center());
    GetActiveTableCell(panel, kTable, &cell);
    EXPECT_EQ(cell.x, 4);
    EXPECT_EQ(cell.y, 2);
    DeleteTableRows(panel, kTable, 1, -1);
    EXPECT_LT(GetActiveTableCell(panel, kTable, &cell), 0);
}

// The column-label strip as the results panel computes it from the toolkit's answers.
Rect labelStrip(int panel, int control) {
    Rect cells{};
    EXPECT_EQ(GetTableCellRangeRect(panel, control, VAL_TABLE_ENTIRE_RANGE, &cells), 0);
    int top = 0, offset = 0, labels = 0;
    GetCtrlAttribute(panel, control, ATTR_CTRL_TOP, &top);
    GetCtrlAttribute(panel, control, ATTR_GRID_TOP_OFFSET, &offset);
    GetCtrlAttribute(panel, control, ATTR_COLUMN_LABELS_HEIGHT, &labels);
    EXPECT_GT(labels, 0);
    return MakeRect(top + offset - labels, cells.left, labels, cells.width);
}

// The column (from 1) whose label holds x, walking the displayed widths; 0 for none.
int columnAt(int panel, int control, const Rect& strip, int x) {
    int columns = 0;
    GetNumTableColumns(panel, control, &columns);
    int left = strip.left;
    for (int c = 1; c <= columns; ++c) {
        int w = 0;
        GetTableColumnAttribute(panel, control, c, ATTR_COLUMN_WIDTH, &w);
        if (left <= x && x <= left + w) return c;
        left += w;
    }
    return 0;
}

TEST_F(TableTest, AClickOnAColumnLabelFallsInTheLabelStripOverThatColumn) {
    Rect cells{};
    EXPECT_LT(GetTableCellRangeRect(panel, kTable, VAL_TABLE_ENTIRE_RANGE, &cells), 0) << "no rows, no cell area";
    fillNewestFirst({3, 1, 2});
    DisplayPanel(panel);
    const Rect strip = labelStrip(panel, kTable);
    int widths = 0;
    for (int c = 1; c <= 4; ++c) {
        int w = 0;
        GetTableColumnAttribute(panel, kTable, c, ATTR_COLUMN_WIDTH, &w);
        widths += w;
    }
    EXPECT_EQ(strip.width, widths) << "the cell area spans the columns";
    GetTableCellRangeRect(panel, kTable, VAL_TABLE_ENTIRE_RANGE, &cells);
    int rowHeight = view()->rowHeight(0);
    EXPECT_EQ(cells.top, strip.top + strip.height) << "the first row starts under the labels";
    EXPECT_EQ(cells.height, 3 * rowHeight);
    QHeaderView* header = view()->horizontalHeader();
    for (int c = 1; c <= 4; ++c) {
        SCOPED_TRACE("column " + std::to_string(c));
        RecordedEvents().clear();
        const QPoint at(header->sectionViewportPosition(c - 1) + header->sectionSize(c - 1) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        const std::vector<RecordedEvent> events = controlEvents();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].event, EVENT_LEFT_CLICK);
        const int y = events[0].data1, x = events[0].data2;
        EXPECT_TRUE(RectContainsPoint(strip, MakePoint(x, y)));
        EXPECT_EQ(columnAt(panel, kTable, strip, x), c);
    }
    EXPECT_EQ(column(1), (std::vector<double>{3, 1, 2})) << "a label click alone does not sort";
    // A click on a cell reports a point below the strip.
    RecordedEvents().clear();
    const QRect cell = view()->visualRect(view()->model()->index(0, 1));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(controlEvents().size(), 1u);
    EXPECT_FALSE(RectContainsPoint(strip, MakePoint(controlEvents()[0].data2, controlEvents()[0].data1)));
    EXPECT_TRUE(RectContainsPoint(cells, MakePoint(controlEvents()[0].data2, controlEvents()[0].data1)));
}

// Types into a cell through its editor as the user does; false when no editor opens.
bool typeIntoCell(QTableView* table, int row, int column, const char* text) {
    const QModelIndex index = table->model()->index(row - 1, column - 1);
    table->setCurrentIndex(index);
    table->edit(index);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : table->viewport()->findChildren<QLineEdit*>())
        if (!e->isHidden()) editor = e;
    if (!editor) return false;
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

TEST_F(TableTest, TheUsersCellEditRaisesValueChangedOnThatCell) {
    const int main = load(PANEL);
    const int t = ids::PANEL::TABLE;
    InsertTableRows(main, t, -1, 2, VAL_USE_MASTER_CELL_TYPE);
    DisplayPanel(main);
    auto* table = static_cast<QTableView*>(toolkit_testing::CtrlWidget(main, t));
    auto typeInto = [table](int row, int column, const char* text) { return typeIntoCell(table, row, column, text); };
    ASSERT_TRUE(typeInto(2, 5, "25"));
    const std::vector<RecordedEvent> expected = {{RecordedEvent::Control, main, t, EVENT_VAL_CHANGED, 2, 5}};
    EXPECT_EQ(controlEvents(), expected);
    int max = 0;
    GetTableCellVal(main, t, MakePoint(5, 2), &max);
    EXPECT_EQ(max, 25);
    Point active{};
    GetActiveTableCell(main, t, &active);
    EXPECT_EQ(active.x, 5);
    EXPECT_EQ(active.y, 2);
    // A number column takes no letters.
    ASSERT_TRUE(typeInto(1, 3, "x1.5y"));
    double mass = 0;
    GetTableCellVal(main, t, MakePoint(3, 1), &mass);
    EXPECT_EQ(mass, 1.5);
    // The stand-in does the same.
    RecordedEvents().clear();
    toolkit_testing::UserEditTableCell(main, t, MakePoint(1, 1), std::string("Carbon"));
    const std::vector<RecordedEvent> edited = {{RecordedEvent::Control, main, t, EVENT_VAL_CHANGED, 1, 1}};
    EXPECT_EQ(controlEvents(), edited);
    // A display-only table cannot be edited.
    SetCtrlAttribute(main, t, ATTR_CTRL_MODE, VAL_INDICATOR);
    RecordedEvents().clear();
    EXPECT_FALSE(typeInto(2, 4, "7"));
    toolkit_testing::UserEditTableCell(main, t, MakePoint(4, 2), 7);
    EXPECT_TRUE(controlEvents().empty());
}

TEST_F(TableTest, ACommaInANumberCellIsTheDecimalPoint) {
    const int main = load(PANEL);
    const int t = ids::PANEL::TABLE;
    InsertTableRows(main, t, -1, 1, VAL_USE_MASTER_CELL_TYPE);
    DisplayPanel(main);
    auto* table = static_cast<QTableView*>(toolkit_testing::CtrlWidget(main, t));
    ASSERT_TRUE(typeIntoCell(table, 1, 3, "12,0107"));
    double mass = 0;
    GetTableCellVal(main, t, MakePoint(3, 1), &mass);
    EXPECT_EQ(mass, 12.0107);
    ASSERT_TRUE(typeIntoCell(table, 1, 3, "1,000.5"));
    GetTableCellVal(main, t, MakePoint(3, 1), &mass);
    EXPECT_EQ(mass, 1.0005) << "the first comma is the point; a second point is refused";
    ASSERT_TRUE(typeIntoCell(table, 1, 2, "4,0"));
    int valence = 0;
    GetTableCellVal(main, t, MakePoint(2, 1), &valence);
    EXPECT_EQ(valence, 40) << "an integer cell refuses the comma as it refuses a point";
    ASSERT_TRUE(typeIntoCell(table, 1, 1, "Na,K"));
    std::string name;
    GetTableCellVal(main, t, MakePoint(1, 1), &name);
    EXPECT_EQ(name, "Na,K") << "text cells keep their commas";
}

TEST_F(TableTest, ResultTablesAreReadOnlyWhileSelectionCopyAndClicksStillWork) {
    for (int id : {RESULTS, DRESULTS}) {
        SCOPED_TRACE(id);
        const int p = load(id);
        const int t = id == RESULTS ? kTable : ids::DRESULTS::TABLE;
        InsertTableRows(p, t, -1, 2, VAL_USE_MASTER_CELL_TYPE);
        SetTableCellVal(p, t, MakePoint(2, 1), 1.25);
        DisplayPanel(p);
        auto* table = static_cast<QTableView*>(toolkit_testing::CtrlWidget(p, t));
        RecordedEvents().clear();
        // A double-click on a cell opens no editor, and typing changes nothing.
        const QModelIndex cell = table->model()->index(0, 1);
        const QPoint at = table->visualRect(cell).center();
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        EXPECT_FALSE(typeIntoCell(table, 1, 2, "999"));
        QTest::keyClicks(table, "999");
        QTest::keyClick(table, Qt::Key_Return);
        double value = 0;
        GetTableCellVal(p, t, MakePoint(2, 1), &value);
        EXPECT_EQ(value, 1.25);
        EXPECT_EQ(toolkit_testing::UserEditTableCell(p, t, MakePoint(2, 1), 999.0), 0);
        GetTableCellVal(p, t, MakePoint(2, 1), &value);
        EXPECT_EQ(value, 1.25);
        for (const RecordedEvent& e : RecordedEvents()) EXPECT_NE(e.event, EVENT_VAL_CHANGED);
        // Selecting and copying still work.
        table->selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect);
        QApplication::clipboard()->clear();
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        EXPECT_NE(QApplication::clipboard()->text().toStdString().find("1.25"), std::string::npos);
        // The program still writes its cells.
        SetTableCellVal(p, t, MakePoint(2, 1), 2.5);
        GetTableCellVal(p, t, MakePoint(2, 1), &value);
        EXPECT_EQ(value, 2.5);
    }
    // The results table still hears left clicks (its labels sort).
    RecordedEvents().clear();
    const int results = load(RESULTS);
    InsertTableRows(results, kTable, -1, 1, VAL_USE_MASTER_CELL_TYPE);
    DisplayPanel(results);
    auto* table = static_cast<QTableView*>(toolkit_testing::CtrlWidget(results, kTable));
    QTest::mouseClick(table->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    ASSERT_EQ(controlEvents().size(), 1u);
    EXPECT_EQ(controlEvents()[0].event, EVENT_LEFT_CLICK);
}

TEST_F(TableTest, CtrlCCopiesTheSelectedRowsUnderTheColumnTitles) {
    fillNewestFirst({101.5, 102.25, 103.125});
    SetTableCellVal(panel, kTable, MakePoint(3, 1), 4.0);
    DisplayPanel(panel);
    QTableView* table = view();
    auto* selection = table->selectionModel();
    selection->select(table->model()->index(0, 1), QItemSelectionModel::Select);
    selection->select(table->model()->index(2, 3), QItemSelectionModel::Select);
    QApplication::clipboard()->clear();
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "Measured Mass\tError (ppm)\tDBE\tFormula Mass\n"
              "101.500000\t0.00000\t4.00\t0.000000\n"
              "103.125000\t0.00000\t0.00\t0.000000\n");
}

TEST_F(TableTest, AMillionRowsAtTheTopStayInOrder) {
    // The search's workload: every hit becomes the new first row.
    constexpr int kRows = 1000000;
    for (int i = 0; i < kRows; ++i) {
        InsertTableRows(panel, kTable, 1, 1, VAL_USE_MASTER_CELL_TYPE);
        SetTableCellVal(panel, kTable, MakePoint(1, 1), double(i));
    }
    int rows = 0;
    GetNumTableRows(panel, kTable, &rows);
    ASSERT_EQ(rows, kRows);
    double first = 0, last = 0;
    GetTableCellVal(panel, kTable, MakePoint(1, 1), &first);
    GetTableCellVal(panel, kTable, MakePoint(1, kRows), &last);
    EXPECT_EQ(first, kRows - 1);
    EXPECT_EQ(last, 0);
    SortTableCells(panel, kTable, VAL_TABLE_ENTIRE_RANGE, VAL_ROW_MAJOR, 1, 0);
    GetTableCellVal(panel, kTable, MakePoint(1, 1), &first);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(DeleteTableRows(panel, kTable, 1, -1), 0);
    GetNumTableRows(panel, kTable, &rows);
    EXPECT_EQ(rows, 0);
}

// A table big enough that its order is worked out on another thread: the rows
// read in the new order, and cells written, rows deleted and rows put in after
// the sort land where the rows are shown.
TEST_F(TableTest, ABigTableSortedAsideReadsAndWritesInItsNewOrder) {
    constexpr int kRows = 70000;
    std::vector<double> keys;
    for (int i = 0; i < kRows; ++i) keys.push_back(double((i * 7919) % 13) - 6);
    fillNewestFirst(keys);
    for (int r = 1; r <= kRows; ++r) SetTableCellVal(panel, kTable, MakePoint(2, r), double(r));
    std::vector<int> want(kRows);
    for (int i = 0; i < kRows; ++i) want[static_cast<std::size_t>(i)] = i + 1;
    std::stable_sort(want.begin(), want.end(), [&](int a, int b) {
        return std::fabs(keys[static_cast<std::size_t>(a - 1)]) > std::fabs(keys[static_cast<std::size_t>(b - 1)]);
    });
    ASSERT_EQ(SortTableCellsBySize(panel, kTable, VAL_TABLE_ENTIRE_RANGE, 1, 1), 0);
    std::vector<double> tags = column(2);
    for (int r = 0; r < kRows; ++r) ASSERT_EQ(tags[static_cast<std::size_t>(r)], want[static_cast<std::size_t>(r)]) << "row " << r + 1;

    SetTableCellVal(panel, kTable, MakePoint(2, 3), -1.0);
    DeleteTableRows(panel, kTable, 2, 1);
    InsertTableRows(panel, kTable, 1, 1, VAL_USE_MASTER_CELL_TYPE);
    SetTableCellVal(panel, kTable, MakePoint(2, 1), -2.0);
    tags = column(2);
    ASSERT_EQ(tags.size(), std::size_t{kRows});
    EXPECT_EQ(tags[0], -2.0);
    EXPECT_EQ(tags[1], want[0]);
    EXPECT_EQ(tags[2], -1.0);
    EXPECT_EQ(tags[3], want[3]);
    EXPECT_EQ(tags[kRows - 1], want[kRows - 1]);
}

// Qt's own measure of the cells of a column, which the view keeps to itself.
struct QtColumnHint : QTableView {
    using QTableView::sizeHintForColumn;
};

// A column widens to its widest text as Qt's own item layout measures it, and
// never narrows.
TEST_F(TableTest, FittedColumnsShowTheirWidestTextWhole) {
    const auto qtHint = [&](int column) { return (view()->*(&QtColumnHint::sizeHintForColumn))(column - 1); };
    InsertTableColumns(panel, kTable, -1, 1, VAL_CELL_STRING);
    constexpr int kText = 5;
    SetTableColumnAttribute(panel, kTable, kText, ATTR_COLUMN_WIDTH, 20);
    for (const char* widest : {"C", "C120H240N40O40P4S4Na2Cl2", "C9H"}) {
        SCOPED_TRACE(widest);
        DeleteTableRows(panel, kTable, 1, -1);
        InsertTableRows(panel, kTable, 1, 3, VAL_USE_MASTER_CELL_TYPE);
        SetTableCellVal(panel, kTable, MakePoint(kText, 1), "C");
        SetTableCellVal(panel, kTable, MakePoint(kText, 2), widest);
        int before = 0, after = 0;
        GetTableColumnAttribute(panel, kTable, kText, ATTR_COLUMN_WIDTH, &before);
        ASSERT_EQ(FitTableColumnWidths(panel, kTable), 0);
        GetTableColumnAttribute(panel, kTable, kText, ATTR_COLUMN_WIDTH, &after);
        EXPECT_GE(after, before);
        EXPECT_GE(after, qtHint(kText));
        EXPECT_LE(after, std::max(before, qtHint(kText) + 2));
    }
}

// The order a caller makes of a column's texts is taken when it names every row
// once, and refused whole otherwise.
TEST_F(TableTest, AnOrderMadeOfTheTextsIsTakenWholeOrNotAtAll) {
    InsertTableColumns(panel, kTable, -1, 1, VAL_CELL_STRING);
    constexpr int kText = 5;
    for (int rows : {3, 70000}) {
        DeleteTableRows(panel, kTable, 1, -1);
        InsertTableRows(panel, kTable, 1, rows, VAL_USE_MASTER_CELL_TYPE);
        for (int r = 1; r <= rows; ++r) {
            SetTableCellVal(panel, kTable, MakePoint(kText, r), "t" + std::to_string(r));
            SetTableCellVal(panel, kTable, MakePoint(1, r), double(r));
        }
        const auto n = static_cast<std::size_t>(rows);
        struct Case {
            const char* what;
            std::function<std::vector<std::size_t>()> order;
            bool taken;
        };
        const Case cases[] = {
            {"a row left out", [&] { return std::vector<std::size_t>(n - 1, 0); }, false},
            {"a row twice", [&] { std::vector<std::size_t> o(n, 0); return o; }, false},
            {"a row past the end", [&] { std::vector<std::size_t> o(n); for (std::size_t i = 0; i < n; ++i) o[i] = i + 1; return o; }, false},
            {"reversed", [&] { std::vector<std::size_t> o(n); for (std::size_t i = 0; i < n; ++i) o[i] = n - 1 - i; return o; }, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(rows) + " rows, " + c.what);
            const std::vector<double> before = column(1);
            std::size_t given = 0;
            std::string firstText;
            const int result = SortTableRowsByText(panel, kTable, kText, [&](std::span<const std::string_view> texts) {
                given = texts.size();
                firstText = std::string(texts[0]);
                return c.order();
            });
            EXPECT_EQ(given, n);
            EXPECT_EQ(firstText, "t" + std::to_string(static_cast<int>(before[0])));
            std::vector<double> want = before;
            if (c.taken) std::reverse(want.begin(), want.end());
            EXPECT_EQ(result, c.taken ? 0 : TK_ERR_BAD_CELL);
            EXPECT_EQ(column(1), want);
            std::string top;
            GetTableCellVal(panel, kTable, MakePoint(kText, 1), &top);
            EXPECT_EQ(top, "t" + std::to_string(static_cast<int>(want[0])));
        }
    }
}

}  // namespace

namespace {

// Ascending order of the sort keys as the table defines it: numeric, -0 equal to 0,
// NaN after every number; descending is the reverse, and equal keys keep their
// order either way.
bool keyBefore(double a, double b, bool descending) {
    const bool aNan = std::isnan(a), bNan = std::isnan(b);
    if (aNan || bNan) return descending ? (aNan && !bNan) : (!aNan && bNan);
    return descending ? a > b : a < b;
}

TEST_F(TableTest, SortMatchesAStableNumericSortOnAwkwardValues) {
    const double awkward[] = {0.0, -0.0, 1.0, -1.0, std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
                              195.087653, std::nextafter(195.087653, 1e9), std::nextafter(195.087653, 0.0), 1e308};
    std::mt19937 random(20261231);
    for (int round = 0; round < 40; ++round) {
        std::vector<double> keys;
        const int n = 1 + static_cast<int>(random() % 60);
        for (int i = 0; i < n; ++i)
            keys.push_back(random() % 3 == 0 ? std::uniform_real_distribution<double>(-5, 5)(random)
                                             : awkward[random() % std::size(awkward)]);
        for (int descending : {0, 1}) {
            SCOPED_TRACE("round " + std::to_string(round) + (descending ? " descending" : " ascending"));
            DeleteTableRows(panel, kTable, 1, -1);
            fillNewestFirst(keys);
            for (int r = 1; r <= n; ++r) SetTableCellVal(panel, kTable, MakePoint(2, r), double(r));
            std::vector<int> want(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) want[static_cast<std::size_t>(i)] = i + 1;
            std::stable_sort(want.begin(), want.end(), [&](int a, int b) {
                return keyBefore(keys[static_cast<std::size_t>(a - 1)], keys[static_cast<std::size_t>(b - 1)], descending);
            });
            ASSERT_EQ(SortTableCells(panel, kTable, VAL_TABLE_ENTIRE_RANGE, VAL_ROW_MAJOR, 1, descending), 0);
            const std::vector<double> tags = column(2);
            for (int r = 0; r < n; ++r) EXPECT_EQ(tags[static_cast<std::size_t>(r)], want[static_cast<std::size_t>(r)]) << "row " << r + 1;
        }
    }
}

// Text columns sort as a stable sort of std::string does, either way, over the
// whole table and over a range of its rows: texts that share prefixes up to and
// past the lengths the sort takes at once, end in or hold zero bytes, hold bytes
// above 0x7F, are empty or repeat; formulas as a search writes them among them.
TEST_F(TableTest, TextSortMatchesAStableSortOfTheTexts) {
    InsertTableColumns(panel, kTable, -1, 1, VAL_CELL_STRING);
    constexpr int kText = 5;
    std::mt19937 random(20261231);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    auto awkward = [&] {
        static const std::string stems[] = {"", "C", "C12H22N4O2S", "C12H22N4O2Si", "C12H22N", "C12H22N4",
                                            "C12H22N4O", std::string(15, 'A'), std::string(16, 'A'),
                                            std::string(17, 'A'), std::string(63, 'B'), std::string(64, 'B'),
                                            std::string(70, 'B'), std::string("AB\0", 3), std::string(9, '\0'),
                                            "\xC3\xA9", "H2O"};
        std::string t = stems[pick(std::size(stems))];
        for (std::size_t i = pick(4); i > 0; --i) t += "A0\0\xFFz"[pick(5)];
        return t;
    };
    auto formula = [&] {
        std::string t;
        for (const char* symbol : {"C", "H", "N", "O", "P", "S", "Na", "Cl"})
            if (const std::size_t count = pick(42); count > 0) t += symbol + (count > 1 ? std::to_string(count) : "");
        return t;
    };
    for (int round = 0; round < 12; ++round) {
        const std::size_t n = round < 10 ? 1 + pick(300) : 20000;
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < n; ++i) texts.push_back(pick(3) == 0 ? formula() : awkward());
        DeleteTableRows(panel, kTable, 1, -1);
        InsertTableRows(panel, kTable, 1, static_cast<int>(n), VAL_USE_MASTER_CELL_TYPE);
        for (std::size_t i = 0; i < n; ++i) {
            SetTableCellVal(panel, kTable, MakePoint(kText, static_cast<int>(i) + 1), texts[i]);
            SetTableCellVal(panel, kTable, MakePoint(1, static_cast<int>(i) + 1), double(i));
        }
        // Rows 1 and n stay where they are when only the rows between are sorted.
        const bool inner = round % 2 == 1 && n > 2;
        const int first = inner ? 2 : 1;
        const int count = inner ? static_cast<int>(n) - 2 : static_cast<int>(n);
        for (int descending : {0, 1, 0}) {
            SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(n) + " rows" + (inner ? " inside" : "") +
                         (descending ? " descending" : " ascending"));
            std::vector<double> tags = column(1);
            std::vector<std::size_t> want(tags.begin(), tags.end());
            std::stable_sort(want.begin() + first - 1, want.begin() + first - 1 + count, [&](std::size_t a, std::size_t b) {
                return descending ? texts[b] < texts[a] : texts[a] < texts[b];
            });
            ASSERT_EQ(SortTableCells(panel, kTable, MakeRect(first, 1, count, -1), VAL_ROW_MAJOR, kText, descending), 0);
            tags = column(1);
            for (std::size_t r = 0; r < n; ++r) {
                ASSERT_EQ(tags[r], double(want[r])) << "row " << r + 1;
                std::string shown;
                GetTableCellVal(panel, kTable, MakePoint(kText, static_cast<int>(r) + 1), &shown);
                ASSERT_EQ(shown, texts[want[r]]) << "row " << r + 1;
            }
        }
    }
}

TEST_F(TableTest, HitCountWrittenWhileHiddenReadsBackAndShows) {
    // A search writes the hit count once per hit on the hidden results panel.
    for (int i = 1; i <= 1000; ++i) SetCtrlVal(panel, ids::RESULTS::TOTAL, i);
    int asInt = 0;
    double asReal = 0;
    std::string asText;
    GetCtrlVal(panel, ids::RESULTS::TOTAL, &asInt);
    GetCtrlVal(panel, ids::RESULTS::TOTAL, &asReal);
    GetCtrlVal(panel, ids::RESULTS::TOTAL, &asText);
    EXPECT_EQ(asInt, 1000);
    EXPECT_EQ(asReal, 1000.0);
    EXPECT_EQ(asText, "1000");
    DisplayPanel(panel);
    auto* box = qobject_cast<QAbstractSpinBox*>(toolkit_testing::CtrlWidget(panel, ids::RESULTS::TOTAL));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "1000");
}

TEST_F(TableTest, RowsAddedWhileHiddenAppearInOrderWhenShown) {
    fillNewestFirst({1, 2, 3, 4, 5});
    SetActiveTableCell(panel, kTable, MakePoint(1, 2));
    fillNewestFirst({0});  // the active cell moves down with its row
    Point active{};
    ASSERT_GE(GetActiveTableCell(panel, kTable, &active), 0);
    EXPECT_EQ(active.y, 3);
    DisplayPanel(panel);
    QApplication::processEvents();
    ASSERT_EQ(view()->model()->rowCount(), 6);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(view()->model()->index(r, 0).data(Qt::EditRole).toDouble(), double(r)) << r;
}

}  // namespace

namespace {

// The cells of a results table as the program reads them back: each kind of column
// fed values that stress its storage, every row written before any is read, so that
// a column that changes how it holds its cells must keep the cells written before.
TEST_F(TableTest, EveryCellReadsBackAsWrittenWhateverTheColumnHoldsBesideIt) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr int kInteger = 5, kText = 6;
    ASSERT_EQ(InsertTableColumns(panel, kTable, -1, 1, VAL_CELL_NUMERIC), 0);
    SetTableColumnAttribute(panel, kTable, kInteger, ATTR_DATA_TYPE, VAL_INTEGER);
    ASSERT_EQ(InsertTableColumns(panel, kTable, -1, 1, VAL_CELL_STRING), 0);
    struct Case {
        int column;
        double number;             // written when text is null
        const char* text;          // written as text, or null
        std::string shown;         // read back as text
        double value;              // read back as a number
    };
    const std::string longText(100000, 'x');
    const std::string withNul("C\0H", 3);
    const Case cases[] = {
        // Counts: small, then past every narrower form, in both signs.
        {kInteger, 12, nullptr, "12", 12},
        {kInteger, -1, nullptr, "-1", -1},
        {kInteger, 127, nullptr, "127", 127},
        {kInteger, -129, nullptr, "-129", -129},
        {kInteger, 32767, nullptr, "32767", 32767},
        {kInteger, -32769, nullptr, "-32769", -32769},
        {kInteger, 2147483647, nullptr, "2147483647", 2147483647},
        {kInteger, -2147483648.0, nullptr, "-2147483648", -2147483648.0},
        {kInteger, 2147483648.0, nullptr, "2147483648", 2147483648.0},
        {kInteger, 1e15, nullptr, "1000000000000000", 1e15},
        {kInteger, 2.5, nullptr, "3", 3},  // integer cells round, halves away from 0
        {kInteger, -0.4, nullptr, "-0", -0.0},
        {kInteger, 0, "2.6", "3", 3},
        {kInteger, 0, "abc", "0", 0},
        // Reals: exact in a float and not, the extremes, -0.
        {1, 0.5, nullptr, "0.500000", 0.5},
        {1, 0.1, nullptr, "0.100000", 0.1},
        {1, -0.0, nullptr, "-0.000000", -0.0},
        {1, 195.087653, nullptr, "195.087653", 195.087653},
        {1, 3.4028234663852886e38, nullptr, "340282346638528859811704183484516925440.000000", 3.4028234663852886e38},
        {1, 1e308, nullptr, "", 1e308},
        {1, kInf, nullptr, "inf", kInf},
        {1, -kInf, nullptr, "-inf", -kInf},
        {1, std::numeric_limits<double>::denorm_min(), nullptr, "0.000000", std::numeric_limits<double>::denorm_min()},
        {1, 0, "15.9949146abc", "15.994915", 15.9949146},
        {1, 0, "  -3.5", "-3.500000", -3.5},
        {1, 0, "", "0.000000", 0},
        // Text, and numbers written into it as their shortest exact text.
        {kText, 12.5, nullptr, "12.5", 12.5},
        {kText, -0.0, nullptr, "-0", -0.0},
        {kText, 1e300, nullptr, "1e+300", 1e300},
        {kText, 0, "", "", 0},
        {kText, 0, "C7[13C]H11N4O2", "C7[13C]H11N4O2", 0},
        {kText, 0, "\xC3\x85ngstr\xC3\xB6m", "\xC3\x85ngstr\xC3\xB6m", 0},
        {kText, 0, longText.c_str(), longText, 0},
    };
    const int n = static_cast<int>(std::size(cases));
    InsertTableRows(panel, kTable, -1, n + 1, VAL_USE_MASTER_CELL_TYPE);
    for (int r = 1; r <= n; ++r) {
        const Case& c = cases[r - 1];
        if (c.text)
            SetTableCellVal(panel, kTable, MakePoint(c.column, r), std::string(c.text));
        else
            SetTableCellVal(panel, kTable, MakePoint(c.column, r), c.number);
    }
    // Written through the std::string overload: a text is kept whole, NUL and all.
    SetTableCellVal(panel, kTable, MakePoint(kText, n + 1), withNul);
    for (int r = 1; r <= n; ++r) {
        const Case& c = cases[r - 1];
        SCOPED_TRACE("row " + std::to_string(r) + ", shown as " + c.shown.substr(0, 40));
        std::string shown;
        double value = 0;
        GetTableCellVal(panel, kTable, MakePoint(c.column, r), &shown);
        GetTableCellVal(panel, kTable, MakePoint(c.column, r), &value);
        if (c.value != 1e308) {  // 1e308 in full is 309 digits
            EXPECT_EQ(shown, c.shown);
        }
        EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(c.value)) << value;
        for (int other : {1, kInteger, kText}) {
            if (other == c.column) continue;
            GetTableCellVal(panel, kTable, MakePoint(other, r), &value);
            EXPECT_EQ(value, 0.0) << "column " << other << " left as it was";
        }
    }
    std::string nul;
    GetTableCellVal(panel, kTable, MakePoint(kText, n + 1), &nul);
    EXPECT_EQ(nul, withNul);
    double nan = 0;
    SetTableCellVal(panel, kTable, MakePoint(2, 1), std::numeric_limits<double>::quiet_NaN());
    GetTableCellVal(panel, kTable, MakePoint(2, 1), &nan);
    EXPECT_TRUE(std::isnan(nan));
}

// The table against a plain model of it (a vector of rows of cells, text or number)
// under a seeded mix of what the program does to tables: rows in at the top, in the
// middle and at the end, rows and columns removed and inserted, cells rewritten with
// values that make columns change how they hold them, and sorts by every kind of
// column both ways, with many equal keys and texts sharing long beginnings.
TEST_F(TableTest, RowsColumnsCellsAndSortsAgreeWithAPlainModelOfTheTable) {
    struct Cell {
        double number = 0;
        std::string text;
    };
    enum Kind { Real, Integer, Text };
    std::vector<Kind> kinds = {Real, Real, Real, Real};  // the resource's four columns
    std::vector<std::vector<Cell>> model;                // rows of cells
    std::mt19937 random(20261231);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto numberFor = [&](Kind kind) {
        switch (pick(6)) {
        case 0: return double(pick(41));               // a count
        case 1: return pick(123) * 0.5 - 1;            // a DBE
        case 2: return double(pick(70000) - 35000);    // past one byte and two
        case 3: return double(pick(1 << 30)) * 8;      // past four bytes
        case 4: return kind == Integer ? double(pick(5)) : 500.2;
        default: return kind == Integer ? double(pick(300)) : std::uniform_real_distribution<double>(-5, 5)(random);
        }
    };
    auto textFor = [&] {
        static const char* const starts[] = {"", "C12H2", "C12H22N4O2S", "C12H22N4O2Si", nullptr};
        const int start = pick(5);
        std::string t = starts[start] ? starts[start] : std::string(70, 'A');
        for (int i = pick(4); i > 0; --i) t += "Aa0\xC3"[pick(4)];
        if (pick(10) == 0) t += '\0';
        return t;
    };
    auto insertColumn = [&](int at, Kind kind) {
        ASSERT_EQ(InsertTableColumns(panel, kTable, at + 1, 1, kind == Text ? VAL_CELL_STRING : VAL_CELL_NUMERIC), 0);
        if (kind == Integer) SetTableColumnAttribute(panel, kTable, at + 1, ATTR_DATA_TYPE, VAL_INTEGER);
        kinds.insert(kinds.begin() + at, kind);
        for (auto& row : model) row.insert(row.begin() + at, Cell{});
    };
    insertColumn(4, Integer);
    insertColumn(5, Text);
    insertColumn(2, Integer);
    auto check = [&](const std::string& step) {
        SCOPED_TRACE(step);
        int rows = 0, columns = 0;
        GetNumTableRows(panel, kTable, &rows);
        GetNumTableColumns(panel, kTable, &columns);
        ASSERT_EQ(rows, static_cast<int>(model.size()));
        ASSERT_EQ(columns, static_cast<int>(kinds.size()));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const Cell& want = model[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                if (kinds[static_cast<std::size_t>(c)] == Text) {
                    std::string got;
                    GetTableCellVal(panel, kTable, MakePoint(c + 1, r + 1), &got);
                    ASSERT_EQ(got, want.text) << "row " << r + 1 << " column " << c + 1;
                } else {
                    double got = 0;
                    GetTableCellVal(panel, kTable, MakePoint(c + 1, r + 1), &got);
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want.number))
                        << "row " << r + 1 << " column " << c + 1 << ": " << got << " for " << want.number;
                }
            }
    };
    for (int step = 0; step < 3000; ++step) {
        const int rows = static_cast<int>(model.size());
        const int columns = static_cast<int>(kinds.size());
        const int action = pick(100);
        std::string what;
        if (action < 30 || rows == 0) {  // rows in: mostly at the top, as a search puts them
            const int at = pick(3) == 0 ? pick(rows + 1) : 0;
            const int count = 1 + pick(3);
            what = "insert " + std::to_string(count) + " rows at " + std::to_string(at + 1);
            ASSERT_EQ(InsertTableRows(panel, kTable, at + 1, count, VAL_USE_MASTER_CELL_TYPE), 0);
            model.insert(model.begin() + at, static_cast<std::size_t>(count),
                         std::vector<Cell>(static_cast<std::size_t>(columns)));
        } else if (action < 80) {  // a row written, mostly the top one as a search does
            const int r = pick(3) == 0 ? pick(rows) : 0;
            what = "write row " + std::to_string(r + 1);
            for (int c = 0; c < columns; ++c) {
                Cell& cell = model[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                const Kind kind = kinds[static_cast<std::size_t>(c)];
                if (kind == Text) {
                    cell.text = textFor();
                    SetTableCellVal(panel, kTable, MakePoint(c + 1, r + 1), cell.text);
                } else {
                    const double v = numberFor(kind);
                    cell.number = kind == Integer ? std::round(v) : v;
                    SetTableCellVal(panel, kTable, MakePoint(c + 1, r + 1), v);
                }
            }
        } else if (action < 88) {
            const int at = pick(rows), count = 1 + pick(std::min(3, rows - at));
            what = "delete " + std::to_string(count) + " rows at " + std::to_string(at + 1);
            ASSERT_EQ(DeleteTableRows(panel, kTable, at + 1, count), 0);
            model.erase(model.begin() + at, model.begin() + at + count);
        } else if (action < 90 && columns > 5) {
            const int at = pick(columns);
            what = "delete column " + std::to_string(at + 1);
            ASSERT_EQ(DeleteTableColumns(panel, kTable, at + 1, 1), 0);
            kinds.erase(kinds.begin() + at);
            for (auto& row : model) row.erase(row.begin() + at);
        } else if (action < 92) {
            const int at = pick(columns + 1);
            const Kind kind = static_cast<Kind>(pick(3));
            what = "insert column at " + std::to_string(at + 1);
            insertColumn(at, kind);
        } else {
            const int key = pick(columns);
            const bool descending = pick(2) == 1;
            what = "sort by column " + std::to_string(key + 1) + (descending ? " descending" : " ascending");
            ASSERT_EQ(SortTableCells(panel, kTable, VAL_TABLE_ENTIRE_RANGE, VAL_ROW_MAJOR, key + 1, descending), 0);
            const auto k = static_cast<std::size_t>(key);
            if (kinds[k] == Text)
                std::stable_sort(model.begin(), model.end(), [&](const auto& a, const auto& b) {
                    return descending ? b[k].text < a[k].text : a[k].text < b[k].text;
                });
            else
                std::stable_sort(model.begin(), model.end(), [&](const auto& a, const auto& b) {
                    return keyBefore(a[k].number, b[k].number, descending);
                });
        }
        if (step % 50 == 0 || action >= 92) check("step " + std::to_string(step) + ": " + what);
        if (HasFatalFailure()) return;
    }
    check("the end");
}

}  // namespace
