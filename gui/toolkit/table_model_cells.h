// The cells of one table column, held compactly so that a table of tens of millions
// of search hits fits in memory: numbers in the narrowest form that gives each one
// back bit for bit, text in one shared character store with a 32-bit offset per
// cell. Rows are counted from 0; new cells are 0 or empty. Plain C++, no Qt.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

// Room for `cells` cells of up to eight bytes, for reordering columns one after
// another without taking fresh memory for each.
class PermuteScratch {
public:
    explicit PermuteScratch(std::size_t cells) : room_(new std::byte[cells * 8]) {}
    template <typename T>
    T* as() {
        static_assert(sizeof(T) <= 8);
        return reinterpret_cast<T*>(room_.get());
    }

private:
    std::unique_ptr<std::byte[]> room_;  // uninitialised: written before it is read
};

// One column's cells of one type, in blocks of 64 KiB: a search puts every hit in as
// the new first row, which must not move the cells already there, and a column that
// grows must not copy itself. Blocks of one size are what the allocator reuses best
// when columns grow and shrink side by side.
template <typename T>
class CellArray {
public:
    using value_type = T;
    std::size_t size() const { return size_; }
    T& operator[](std::size_t i) { return cell(head_ + i); }
    const T& operator[](std::size_t i) const { return const_cast<CellArray*>(this)->cell(head_ + i); }
    // `count` zero cells before cell `index`.
    void insert(std::size_t index, std::size_t count) {
        if (index == 0 && count > 0 && count <= head_) {  // a search's new rows, the common case
            head_ -= count;
            size_ += count;
            std::fill_n(blocks_[0].get() + head_, count, T{});
        } else {
            insertSlowly(index, count);
        }
    }
    void erase(std::size_t index, std::size_t count);
    // Removes every cell and gives their memory back.
    void clear() { *this = CellArray(); }
    // Calls f(cells, n, at) for each run of n cells that lie side by side in
    // memory, in order, covering cells [first, first + count); `at` counts from first.
    template <typename F>
    void forEachRun(std::size_t first, std::size_t count, F&& f) {
        for (std::size_t at = 0; at < count;) {
            const std::size_t slot = head_ + first + at;
            const std::size_t n = std::min(count - at, kBlock - (slot & (kBlock - 1)));
            f(&cell(slot), n, at);
            at += n;
        }
    }

private:
    void insertSlowly(std::size_t index, std::size_t count);
    static constexpr std::size_t kShift = std::countr_zero(std::size_t{64 * 1024} / sizeof(T));
    static constexpr std::size_t kBlock = std::size_t{1} << kShift;
    T& cell(std::size_t slot) { return blocks_[slot >> kShift][slot & (kBlock - 1)]; }
    // Left uninitialised: cells are zeroed as they come into use.
    static std::unique_ptr<T[]> newBlock() { return std::unique_ptr<T[]>(new T[kBlock]); }
    void dropSpareBlocks();

    std::vector<std::unique_ptr<T[]>> blocks_;
    std::size_t head_ = 0;  // slot of the first cell in blocks_[0]
    std::size_t size_ = 0;
};

// Numbers of one column. While the column holds at most 256 distinct values (counts,
// DBEs, one measured mass) each cell is a one-byte code into a table of them; past
// that, each cell is an int16, int32, float or double, the narrowest that holds every
// value written so far exactly (-0, infinities and NaN included). The form only ever
// widens, until the column is cleared.
class NumberCells {
public:
    std::size_t size() const;
    double get(std::size_t row) const;
    // The common cases of a search are decided here: a value the column holds
    // already as the value written last or as a small count, and a column of
    // doubles. The rest is in the .cpp.
    void set(std::size_t row, double value) {
        if (form_ == Form::Codes) {
            if (std::bit_cast<std::uint64_t>(value) == lastBits_) {
                codes_[row] = static_cast<std::uint8_t>(lastCode_);
                return;
            }
            if (setSmallCount(row, value)) return;
        } else if (form_ == Form::Double) {
            double_[row] = value;
            return;
        }
        setSlowly(row, value);
    }
    // Writes a whole number from 0 to 63 that the column holds already, the
    // commonest cell of a search (a count), and says whether it did; any other
    // value is left to set.
    bool setSmallCount(std::size_t row, double value) {
        // -0 passes the range test but not the sign test: its code is its own.
        if (form_ != Form::Codes || !(value >= 0 && value < static_cast<double>(kSmallCounts)) ||
            (std::bit_cast<std::uint64_t>(value) >> 63) != 0)
            return false;
        const auto whole = static_cast<std::size_t>(value);
        if (static_cast<double>(whole) != value || smallCodes_[whole] == 0) return false;
        codes_[row] = static_cast<std::uint8_t>(smallCodes_[whole] - 1);
        return true;
    }
    void insert(std::size_t index, std::size_t count) {
        if (form_ == Form::Codes)
            codes_.insert(index, count);
        else
            insertSlowly(index, count);
    }
    void erase(std::size_t index, std::size_t count);
    // Removes every cell and gives their memory back.
    void clear();
    // Puts cell first + order[i] at first + i, for i in [0, order.size()); scratch
    // has room for order.size() cells.
    void permute(std::size_t first, const std::vector<int>& order, PermuteScratch& scratch);
    // Bytes each cell takes in the current form.
    std::size_t bytesPerCell() const;

private:
    enum class Form : std::uint8_t { Codes, Int16, Int32, Float, Double };
    static bool holds(Form form, double value);
    template <typename F>
    decltype(auto) withCells(F&& f);
    template <typename F>
    decltype(auto) withCells(F&& f) const;
    int codeOf(std::uint64_t bits) const;
    int addCode(double value);
    void widenFor(double value);
    void setSlowly(std::size_t row, double value);
    void insertSlowly(std::size_t index, std::size_t count);

    Form form_ = Form::Codes;
    CellArray<std::uint8_t> codes_;
    CellArray<std::int16_t> int16_;
    CellArray<std::int32_t> int32_;
    CellArray<float> float_;
    CellArray<double> double_;
    // The distinct values of the Codes form; code 0 is +0, the value of a new cell.
    std::vector<double> values_{0.0};
    // Open-addressed index of values_ by bit pattern: a slot holds a value's bits and
    // its code + 1, 0 when the slot is free.
    std::array<std::uint64_t, 512> slotBits_{};
    std::array<std::uint16_t, 512> slotCodes_{};
    // The value written last and its code: runs of one value (a measured mass,
    // neighbouring hits' counts) skip the index.
    std::uint64_t lastBits_ = 0;
    int lastCode_ = 0;
    // The codes of the whole numbers 0 to kSmallCounts - 1, + 1 (0: not a value of
    // the column yet): counts of neighbouring hits differ, and skip the index.
    static constexpr std::size_t kSmallCounts = 64;
    std::array<std::uint16_t, kSmallCounts> smallCodes_{1};  // +0 has code 0
};

// Text of one column. Every cell's text lies in one character store, as a length and
// its bytes; a cell is the 32-bit offset of its text there (0: the empty text, which
// takes no room). A cell written again reuses its own room when the new text fits,
// and the store is compacted when more than half of it is texts no cell points to,
// so rewriting a cell again and again does not grow it.
class TextCells {
public:
    std::size_t size() const { return offsets_.size(); }
    std::string_view get(std::size_t row) const;
    // Calls f(i, text) for the texts of rows place(i), i from 0 to count - 1, in
    // order, reading ahead in the store: rows in an order of their own (a table
    // sorted by another column) reach its texts far apart.
    template <typename Place, typename F>
    void forEachText(std::size_t count, Place&& place, F&& f) const {
        constexpr std::size_t kAhead = 16;
        for (std::size_t i = 0; i < count; ++i) {
            if (i + kAhead < count) {
                const std::uint32_t ahead = offsets_[place(i + kAhead)];
                if (ahead != 0) __builtin_prefetch(at(ahead));
            }
            f(i, get(place(i)));
        }
    }
    void set(std::size_t row, std::string_view text);
    void insert(std::size_t index, std::size_t count) { offsets_.insert(index, count); }
    void erase(std::size_t index, std::size_t count);
    void clear();
    void permute(std::size_t first, const std::vector<int>& order, PermuteScratch& scratch);
    // Bytes the character store has taken from memory.
    std::size_t storeBytes() const { return allocated_; }

private:
    // The store is blocks of 64 KiB, so that it grows without copying itself; a text
    // never straddles two. A longer text has a block of its own, sized to it, which
    // takes as many block places as it covers (the later ones stay empty).
    static constexpr std::size_t kStoreShift = 16;
    static constexpr std::size_t kStoreBlock = std::size_t{1} << kStoreShift;
    char* at(std::uint32_t offset) const {
        return blocks_[offset >> kStoreShift].get() + (offset & (kStoreBlock - 1));
    }
    // Bytes the text at `offset` takes in the store, its length included.
    std::size_t entryBytes(std::uint32_t offset) const;
    // The offset of room for `bytes` more bytes.
    std::uint32_t place(std::size_t bytes);
    std::uint32_t append(std::string_view text);
    void release(std::uint32_t offset);
    void compactIfWasteful();
    // Rewrites the store with only the texts cells point to, in row order.
    void compact();

    CellArray<std::uint32_t> offsets_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t end_ = 0;        // where the next text goes
    std::size_t written_ = 0;    // bytes of texts placed, whether cells point to them or not
    std::size_t unused_ = 0;     // of those, bytes no cell points to
    std::size_t allocated_ = 0;
};

template <typename T>
void CellArray<T>::insertSlowly(std::size_t index, std::size_t count) {
    if (count == 0) return;
    if (index == 0) {
        // New first cells go into the room before the first; a block is added in front
        // when there is none.
        for (std::size_t left = count; left > 0;) {
            if (head_ == 0) {
                blocks_.insert(blocks_.begin(), newBlock());
                head_ = kBlock;
            }
            const std::size_t n = std::min(left, head_);
            head_ -= n;
            size_ += n;
            left -= n;
            std::fill_n(blocks_[0].get() + head_, n, T{});
        }
        return;
    }
    const std::size_t oldSize = size_;
    size_ += count;
    while (blocks_.size() * kBlock < head_ + size_) blocks_.push_back(newBlock());
    // The cells from `index` on move up by `count`, the last first.
    for (std::size_t i = oldSize; i-- > index;) (*this)[i + count] = (*this)[i];
    for (std::size_t i = index; i < index + count; ++i) (*this)[i] = T{};
}

template <typename T>
void CellArray<T>::erase(std::size_t index, std::size_t count) {
    if (count == 0) return;
    if (index == 0 && count == size_) {
        clear();
        return;
    }
    if (index < size_ - index - count) {
        // Fewer cells before the gap than after it: those move up, the first last.
        for (std::size_t i = index; i-- > 0;) (*this)[i + count] = (*this)[i];
        head_ += count;
    } else {
        for (std::size_t i = index + count; i < size_; ++i) (*this)[i - count] = (*this)[i];
    }
    size_ -= count;
    dropSpareBlocks();
}

template <typename T>
void CellArray<T>::dropSpareBlocks() {
    const std::size_t front = head_ >> kShift;
    blocks_.erase(blocks_.begin(), blocks_.begin() + static_cast<std::ptrdiff_t>(front));
    head_ -= front << kShift;
    const std::size_t used = (head_ + size_ + kBlock - 1) >> kShift;
    blocks_.resize(std::min(blocks_.size(), used));
}

}  // namespace toolkit
