#include "shell/toolkit/table_model.h"

#include <QFont>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>

namespace toolkit {

TableModel::TableModel(QObject* parent) : QAbstractTableModel(parent) {}

template <typename T>
void TableModel::insertDefaults(std::deque<T>& cells, int index, int count) {
    // The common cases, a new top row and a new last row, stay O(1) per row.
    if (index == 0) {
        for (int i = 0; i < count; ++i) cells.emplace_front();
    } else if (index == static_cast<int>(cells.size())) {
        for (int i = 0; i < count; ++i) cells.emplace_back();
    } else {
        cells.insert(cells.begin() + index, static_cast<size_t>(count), T{});
    }
}

bool TableModel::insertRowsAt(int index, int count) {
    if (index < 0 || index > rowCount_ || count < 0) return false;
    if (count == 0) return true;
    beginInsertRows(QModelIndex(), index, index + count - 1);
    for (Column& c : columns_) {
        if (c.format.numeric)
            insertDefaults(c.numbers, index, count);
        else
            insertDefaults(c.texts, index, count);
    }
    rowCount_ += count;
    endInsertRows();
    return true;
}

bool TableModel::removeRowsAt(int index, int count) {
    if (index < 0 || count < 0 || index + count > rowCount_) return false;
    if (count == 0) return true;
    beginRemoveRows(QModelIndex(), index, index + count - 1);
    for (Column& c : columns_) {
        if (c.format.numeric) {
            if (index == 0 && count == rowCount_)
                std::deque<double>().swap(c.numbers);  // give the memory back
            else
                c.numbers.erase(c.numbers.begin() + index, c.numbers.begin() + index + count);
        } else {
            if (index == 0 && count == rowCount_)
                std::deque<std::string>().swap(c.texts);
            else
                c.texts.erase(c.texts.begin() + index, c.texts.begin() + index + count);
        }
    }
    rowCount_ -= count;
    endRemoveRows();
    return true;
}

bool TableModel::insertColumnsAt(int index, int count, const ColumnFormat& format) {
    if (index < 0 || index > columns() || count < 0) return false;
    if (count == 0) return true;
    beginInsertColumns(QModelIndex(), index, index + count - 1);
    Column column;
    column.format = format;
    if (format.numeric)
        column.numbers.resize(static_cast<size_t>(rowCount_));
    else
        column.texts.resize(static_cast<size_t>(rowCount_));
    columns_.insert(columns_.begin() + index, static_cast<size_t>(count), column);
    endInsertColumns();
    return true;
}

bool TableModel::removeColumnsAt(int index, int count) {
    if (index < 0 || count < 0 || index + count > columns()) return false;
    if (count == 0) return true;
    beginRemoveColumns(QModelIndex(), index, index + count - 1);
    columns_.erase(columns_.begin() + index, columns_.begin() + index + count);
    endRemoveColumns();
    return true;
}

bool TableModel::validCell(int row, int column) const {
    return row >= 0 && row < rowCount_ && column >= 0 && column < columns();
}

void TableModel::cellChanged(int row, int column) {
    if (view_ && !view_->isVisible()) return;
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i, {Qt::DisplayRole});
}

void TableModel::setNumber(int row, int column, double value) {
    Column& c = columns_[column];
    if (c.format.numeric)
        c.numbers[row] = storedNumber(c.format, value);
    else
        c.texts[row] = shortestText(value);
    cellChanged(row, column);
}

void TableModel::setText(int row, int column, const std::string& value) {
    Column& c = columns_[column];
    if (c.format.numeric)
        c.numbers[row] = storedNumber(c.format, parseNumber(value));
    else
        c.texts[row] = value;
    cellChanged(row, column);
}

double TableModel::number(int row, int column) const {
    const Column& c = columns_[column];
    return c.format.numeric ? c.numbers[row] : parseNumber(c.texts[row]);
}

std::string TableModel::text(int row, int column) const {
    const Column& c = columns_[column];
    return c.format.numeric ? formatNumber(c.format, c.numbers[row]) : c.texts[row];
}

void TableModel::setFormat(int column, const ColumnFormat& format) {
    Column& c = columns_[column];
    if (format.numeric != c.format.numeric) {
        if (format.numeric) {
            c.numbers.clear();
            for (const std::string& t : c.texts) c.numbers.push_back(parseNumber(t));
            std::deque<std::string>().swap(c.texts);
        } else {
            c.texts.clear();
            for (double d : c.numbers) c.texts.push_back(formatNumber(c.format, d));
            std::deque<double>().swap(c.numbers);
        }
    }
    c.format = format;
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (rowCount_ > 0) emit dataChanged(index(0, column), index(rowCount_ - 1, column));
}

namespace {

// Strict weak order on doubles with NaN after every number, so a stray NaN cannot
// break the sort.
bool numberLess(double a, double b) {
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}

template <typename T>
void permute(std::deque<T>& cells, int first, const std::vector<int>& order) {
    std::vector<T> moved;
    moved.reserve(order.size());
    for (int from : order) moved.push_back(std::move(cells[static_cast<size_t>(first + from)]));
    std::move(moved.begin(), moved.end(), cells.begin() + first);
}

}  // namespace

void TableModel::sortRows(int firstRow, int rowCount, int firstColumn, int columnCount, int keyColumn,
                          bool descending) {
    if (rowCount < 2) return;
    std::vector<int> order(static_cast<size_t>(rowCount));
    std::iota(order.begin(), order.end(), 0);
    const Column& key = columns_[keyColumn];
    auto sortBy = [&](auto less) {
        if (descending)
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(b, a); });
        else
            std::stable_sort(order.begin(), order.end(), less);
    };
    if (key.format.numeric) {
        const auto& v = key.numbers;
        sortBy([&](int a, int b) { return numberLess(v[firstRow + a], v[firstRow + b]); });
    } else {
        const auto& v = key.texts;
        sortBy([&](int a, int b) { return v[firstRow + a] < v[firstRow + b]; });
    }
    // Views keep their current cell where it is on screen: the rows move under it.
    emit layoutAboutToBeChanged();
    for (int c = firstColumn; c < firstColumn + columnCount; ++c) {
        Column& col = columns_[c];
        if (col.format.numeric)
            permute(col.numbers, firstRow, order);
        else
            permute(col.texts, firstRow, order);
    }
    emit layoutChanged();
}

std::string TableModel::rowsAsText(const std::vector<int>& rows) const {
    std::string out;
    auto line = [&](auto cell) {
        for (int c = 0; c < columns(); ++c) {
            if (c > 0) out += '\t';
            out += cell(c);
        }
        out += '\n';
    };
    line([&](int c) { return format(c).useLabel ? format(c).label : std::string(); });
    for (int r : rows) line([&](int c) { return text(r, c); });
    return out;
}

std::string TableModel::formatNumber(const ColumnFormat& format, double value) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", format.integer ? 0 : std::clamp(format.precision, 0, 15),
                  value);
    return buffer;
}

std::string TableModel::shortestText(double value) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

double TableModel::storedNumber(const ColumnFormat& format, double value) {
    // Integer columns hold whole numbers, as their cells show them.
    return format.integer ? std::round(value) : value;
}

double TableModel::parseNumber(const std::string& text) { return std::atof(text.c_str()); }

int TableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rowCount_; }

int TableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns(); }

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !validCell(index.row(), index.column())) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return QString::fromStdString(text(index.row(), index.column()));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (format(index.column()).numeric ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole) return section + 1;
        return {};
    }
    if (section < 0 || section >= columns()) return {};
    const ColumnFormat& f = format(section);
    switch (role) {
    case Qt::DisplayRole:
        return f.useLabel ? QString::fromStdString(f.label) : QString();
    case Qt::FontRole:
        if (f.bold) {
            QFont font = labelFont_;
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (editable_ && index.isValid()) f |= Qt::ItemIsEditable;
    return f;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !editable_ || !index.isValid() || !validCell(index.row(), index.column()))
        return false;
    setText(index.row(), index.column(), value.toString().toStdString());
    emit userEdited(index.row(), index.column());
    return true;
}

}  // namespace toolkit
