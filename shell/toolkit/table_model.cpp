#include "shell/toolkit/table_model.h"

#include <QFont>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <numeric>
#include <utility>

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

void TableModel::announcePendingRows() {
    if (pendingTop_ == 0) return;
    // The rows are stored already: the views see them from the moment pendingTop_ drops.
    beginInsertRows(QModelIndex(), 0, pendingTop_ - 1);
    pendingTop_ = 0;
    endInsertRows();
}

bool TableModel::insertRowsAt(int index, int count) {
    if (index < 0 || index > rowCount_ || count < 0) return false;
    if (count == 0) return true;
    // A hidden table filled from the top, one hit at a time, tells its view about the
    // new rows together: a signal per row would be most of the cost of a hit.
    const bool deferred = index == 0 && viewHidden();
    if (!deferred) {
        announcePendingRows();
        beginInsertRows(QModelIndex(), index, index + count - 1);
    }
    for (Column& c : columns_) {
        if (c.format.numeric)
            insertDefaults(c.numbers, index, count);
        else
            insertDefaults(c.texts, index, count);
    }
    rowCount_ += count;
    if (deferred)
        pendingTop_ += count;
    else
        endInsertRows();
    return true;
}

bool TableModel::removeRowsAt(int index, int count) {
    if (index < 0 || count < 0 || index + count > rowCount_) return false;
    if (count == 0) return true;
    announcePendingRows();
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
    announcePendingRows();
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
    announcePendingRows();
    beginRemoveColumns(QModelIndex(), index, index + count - 1);
    columns_.erase(columns_.begin() + index, columns_.begin() + index + count);
    endRemoveColumns();
    return true;
}

bool TableModel::validCell(int row, int column) const {
    return row >= 0 && row < rowCount_ && column >= 0 && column < columns();
}

void TableModel::cellChanged(int row, int column) {
    if (viewHidden()) return;
    announcePendingRows();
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
    announcePendingRows();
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

// An unsigned key whose order is the numbers' order, with NaN after every number (a
// stray NaN cannot break the sort) and -0 equal to 0. Descending flips every bit, which puts NaN first, as the reversed order does.
std::uint64_t orderedKey(double value, bool descending) {
    constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
    std::uint64_t key = UINT64_MAX;
    if (!std::isnan(value)) {
        const auto bits = std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value);
        key = (bits & kSign) ? ~bits : bits | kSign;
    }
    return descending ? ~key : key;
}

// Rows [0, keys.size()) in the order of their keys, equal keys in their old order: a
// least significant byte first radix sort, stable by construction, skipping the bytes
// every key shares (most of them for counts). A million rows take milliseconds.
std::vector<int> stableKeyOrder(const std::vector<std::uint64_t>& keys) {
    struct Item {
        std::uint64_t key;
        int row;
    };
    const std::size_t n = keys.size();
    // Left uninitialised: every slot is written before it is read.
    std::unique_ptr<Item[]> items(new Item[n]), spare(new Item[n]);
    std::array<std::array<std::size_t, 256>, 8> counts{};
    for (std::size_t i = 0; i < n; ++i) {
        items[i] = Item{keys[i], static_cast<int>(i)};
        for (int d = 0; d < 8; ++d) ++counts[d][(keys[i] >> (8 * d)) & 0xFF];
    }
    for (int d = 0; d < 8; ++d) {
        auto& count = counts[d];
        if (std::find(count.begin(), count.end(), n) != count.end()) continue;  // one value: no change
        std::size_t start = 0;
        for (std::size_t& c : count) start += std::exchange(c, start);
        for (std::size_t i = 0; i < n; ++i) spare[count[(items[i].key >> (8 * d)) & 0xFF]++] = items[i];
        items.swap(spare);
    }
    std::vector<int> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = items[i].row;
    return order;
}

// Rows [0, count) of a text column in order, equal texts in their old order.
std::vector<int> stableTextOrder(const std::deque<std::string>& cells, int first, int count, bool descending) {
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    const auto& v = cells;
    if (descending)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return v[first + b] < v[first + a]; });
    else
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return v[first + a] < v[first + b]; });
    return order;
}

// Puts cell first + order[i] at first + i. The cells are gathered from a contiguous
// copy (a deque's random access is several times slower), in `old`, which the
// columns share so its memory is allocated once.
template <typename T>
void permute(std::deque<T>& cells, int first, const std::vector<int>& order, std::vector<T>& old) {
    const auto begin = cells.begin() + first;
    old.assign(std::make_move_iterator(begin),
               std::make_move_iterator(begin + static_cast<std::ptrdiff_t>(order.size())));
    auto out = begin;
    for (int from : order) *out++ = std::move(old[static_cast<size_t>(from)]);
}

}  // namespace

void TableModel::sortRows(int firstRow, int rowCount, int firstColumn, int columnCount, int keyColumn,
                          bool descending) {
    if (rowCount < 2) return;
    announcePendingRows();
    const Column& key = columns_[keyColumn];
    std::vector<int> order;
    if (key.format.numeric) {
        std::vector<std::uint64_t> keys(static_cast<size_t>(rowCount));
        auto cell = key.numbers.begin() + firstRow;
        for (std::uint64_t& k : keys) k = orderedKey(*cell++, descending);
        order = stableKeyOrder(keys);
    } else {
        order = stableTextOrder(key.texts, firstRow, rowCount, descending);
    }
    // Views keep their current cell where it is on screen: the rows move under it.
    emit layoutAboutToBeChanged();
    std::vector<double> numbers;
    std::vector<std::string> texts;
    for (int c = firstColumn; c < firstColumn + columnCount; ++c) {
        Column& col = columns_[c];
        if (col.format.numeric)
            permute(col.numbers, firstRow, order, numbers);
        else
            permute(col.texts, firstRow, order, texts);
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

int TableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rowCount_ - pendingTop_;
}

int TableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns(); }

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !validCell(storageRow(index.row()), index.column())) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return QString::fromStdString(text(storageRow(index.row()), index.column()));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (format(index.column()).numeric ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole) return storageRow(section) + 1;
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
    if (role != Qt::EditRole || !editable_ || !index.isValid() ||
        !validCell(storageRow(index.row()), index.column()))
        return false;
    const int row = storageRow(index.row());
    setText(row, index.column(), value.toString().toStdString());
    emit userEdited(row, index.column());
    return true;
}

}  // namespace toolkit
