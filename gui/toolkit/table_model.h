// The cells of one table control, column by column in compact typed storage
// (table_model_cells.h), so that a search can put millions of hits in at the top
// one at a time, and sorting and clearing stay cheap. Rows and columns are counted
// from 0 here; the toolkit functions translate from the program's 1-based cells.
#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/toolkit/toolkit.h"
#include "gui/toolkit/table_model_cells.h"

namespace toolkit {

struct ColumnFormat {
    std::string label;
    bool useLabel = true;
    bool bold = false;
    bool numeric = true;   // cell type: number or text
    bool integer = false;  // data type of numbers: shown without decimals
    int precision = 2;
    int width = 75;
    bool widthByUser = false;  // the user dragged the label's edge to it
};

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableModel(QObject* parent = nullptr);

    int rows() const { return rowCount_; }
    int columns() const { return static_cast<int>(columns_.size()); }

    // Structure. index is where the first new row/column goes; out-of-range requests
    // return false and change nothing.
    bool insertRowsAt(int index, int count);
    // The block's rows in at the top, its row 0 lowest and its last on top, as
    // InsertTableRowBlock says; here its columns count from 0 and textColumn is -1
    // when it gives no text. False, with nothing changed, when a column lies
    // outside the table.
    bool insertRowBlockAtTop(const TableRowBlock& block);
    bool removeRowsAt(int index, int count);
    bool insertColumnsAt(int index, int count, const ColumnFormat& format);
    bool removeColumnsAt(int index, int count);

    // Cells. Numbers written into a text column are stored as their shortest text, text
    // written into a number column as its number (leading number, 0 when none).
    void setNumber(int row, int column, double value);
    // values[i] into cell (row, column + i), for i in [0, count).
    void setNumbers(int row, int column, const double* values, int count);
    void setText(int row, int column, std::string_view value);
    double number(int row, int column) const;
    std::string text(int row, int column) const;  // numbers as shown
    bool validCell(int row, int column) const;

    const ColumnFormat& format(int column) const { return columns_[column].format; }
    // Changing a column's cell type converts the cells it already holds.
    void setFormat(int column, const ColumnFormat& format);

    // Reorders rows [firstRow, firstRow + rowCount) by the key column, moving the cells
    // of columns [firstColumn, firstColumn + columnCount) only. Numbers compare as
    // numbers, text as text; equal keys keep their order.
    // `bySize`: numbers compare by their absolute value.
    // A sort of whole rows moves no cell: the table takes the new order of its
    // rows, worked out on another thread when the table is big (answering_work.h).
    void sortRows(int firstRow, int rowCount, int firstColumn, int columnCount, int keyColumn,
                  bool descending, bool bySize = false);

    // Row i takes the cells of row order[i]; `order` names every row once.
    void permuteRows(const std::vector<int>& order);

    // Reorders the rows by `order` of the texts of `column` (row 0 first), as
    // SortTableRowsByText says; false, with nothing changed, when the order it
    // gives does not name every row once.
    bool sortRowsByText(int column, const TableTextOrder& order);

    // The given rows as tab-separated lines under a line of the column titles, the
    // columns in `columnOrder` (all of them in their own order when empty).
    std::string rowsAsText(const std::vector<int>& rows, const std::vector<int>& columnOrder = {}) const;

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Only the user's edits come through here (the cell editor); they are announced
    // with userEdited.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    void setEditable(bool editable) { editable_ = editable; }
    // The widget showing the cells. While it is hidden, changed cells are not announced
    // one by one (a search writes millions): it paints them all when it is shown. Rows
    // put in at the top while it is hidden are announced together, at the next other
    // change, when it is shown, or when announcePendingRows is called.
    void setView(const QWidget* view) { view_ = view; }
    // Tells the views about rows put in at the top and not announced yet; call before
    // using model indexes or the view's geometry.
    void announcePendingRows();
    // The column labels' font; bold labels are shown in its bold face.
    void setLabelFont(const QFont& font) { labelFont_ = font; }

signals:
    void userEdited(int row, int column);

private:
    struct Column {
        ColumnFormat format;
        NumberCells numbers;  // used when format.numeric
        TextCells texts;      // used otherwise
    };
    // Moves rows [firstRow, firstRow + order.size()) of columns [firstColumn,
    // firstColumn + columnCount) into `order`, relative to firstRow.
    void applyOrder(int firstRow, const std::vector<int>& order, int firstColumn, int columnCount);
    // Rows [firstRow, firstRow + rowCount) in the order of the key column, relative
    // to firstRow. Only reads the cells: safe on another thread while the GUI
    // thread paints.
    std::vector<int> keyOrder(int firstRow, int rowCount, int keyColumn, bool descending, bool bySize) const;
    // Where the cells of the row order[i] are: the rows' places once row i
    // (from 0) becomes the row order[i] was.
    std::vector<int> placesOf(const std::vector<int>& order) const;
    // Takes the rows' places placesOf gave, without moving cells.
    void takePlaces(std::vector<int> places);
    // Moves the cells into the rows' order, before rows come or go.
    void settleOrder();
    // Where row `row` (as cells are addressed) has its cells.
    std::size_t stored(int row) const {
        return static_cast<std::size_t>(order_.empty() ? row : order_[static_cast<std::size_t>(row)]);
    }
    static std::string formatNumber(const ColumnFormat& format, double value);
    static double parseNumber(std::string_view text);
    // A number written into a text column: its shortest exact text ("12.5").
    static std::string shortestText(double value);
    static double storedNumber(const ColumnFormat& format, double value) {
        // Integer columns hold whole numbers, as their cells show them. Most numbers
        // written there are whole already (counts), and need no rounding.
        if (!format.integer) return value;
        if (std::fabs(value) < 0x1p52 && static_cast<double>(static_cast<std::int64_t>(value)) == value) return value;
        return std::round(value);
    }
    void storeNumber(int row, int column, double value);
    // `count` new cells before cell `index` of every column, all or none.
    void insertCells(std::size_t index, std::size_t count);
    // Tells the views about rows [index, index + count) once their cells are in.
    void rowsInserted(int index, int count, bool deferred);
    // Cells (row, firstColumn) to (row, lastColumn) were written.
    void cellsChanged(int row, int firstColumn, int lastColumn);
    bool viewHidden() const { return view_ && !view_->isVisible(); }
    // Storage row of a row as the views count it (they do not see the pending rows).
    int storageRow(int viewRow) const { return viewRow + pendingTop_; }

    std::vector<Column> columns_;
    // The cells' place of each row, when a sort reordered them without moving
    // them; empty while every row's cells are at its own place.
    std::vector<int> order_;
    int rowCount_ = 0;
    int pendingTop_ = 0;  // rows at the top the views have not been told about
    bool editable_ = true;
    const QWidget* view_ = nullptr;
    QFont labelFont_;
};

}  // namespace toolkit
