#include "gui/toolkit/table_model.h"

#include <QFont>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include "fileio/number_text.h"
#include "gui/toolkit/answering_work.h"

namespace toolkit {

TableModel::TableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TableModel::announcePendingRows() {
    if (pendingTop_ == 0) return;
    // The rows are stored already: the views see them from the moment pendingTop_ drops.
    beginInsertRows(QModelIndex(), 0, pendingTop_ - 1);
    pendingTop_ = 0;
    endInsertRows();
}

void TableModel::insertCells(std::size_t index, std::size_t count) {
    // Every column gets the cells or none does: memory running out part way takes
    // back the cells already put in, so the columns never end up a row apart.
    std::size_t done = 0;
    try {
        for (; done < columns_.size(); ++done) {
            Column& c = columns_[done];
            if (c.format.numeric)
                c.numbers.insert(index, count);
            else
                c.texts.insert(index, count);
        }
    } catch (...) {
        for (std::size_t k = 0; k < done; ++k) {
            Column& c = columns_[k];
            if (c.format.numeric)
                c.numbers.erase(index, count);
            else
                c.texts.erase(index, count);
        }
        throw;
    }
}

void TableModel::rowsInserted(int index, int count, bool deferred) {
    // The views are told only once every column has the rows (nothing paints in
    // between).
    if (!deferred) beginInsertRows(QModelIndex(), index, index + count - 1);
    rowCount_ += count;
    if (deferred)
        pendingTop_ += count;
    else
        endInsertRows();
}

bool TableModel::insertRowsAt(int index, int count) {
    if (index < 0 || index > rowCount_ || count < 0) return false;
    if (count == 0) return true;
    // A hidden table filled from the top, one hit at a time, tells its view about the
    // new rows together: a signal per row would be most of the cost of a hit.
    const bool deferred = index == 0 && viewHidden();
    if (!deferred) announcePendingRows();
    settleOrder();
    insertCells(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
    rowsInserted(index, count, deferred);
    return true;
}

bool TableModel::insertRowBlockAtTop(const TableRowBlock& block) {
    const int n = block.count;
    if (n < 0 || block.numberCount < 0 || block.firstNumberColumn < 0 ||
        block.firstNumberColumn + block.numberCount > columns() || block.textColumn < -1 ||
        block.textColumn >= columns())
        return false;
    if (n == 0) return true;
    const bool deferred = viewHidden();
    if (!deferred) announcePendingRows();
    settleOrder();
    const auto rows = static_cast<std::size_t>(n);
    insertCells(0, rows);
    // Row r of the block is cell rows - 1 - r of its column. A column at a time
    // over a run of rows whose numbers stay in the cache, each cell written as
    // setNumber and setText would, numbers before the text.
    constexpr std::size_t kRunRows = 256;
    const auto stride = static_cast<std::size_t>(block.numberCount);
    try {
        for (std::size_t from = 0; from < rows; from += kRunRows) {
            const std::size_t to = std::min(rows, from + kRunRows);
            for (int i = 0; i < block.numberCount; ++i) {
                Column& c = columns_[static_cast<std::size_t>(block.firstNumberColumn + i)];
                const double* value = block.numbers + i;
                if (c.format.integer && c.format.numeric)
                    for (std::size_t r = from; r < to; ++r) {
                        // A small count is whole already: it needs no rounding.
                        const double v = value[r * stride];
                        if (!c.numbers.setSmallCount(rows - 1 - r, v)) c.numbers.set(rows - 1 - r, storedNumber(c.format, v));
                    }
                else if (c.format.numeric)
                    for (std::size_t r = from; r < to; ++r) c.numbers.set(rows - 1 - r, value[r * stride]);
                else
                    for (std::size_t r = from; r < to; ++r) c.texts.set(rows - 1 - r, shortestText(value[r * stride]));
            }
        }
        if (block.textColumn >= 0) {
            Column& c = columns_[static_cast<std::size_t>(block.textColumn)];
            for (std::size_t r = 0, start = 0; r < rows; start = block.textEnds[r++]) {
                const std::string_view text(block.text + start, block.textEnds[r] - start);
                if (c.format.numeric)
                    c.numbers.set(rows - 1 - r, storedNumber(c.format, parseNumber(text)));
                else
                    c.texts.set(rows - 1 - r, text);
            }
        }
    } catch (...) {
        // The new cells come out again; those already there were not touched.
        for (Column& c : columns_) {
            if (c.format.numeric)
                c.numbers.erase(0, rows);
            else
                c.texts.erase(0, rows);
        }
        throw;
    }
    rowsInserted(0, n, deferred);
    return true;
}

bool TableModel::removeRowsAt(int index, int count) {
    if (index < 0 || count < 0 || index + count > rowCount_) return false;
    if (count == 0) return true;
    announcePendingRows();
    if (count == rowCount_)
        order_.clear();
    else
        settleOrder();
    beginRemoveRows(QModelIndex(), index, index + count - 1);
    // Removing every row gives the cells' memory back.
    for (Column& c : columns_) {
        if (c.format.numeric)
            c.numbers.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
        else
            c.texts.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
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
    for (int i = 0; i < count; ++i) {
        Column column;
        column.format = format;
        if (format.numeric)
            column.numbers.insert(0, static_cast<std::size_t>(rowCount_));
        else
            column.texts.insert(0, static_cast<std::size_t>(rowCount_));
        columns_.insert(columns_.begin() + index + i, std::move(column));
    }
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

void TableModel::cellsChanged(int row, int firstColumn, int lastColumn) {
    if (viewHidden()) return;
    announcePendingRows();
    emit dataChanged(index(row, firstColumn), index(row, lastColumn), {Qt::DisplayRole});
}

void TableModel::storeNumber(int row, int column, double value) {
    Column& c = columns_[column];
    if (c.format.numeric)
        c.numbers.set(stored(row), storedNumber(c.format, value));
    else
        c.texts.set(stored(row), shortestText(value));
}

void TableModel::setNumber(int row, int column, double value) {
    storeNumber(row, column, value);
    cellsChanged(row, column, column);
}

void TableModel::setNumbers(int row, int column, const double* values, int count) {
    if (count <= 0) return;
    for (int i = 0; i < count; ++i) storeNumber(row, column + i, values[i]);
    cellsChanged(row, column, column + count - 1);
}

void TableModel::setText(int row, int column, std::string_view value) {
    Column& c = columns_[column];
    if (c.format.numeric)
        c.numbers.set(stored(row), storedNumber(c.format, parseNumber(value)));
    else
        c.texts.set(stored(row), value);
    cellsChanged(row, column, column);
}

double TableModel::number(int row, int column) const {
    const Column& c = columns_[column];
    const std::size_t r = stored(row);
    return c.format.numeric ? c.numbers.get(r) : parseNumber(c.texts.get(r));
}

std::string TableModel::text(int row, int column) const {
    const Column& c = columns_[column];
    const std::size_t r = stored(row);
    return c.format.numeric ? formatNumber(c.format, c.numbers.get(r)) : std::string(c.texts.get(r));
}

void TableModel::setFormat(int column, const ColumnFormat& format) {
    announcePendingRows();
    Column& c = columns_[column];
    if (format.numeric != c.format.numeric) {
        const auto n = static_cast<std::size_t>(rowCount_);
        if (format.numeric) {
            c.numbers.insert(0, n);
            for (std::size_t r = 0; r < n; ++r) c.numbers.set(r, parseNumber(c.texts.get(r)));
            c.texts.clear();
        } else {
            c.texts.insert(0, n);
            for (std::size_t r = 0; r < n; ++r) c.texts.set(r, formatNumber(c.format, c.numbers.get(r)));
            c.numbers.clear();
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

// Eight bytes of a text from `depth` on as a big-endian number, zeros after its end.
// Texts equal before `depth` whose keys differ are in the order of their keys (bytes
// compare unsigned, as std::string does).
std::uint64_t keyAt(std::string_view text, std::size_t depth) {
    if (depth >= text.size()) return 0;
    unsigned char bytes[8] = {};
    std::memcpy(bytes, text.data() + depth, std::min<std::size_t>(8, text.size() - depth));
    std::uint64_t key = 0;
    for (unsigned char b : bytes) key = (key << 8) | b;
    return key;
}

// Past this many equal leading bytes, texts are compared whole.
constexpr std::size_t kKeyDepthLimit = 64;

// A row of a text column while it is sorted: sixteen bytes of its text from the
// depth reached, as two numbers (complemented when descending), and the row's old
// place, which orders equal keys as they stood.
struct TextKey {
    std::uint64_t high;
    std::uint64_t low;
    std::uint32_t row;
    std::uint32_t length;  // of the whole text, up to 2^32 - 1
};

bool keyBefore(const TextKey& a, const TextKey& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return a.row < b.row;
}

void setKey(TextKey& key, std::string_view text, std::size_t depth, bool descending) {
    key.high = keyAt(text, depth);
    key.low = keyAt(text, depth + 8);
    if (descending) {
        key.high = ~key.high;
        key.low = ~key.low;
    }
}

// Orders keys [first, last), rows whose texts agree on their first `depth` bytes
// and whose keys hold the next sixteen, by the rest of their texts, equal texts in
// their old order. One sort places most rows; only runs that agree on all sixteen
// bytes go on, with the sixteen after, and runs whose texts all end within them
// differ only in trailing zero bytes, where the shorter text comes first.
template <typename Text>
void orderTexts(TextKey* first, TextKey* last, std::size_t depth, bool descending, const Text& text) {
    std::sort(first, last, keyBefore);
    for (TextKey* run = first; run != last;) {
        TextKey* next = run + 1;
        bool longer = run->length > depth + 16;  // a text goes on past these bytes
        while (next != last && next->high == run->high && next->low == run->low) {
            longer = longer || next->length > depth + 16;
            ++next;
        }
        if (next - run > 1) {
            if (!longer) {
                std::sort(run, next, [descending](const TextKey& a, const TextKey& b) {
                    if (a.length != b.length) return descending ? a.length > b.length : a.length < b.length;
                    return a.row < b.row;
                });
            } else if (depth + 16 >= kKeyDepthLimit) {
                // Still in row order: the stable sort keeps equal texts so.
                std::stable_sort(run, next, [&](const TextKey& a, const TextKey& b) {
                    return descending ? text(b.row) < text(a.row) : text(a.row) < text(b.row);
                });
            } else {
                for (TextKey* k = run; k != next; ++k) setKey(*k, text(k->row), depth + 16, descending);
                orderTexts(run, next, depth + 16, descending, text);
            }
        }
        run = next;
    }
}

// Rows [0, count) of a text column in order, equal texts in their old order;
// text(i) is row i's text.
template <typename Text>
std::vector<int> stableTextOrder(const Text& text, int count, bool descending) {
    const auto n = static_cast<std::size_t>(count);
    // Left uninitialised: every key is set before it is read.
    std::unique_ptr<TextKey[]> keys(new TextKey[n]);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view t = text(static_cast<std::uint32_t>(i));
        keys[i].row = static_cast<std::uint32_t>(i);
        keys[i].length = static_cast<std::uint32_t>(std::min<std::size_t>(t.size(), UINT32_MAX));
        setKey(keys[i], t, 0, descending);
    }
    orderTexts(keys.get(), keys.get() + n, 0, descending, text);
    std::vector<int> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<int>(keys[i].row);
    return order;
}

}  // namespace

namespace {

// Below this many rows an order is worked out on the GUI thread: a thread of its
// own would cost more than it saves.
constexpr int kRowsOrderedAside = 1 << 16;

void orderRows(int rows, const std::function<void()>& work) {
    if (rows < kRowsOrderedAside)
        work();
    else
        RunWhileAnswering(work);
}

}  // namespace

std::vector<int> TableModel::keyOrder(int firstRow, int rowCount, int keyColumn, bool descending, bool bySize) const {
    const Column& key = columns_[keyColumn];
    if (key.format.numeric) {
        std::vector<std::uint64_t> keys(static_cast<size_t>(rowCount));
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const double value = key.numbers.get(stored(firstRow + static_cast<int>(i)));
            keys[i] = orderedKey(bySize ? std::fabs(value) : value, descending);
        }
        return stableKeyOrder(keys);
    }
    // Read ahead in the store once: rows in an order of their own reach their
    // texts far apart.
    std::vector<std::string_view> texts(static_cast<std::size_t>(rowCount));
    key.texts.forEachText(
        texts.size(), [&](std::size_t i) { return stored(firstRow + static_cast<int>(i)); },
        [&](std::size_t i, std::string_view t) { texts[i] = t; });
    const auto text = [&](std::uint32_t row) { return texts[row]; };
    return stableTextOrder(text, rowCount, descending);
}

void TableModel::sortRows(int firstRow, int rowCount, int firstColumn, int columnCount, int keyColumn,
                          bool descending, bool bySize) {
    if (rowCount < 2) return;
    announcePendingRows();
    std::vector<int> order;
    if (firstRow == 0 && rowCount == rowCount_ && firstColumn == 0 && columnCount == columns()) {
        orderRows(rowCount, [&] { order = placesOf(keyOrder(firstRow, rowCount, keyColumn, descending, bySize)); });
        takePlaces(std::move(order));
        return;
    }
    // Part of the rows or of the columns: their cells move.
    settleOrder();
    order = keyOrder(firstRow, rowCount, keyColumn, descending, bySize);
    applyOrder(firstRow, order, firstColumn, columnCount);
}

void TableModel::permuteRows(const std::vector<int>& order) {
    if (rowCount_ < 2) return;
    announcePendingRows();
    takePlaces(placesOf(order));
}

bool TableModel::sortRowsByText(int column, const TableTextOrder& order) {
    if (column < 0 || column >= columns()) return false;
    announcePendingRows();
    const auto n = static_cast<std::size_t>(rowCount_);
    std::vector<int> rows;
    bool named = true;
    orderRows(rowCount_, [&] {
        const Column& c = columns_[static_cast<std::size_t>(column)];
        // Number cells are read as shown, into texts of their own.
        std::vector<std::string> shown;
        if (c.format.numeric) {
            shown.resize(n);
            for (std::size_t r = 0; r < n; ++r) shown[r] = formatNumber(c.format, c.numbers.get(stored(static_cast<int>(r))));
        }
        std::vector<std::string_view> texts(n);
        if (c.format.numeric)
            for (std::size_t r = 0; r < n; ++r) texts[r] = shown[r];
        else
            c.texts.forEachText(n, [&](std::size_t r) { return stored(static_cast<int>(r)); },
                                [&](std::size_t r, std::string_view text) { texts[r] = text; });
        const std::vector<std::size_t> places = order(texts);
        std::vector<char> seen(n, 0);
        named = places.size() == n;
        rows.reserve(n);
        for (std::size_t i = 0; named && i < n; ++i) {
            named = places[i] < n && seen[places[i]] == 0;
            if (named) seen[places[i]] = 1;
            rows.push_back(static_cast<int>(stored(static_cast<int>(places[i]))));
        }
    });
    if (!named) return false;
    if (n > 1) takePlaces(std::move(rows));
    return true;
}

std::vector<int> TableModel::placesOf(const std::vector<int>& order) const {
    std::vector<int> places(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) places[i] = static_cast<int>(stored(order[i]));
    return places;
}

void TableModel::takePlaces(std::vector<int> places) {
    // Views keep their current cell where it is on screen: the rows move under it.
    emit layoutAboutToBeChanged();
    order_.swap(places);
    emit layoutChanged();
}

void TableModel::settleOrder() {
    if (order_.empty()) return;
    // The rows read the same before and after: no view needs telling.
    PermuteScratch scratch(order_.size());
    for (Column& col : columns_) {
        if (col.format.numeric)
            col.numbers.permute(0, order_, scratch);
        else
            col.texts.permute(0, order_, scratch);
    }
    order_.clear();
}

void TableModel::applyOrder(int firstRow, const std::vector<int>& order, int firstColumn, int columnCount) {
    // Views keep their current cell where it is on screen: the rows move under it.
    PermuteScratch scratch(order.size());  // taken before any column moves
    emit layoutAboutToBeChanged();
    for (int c = firstColumn; c < firstColumn + columnCount; ++c) {
        Column& col = columns_[c];
        if (col.format.numeric)
            col.numbers.permute(static_cast<std::size_t>(firstRow), order, scratch);
        else
            col.texts.permute(static_cast<std::size_t>(firstRow), order, scratch);
    }
    emit layoutChanged();
}

std::string TableModel::rowsAsText(const std::vector<int>& rows, const std::vector<int>& columnOrder) const {
    std::vector<int> order = columnOrder;
    if (order.empty())
        for (int c = 0; c < columns(); ++c) order.push_back(c);
    std::string out;
    auto line = [&](auto cell) {
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i > 0) out += '\t';
            out += cell(order[i]);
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

double TableModel::parseNumber(std::string_view text) { return fileio::LeadingReal(text); }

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
