#include "gui/toolkit/table_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>
#include <limits>

#include "gui/toolkit/table_model.h"
#include "gui/toolkit/widgets.h"

namespace toolkit {

namespace {

// Cells are edited as text; number columns refuse anything that is not a number.
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(TableModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        const ColumnFormat& f = model_->format(index.column());
        if (f.numeric) {
            if (f.integer)
                editor->setValidator(new IntegerValidator(editor));
            else
                editor->setValidator(new DecimalValidator(editor));
            editor->setAlignment(Qt::AlignRight);
        }
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }

private:
    TableModel* model_;
};

}  // namespace

TableView::TableView(TableModel* model, QWidget* parent) : QTableView(parent), model_(model) {
    setModel(model);
    model->setView(this);
    setItemDelegate(new CellDelegate(model, this));
    setSortingEnabled(false);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Tab leaves the table for the panel's next control, as in every other control;
    // the arrow keys move between cells.
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The program sorts on a label click itself; the header must not.
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    // The user may drag a label's edge; the width is then the column's own, as
    // if the program had set it, and marked as the user's.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    // The program gives narrow columns (15 pixels for a one-letter element).
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Column widths are the program's; a slightly smaller label font lets titles such
    // as "Formula Mass" fit the narrow columns it gives them.
    QFont labelFont = horizontalHeader()->font();
    labelFont.setPixelSize(std::max(8, QFontInfo(labelFont).pixelSize() - 1));
    horizontalHeader()->setFont(labelFont);
    model->setLabelFont(labelFont);
    verticalHeader()->hide();
    // Uniform row heights keep a million rows cheap to lay out.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    viewport()->installEventFilter(this);
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (applyingWidths_ || column >= model_->columns() || model_->format(column).width == size) return;
        ColumnFormat f = model_->format(column);
        f.width = size;
        f.widthByUser = true;
        model_->setFormat(column, f);
    });
    connect(model, &QAbstractItemModel::columnsInserted, this, &TableView::applyColumnWidths);
    connect(model, &QAbstractItemModel::headerDataChanged, this, &TableView::applyColumnWidths);
    applyColumnWidths();
}

void TableView::applyColumnWidths() {
    applyingWidths_ = true;
    for (int c = 0; c < model_->columns(); ++c) {
        if (horizontalHeader()->sectionSize(c) != model_->format(c).width)
            horizontalHeader()->resizeSection(c, model_->format(c).width);
    }
    applyingWidths_ = false;
}

void TableView::syncGeometry() {
    model_->announcePendingRows();
    updateGeometries();
}

void TableView::showEvent(QShowEvent* event) {
    // Rows a search put in while the table was hidden are shown from here on.
    model_->announcePendingRows();
    QTableView::showEvent(event);
}

std::vector<int> TableView::selectedRowsForCopy() const {
    model_->announcePendingRows();
    std::vector<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedIndexes()) rows.push_back(i.row());
    if (rows.empty() && currentIndex().isValid()) rows.push_back(currentIndex().row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void TableView::copySelectedRows() const {
    const std::vector<int> rows = selectedRowsForCopy();
    if (rows.empty()) return;
    QApplication::clipboard()->setText(QString::fromStdString(model_->rowsAsText(rows, columnsInViewOrder())));
}

std::vector<int> TableView::columnsInViewOrder() const {
    std::vector<int> order;
    for (int v = 0; v < horizontalHeader()->count(); ++v) order.push_back(horizontalHeader()->logicalIndex(v));
    return order;
}

void TableView::fitColumnWidths() {
    model_->announcePendingRows();
    QHeaderView* header = horizontalHeader();
    // The cells the view shows, or the first thousand while it is hidden (not
    // all of a million rows: those in view say what a column holds). Measured as
    // the style lays an item's text out, its margins on either side and the
    // grid line, without a full item layout per cell: Qt's own hint takes the
    // window some 3 ms a column.
    const int rows = model_->rowCount();
    int top = std::max(0, rowAt(0));
    int bottom = rowAt(viewport()->height() - 1);
    if (!isVisible() || bottom < 0) bottom = std::min(rows - 1, top + 999);
    const QFontMetricsF metrics(font());
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + (showGrid() ? 1 : 0);
    for (int c = 0; c < model_->columns(); ++c) {
        const int label = header->sectionSizeHint(c);
        int cells = 0;
        for (int r = top; r <= bottom; ++r) {
            const QString text = model_->data(model_->index(r, c), Qt::DisplayRole).toString();
            cells = std::max(cells, static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) + margins);
        }
        const int wanted = std::max(label, cells);
        if (wanted > model_->format(c).width && !model_->format(c).widthByUser) {
            ColumnFormat f = model_->format(c);
            f.width = wanted;
            model_->setFormat(c, f);
        }
    }
}

void TableView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        // One cell alone (a formula to paste elsewhere) copies its text only.
        const QModelIndexList selected = selectionModel()->selectedIndexes();
        if (selected.size() == 1)
            copyCell(selected.front());
        else
            copySelectedRows();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TableView::copyCell(const QModelIndex& index) const {
    QApplication::clipboard()->setText(index.data(Qt::DisplayRole).toString());
}

void TableView::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex at = indexAt(event->pos());
    if (!at.isValid()) return;
    // A click outside the selection selects the cell clicked, as a left click would.
    if (!selectionModel()->isSelected(at)) selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const ColumnFormat& format = model_->format(at.column());
    const QString what = format.useLabel && !format.label.empty() ? QString::fromStdString(format.label) : "Cell";
    const QPersistentModelIndex cell(at);
    menu->addAction("Copy " + what, this, [this, cell] {
        if (cell.isValid()) copyCell(cell);
    });
    menu->addAction("Copy Row", this, [this] { copySelectedRows(); });
    menu->addAction("Copy Table", this, [this] {
        model_->announcePendingRows();
        std::vector<int> rows(static_cast<std::size_t>(model_->rowCount()));
        for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = static_cast<int>(r);
        QApplication::clipboard()->setText(QString::fromStdString(model_->rowsAsText(rows, columnsInViewOrder())));
    });
    menu->popup(event->globalPos());
}

bool TableView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) emit leftPressed(mouse->globalPosition().toPoint());
    }
    return QTableView::eventFilter(watched, event);
}

}  // namespace toolkit
