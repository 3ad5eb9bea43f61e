// Table controls: rows, columns, cells, the active cell, column attributes, sorting and
// the geometry of cell ranges. Cells are (column, row) from 1 here, as the program
// counts them; the model counts from 0.
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "gui/toolkit/toolkit.h"
#include "gui/toolkit/registry.h"
#include "gui/toolkit/table_model.h"
#include "gui/toolkit/table_view.h"

using namespace toolkit;

namespace {

// The table control, or null with the reason in *error.
Control* tableControl(int panel, int control, int* error) {
    Control* c = FindControl(panel, control);
    if (!c || !c->table) {
        *error = FindPanel(panel) ? TK_ERR_BAD_CONTROL : TK_ERR_BAD_PANEL;
        return nullptr;
    }
    return c;
}

// A 0-based cell of the model, or false when the point lies outside the table.
bool modelCell(const TableModel& m, Point cell, int* row, int* column) {
    *row = cell.y - 1;
    *column = cell.x - 1;
    return m.validCell(*row, *column);
}

struct Span {
    int first = 0;  // 0-based
    int count = 0;
};

// A range side (start from 1, length or -1 for "to the end") over `size` rows/columns.
bool resolveSpan(int start, int length, int size, Span* span) {
    if (start < 1 || start > size) return false;
    const int count = length < 0 ? size - start + 1 : length;
    if (start - 1 + count > size) return false;
    *span = Span{start - 1, count};
    return true;
}

// Both sides of a cell range over the table's current rows and columns.
bool resolveRange(TableModel& m, Rect range, Span* rows, Span* columns) {
    return resolveSpan(range.top, range.height, m.rows(), rows) &&
           resolveSpan(range.left, range.width, m.columns(), columns);
}

ColumnFormat defaultColumn(int cellType) {
    ColumnFormat f;
    f.useLabel = false;
    f.numeric = cellType != VAL_CELL_STRING;
    return f;
}

// Runs a cell read or write on a valid cell of a table control.
template <typename Action>
int onCell(int panel, int control, Point cell, Action action) {
    int error = 0;
    Control* c = tableControl(panel, control, &error);
    if (!c) return error;
    int row = 0, column = 0;
    if (!modelCell(*c->model, cell, &row, &column)) return TK_ERR_BAD_CELL;
    action(*c->model, row, column);
    return 0;
}

template <typename Action>
int onColumn(int panel, int control, int column, Action action) {
    int error = 0;
    Control* c = tableControl(panel, control, &error);
    if (!c) return error;
    if (column < 1 || column > c->model->columns()) return TK_ERR_BAD_CELL;
    return action(*c, column - 1);
}

}  // namespace

int GetNumTableRows(int panel, int control, int* rows) {
    int error = 0;
    Control* c = tableControl(panel, control, &error);
    if (!c) return error;
    *rows = c->model->rows();
    return 0;
}

int GetNumTableColumns(int panel, int control, int* columns) {
    int error = 0;
    Control* c = tableControl(panel, control, &error);
    if (!c) return error;
    *columns = c->model->columns();
    return 0;
}

int InsertTableRows(int panel, int control, int index, int count, int) {
    int error = 0;
    Control* c = tableControl(panel, control, &error);
    if (!c) return error;
    const int at = index == -1 ? c->model->rows() : index - 1;
    return c->model->insertRowsAt(at, count) ? 0 : TK_ERR_BAD_CELL;
}

int InsertTableColumns(int panel, int control, int index, int count, int cellType) {
    int error = 0;
    Control* c = tableControl(panel, control, &error);
    if (!c) return error;
    const int at = index == -1 ? c->model->columns() : index - 1;
    return c->model->insertColumnsAt(at, count, defaultColumn(cellType)) ? 0 : TK_ERR_BAD_CELL;
}

int DeleteTableRows(int panel, int control, int index, int count) {
    int error = 0;
    Control* c = tableControl(panel, control, &error);
    if (!c) return error;
    if (count < 0 && index == 1 && c->model->rows() == 0) return 0;  // emptying an empty table
    Span span;
    if (!resolveSpan(index, count, c->model->rows(), &span)) return TK_ERR_BAD_CELL;
    return c->model->removeRowsAt(span.first, span.count) ? 0 : TK_ERR_BAD_CELL;
}

int DeleteTableColumns(int panel, int control, int index, int count) {
    int error = 0;
    Control* c = tableControl(panel, control, &error);
    if (!c) return error;
    if (count < 0 && index == 1 && c->model->columns() == 0) return 0;
    Span span;
    if (!resolveSpan(index, count, c->model->columns(), &span)) return TK_ERR_BAD_CELL;
    return c->model->removeColumnsAt(span.first, span.count) ? 0 : TK_ERR_BAD_CELL;
}

int SetTableCellVal(int panel, int control, Point cell, int value) {
    return SetTableCellVal(panel, control, cell, double(value));
}

int SetTableCellVal(int panel, int control, Point cell, double value) {
    return onCell(panel, control, cell, [&](TableModel& m, int r, int c) { m.setNumber(r, c, value); });
}

int SetTableCellVal(int panel, int control, Point cell, const char* value) {
    const std::string_view text = value ? value : "";
    return onCell(panel, control, cell, [&](TableModel& m, int r, int c) { m.setText(r, c, text); });
}

int SetTableCellVal(int panel, int control, Point cell, const std::string& value) {
    return onCell(panel, control, cell, [&](TableModel& m, int r, int c) { m.setText(r, c, value); });
}

int SetTableCellVals(int panel, int control, Point first, const double* values, int count) {
    int error = 0;
    Control* c = tableControl(panel, control, &error);
    if (!c) return error;
    int row = 0, column = 0;
    if (count < 0 || !modelCell(*c->model, first, &row, &column) || column + count > c->model->columns())
        return TK_ERR_BAD_CELL;
    c->model->setNumbers(row, column, values, count);
    return 0;
}

int InsertTableRowBlock(int panel, int control, const TableRowBlock& block) {
    int error = 0;
    Control* c = tableControl(panel, control, &error);
    if (!c) return error;
    TableRowBlock cells = block;
    cells.firstNumberColumn -= 1;
    cells.textColumn -= 1;
    if (cells.numberCount == 0) cells.firstNumberColumn = 0;  // no number column to check
    return c->model->insertRowBlockAtTop(cells) ? 0 : TK_ERR_BAD_CELL;
}

int GetTableCellVal(int panel, int control, Point cell, int* value) {
    return onCell(panel, control, cell, [&](TableModel& m, int r, int c) {
        *value = static_cast<int>(std::lround(m.number(r, c)));
    });
}

int GetTableCellVal(int panel, int control, Point cell, double* value) {
    return onCell(panel, control, cell, [&](TableModel& m, int r, int c) { *value = m.number(r, c); });
}

int GetTableCellVal(int panel, int control, Point cell, std::string* value) {
    return onCell(panel, control, cell, [&](TableModel& m, int r, int c) { *value = m.text(r, c); });
}

int GetActiveTableCell(int panel, int control, Point* cell) {
    int error = 0;
    Control* c = tableControl(panel, control, &error);
    *cell = Point{0, 0};
    if (!c) return error;
    c->model->announcePendingRows();
    if (c->model->rows() == 0) return TK_ERR_NO_ACTIVE_CELL;
    // Until the user picks a cell, the first one is the active cell, as in any
    // table control: commands that act on "the selected row" then take row 1.
    const QModelIndex current = c->table->currentIndex();
    *cell = current.isValid() ? Point{current.column() + 1, current.row() + 1} : Point{1, 1};
    return 0;
}

int SetActiveTableCell(int panel, int control, Point cell) {
    int error = 0;
    Control* c = tableControl(panel, control, &error);
    if (!c) return error;
    int row = 0, column = 0;
    if (!modelCell(*c->model, cell, &row, &column)) return TK_ERR_BAD_CELL;
    c->model->announcePendingRows();
    c->table->setCurrentIndex(c->model->index(row, column));
    return 0;
}

int SetTableColumnAttribute(int panel, int control, int column, int attribute, int value) {
    return onColumn(panel, control, column, [&](Control& c, int col) {
        ColumnFormat f = c.model->format(col);
        switch (attribute) {
        case ATTR_COLUMN_WIDTH:
            if (value < 0) return int(TK_ERR_BAD_ATTRIBUTE);
            f.width = value;
            break;
        case ATTR_COLUMN_WIDTH_BY_USER: f.widthByUser = value != 0; break;
        case ATTR_USE_LABEL_TEXT: f.useLabel = value != 0; break;
        case ATTR_COLUMN_LABEL_BOLD: f.bold = value != 0; break;
        case ATTR_CELL_TYPE:
            if (value == VAL_USE_MASTER_CELL_TYPE) return 0;
            if (value != VAL_CELL_NUMERIC && value != VAL_CELL_STRING) return int(TK_ERR_BAD_ATTRIBUTE);
            f.numeric = value == VAL_CELL_NUMERIC;
            break;
        case ATTR_DATA_TYPE:
            if (value != VAL_INTEGER && value != VAL_DOUBLE) return int(TK_ERR_BAD_ATTRIBUTE);
            f.integer = value == VAL_INTEGER;
            break;
        case ATTR_COLUMN_PRECISION:
        case ATTR_PRECISION:
            if (value < 0 || value > 15) return int(TK_ERR_BAD_ATTRIBUTE);
            f.precision = value;
            break;
        default: return int(TK_ERR_BAD_ATTRIBUTE);
        }
        c.model->setFormat(col, f);
        return 0;
    });
}

int SetTableColumnAttribute(int panel, int control, int column, int attribute, const std::string& value) {
    return onColumn(panel, control, column, [&](Control& c, int col) {
        if (attribute != ATTR_COLUMN_LABEL_TEXT) return int(TK_ERR_BAD_ATTRIBUTE);
        ColumnFormat f = c.model->format(col);
        f.label = value;
        c.model->setFormat(col, f);
        return 0;
    });
}

int GetTableColumnAttribute(int panel, int control, int column, int attribute, int* value) {
    return onColumn(panel, control, column, [&](Control& c, int col) {
        const ColumnFormat& f = c.model->format(col);
        switch (attribute) {
        case ATTR_COLUMN_WIDTH: *value = c.table->horizontalHeader()->sectionSize(col); return 0;
        case ATTR_USE_LABEL_TEXT: *value = f.useLabel ? 1 : 0; return 0;
        case ATTR_COLUMN_WIDTH_BY_USER: *value = f.widthByUser ? 1 : 0; return 0;
        case ATTR_COLUMN_LABEL_BOLD: *value = f.bold ? 1 : 0; return 0;
        case ATTR_CELL_TYPE: *value = f.numeric ? VAL_CELL_NUMERIC : VAL_CELL_STRING; return 0;
        case ATTR_DATA_TYPE: *value = f.integer ? VAL_INTEGER : VAL_DOUBLE; return 0;
        case ATTR_COLUMN_PRECISION:
        case ATTR_PRECISION: *value = f.integer ? 0 : f.precision; return 0;
        default: return int(TK_ERR_BAD_ATTRIBUTE);
        }
    });
}

int GetTableColumnAttribute(int panel, int control, int column, int attribute, std::string* value) {
    return onColumn(panel, control, column, [&](Control& c, int col) {
        if (attribute != ATTR_COLUMN_LABEL_TEXT) return int(TK_ERR_BAD_ATTRIBUTE);
        *value = c.model->format(col).label;
        return 0;
    });
}

namespace {

int sortCells(int panel, int control, Rect range, int keyColumn, bool descending, bool bySize) {
    int error = 0;
    Control* c = tableControl(panel, control, &error);
    if (!c) return error;
    TableModel& m = *c->model;
    Span rows, columns;
    if (!resolveRange(m, range, &rows, &columns) || keyColumn < 1 || keyColumn > m.columns()) return TK_ERR_BAD_CELL;
    m.sortRows(rows.first, rows.count, columns.first, columns.count, keyColumn - 1, descending, bySize);
    return 0;
}

}  // namespace

int SortTableCells(int panel, int control, Rect range, int, int keyColumn, int descending) {
    return sortCells(panel, control, range, keyColumn, descending != 0, false);
}

int SortTableCellsBySize(int panel, int control, Rect range, int keyColumn, int descending) {
    return sortCells(panel, control, range, keyColumn, descending != 0, true);
}

int PermuteTableRows(int panel, int control, const std::vector<int>& order) {
    int error = 0;
    Control* c = tableControl(panel, control, &error);
    if (!c) return error;
    TableModel& m = *c->model;
    if (static_cast<int>(order.size()) != m.rows()) return TK_ERR_BAD_CELL;
    std::vector<int> rows(order.size());
    std::vector<char> seen(order.size(), 0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int r = order[i] - 1;
        if (r < 0 || r >= m.rows() || seen[static_cast<std::size_t>(r)]) return TK_ERR_BAD_CELL;
        seen[static_cast<std::size_t>(r)] = 1;
        rows[i] = r;
    }
    m.permuteRows(rows);
    return 0;
}

int SortTableRowsByText(int panel, int control, int column, const TableTextOrder& order) {
    int error = 0;
    Control* c = tableControl(panel, control, &error);
    if (!c) return error;
    if (column < 1 || column > c->model->columns()) return TK_ERR_BAD_CELL;
    return c->model->sortRowsByText(column - 1, order) ? 0 : TK_ERR_BAD_CELL;
}

int SetTableSortIndicator(int panel, int control, int column, int descending) {
    int error = 0;
    Control* c = tableControl(panel, control, &error);
    if (!c) return error;
    if (column < 0 || column > c->model->columns()) return TK_ERR_BAD_CELL;
    QHeaderView* header = c->table->horizontalHeader();
    header->setSortIndicatorShown(column != 0);
    // Qt's styles draw an ascending indicator pointing down; the program's arrow
    // points up when the smallest value is on top, as most programs' do.
    if (column != 0) header->setSortIndicator(column - 1, descending != 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    return 0;
}

int GetTableSortIndicator(int panel, int control, int* column, int* descending) {
    int error = 0;
    Control* c = tableControl(panel, control, &error);
    if (!c) return error;
    const QHeaderView* header = c->table->horizontalHeader();
    *column = header->isSortIndicatorShown() ? header->sortIndicatorSection() + 1 : 0;
    *descending = header->sortIndicatorOrder() == Qt::AscendingOrder ? 1 : 0;
    return 0;
}

int SetTableColumnOrder(int panel, int control, const std::vector<int>& order) {
    int error = 0;
    Control* c = tableControl(panel, control, &error);
    if (!c) return error;
    const int n = c->model->columns();
    std::vector<char> named(static_cast<std::size_t>(n), 0);
    for (int column : order) {
        if (column < 1 || column > n || named[static_cast<std::size_t>(column - 1)]) return TK_ERR_BAD_CELL;
        named[static_cast<std::size_t>(column - 1)] = 1;
    }
    std::vector<int> shown;
    for (int column : order) shown.push_back(column - 1);
    for (int column = 0; column < n; ++column)
        if (!named[static_cast<std::size_t>(column)]) shown.push_back(column);
    QHeaderView* header = c->table->horizontalHeader();
    for (int visual = 0; visual < n; ++visual) {
        const int from = header->visualIndex(shown[static_cast<std::size_t>(visual)]);
        if (from != visual) header->moveSection(from, visual);
    }
    return 0;
}

int GetTableColumnOrder(int panel, int control, std::vector<int>* order) {
    int error = 0;
    Control* c = tableControl(panel, control, &error);
    if (!c) return error;
    order->clear();
    for (int column : c->table->columnsInViewOrder()) order->push_back(column + 1);
    return 0;
}

int FitTableColumnWidths(int panel, int control) {
    int error = 0;
    Control* c = tableControl(panel, control, &error);
    if (!c) return error;
    c->table->fitColumnWidths();
    return 0;
}

int GetTableCellRangeRect(int panel, int control, Rect range, Rect* rect) {
    int error = 0;
    Control* c = tableControl(panel, control, &error);
    if (!c) return error;
    TableModel& m = *c->model;
    Span rows, columns;
    if (!resolveRange(m, range, &rows, &columns)) return TK_ERR_BAD_CELL;
    TableView& view = *c->table;
    view.syncGeometry();
    const int lastRow = rows.first + rows.count - 1;
    const int lastColumn = columns.first + columns.count - 1;
    // Viewport coordinates of the range, then moved into the panel's client area.
    const int top = view.rowViewportPosition(rows.first);
    const int bottom = view.rowViewportPosition(lastRow) + view.rowHeight(lastRow);
    // Columns may be shown in another order than their numbers: the range spans
    // from the leftmost of its columns on screen to the rightmost.
    int left = view.columnViewportPosition(columns.first);
    int right = left + view.columnWidth(columns.first);
    for (int column = columns.first + 1; column <= lastColumn; ++column) {
        left = std::min(left, view.columnViewportPosition(column));
        right = std::max(right, view.columnViewportPosition(column) + view.columnWidth(column));
    }
    const QPoint origin = view.viewport()->mapTo(view.parentWidget(), QPoint(left, top));
    *rect = Rect{origin.y(), origin.x(), bottom - top, right - left};
    return 0;
}

int RectContainsPoint(Rect rect, Point point) {
    return point.x >= rect.left && point.x <= rect.left + rect.width && point.y >= rect.top &&
                   point.y <= rect.top + rect.height
               ? 1
               : 0;
}
