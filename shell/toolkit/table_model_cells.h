// The cells of one table column, held compactly so that a table of tens of millions
// of search hits fits in memory: numbers in the narrowest form that gives each one
// back bit for bit, text in one shared character store with a 32-bit offset per
// cell. Rows are counted from 0; new cells are 0 or empty. Plain C++, no Qt.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

// Numbers of one column. While the column holds at most 256 distinct values (counts,
// DBEs, one measured mass) each cell is a one-byte code into a table of them; past
// that, each cell is an int16, int32, float or double, the narrowest that holds every
// value written so far exactly (-0, infinities and NaN included). The form only ever
// widens, until the column is cleared.
class NumberCells {
public:
    std::size_t size() const;
    double get(std::size_t row) const;
    void set(std::size_t row, double value);
    void insert(std::size_t index, std::size_t count);
    void erase(std::size_t index, std::size_t count);
    // Removes every cell and gives their memory back.
    void clear();
    // Puts cell first + order[i] at first + i, for i in [0, order.size()).
    void permute(std::size_t first, const std::vector<int>& order);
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

    Form form_ = Form::Codes;
    std::deque<std::uint8_t> codes_;
    std::deque<std::int16_t> int16_;
    std::deque<std::int32_t> int32_;
    std::deque<float> float_;
    std::deque<double> double_;
    // The distinct values of the Codes form; code 0 is +0, the value of a new cell.
    std::vector<double> values_{0.0};
    // Open-addressed index of values_ by bit pattern: slot -> code + 1, 0 when free.
    std::array<std::uint16_t, 512> slots_{};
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
    void set(std::size_t row, std::string_view text);
    void insert(std::size_t index, std::size_t count);
    void erase(std::size_t index, std::size_t count);
    void clear();
    void permute(std::size_t first, const std::vector<int>& order);
    // Bytes of the character store, and how many of them no cell points to.
    std::size_t storeBytes() const { return store_.size(); }
    std::size_t unusedBytes() const { return unused_; }

private:
    // Bytes the text at `offset` takes in the store, its length included.
    std::size_t entryBytes(std::uint32_t offset) const;
    std::uint32_t append(std::string_view text);
    void release(std::uint32_t offset);
    void compactIfWasteful();
    // Rewrites the store with only the texts cells point to, in row order.
    void compact();

    std::deque<std::uint32_t> offsets_;
    std::vector<char> store_;
    std::size_t unused_ = 0;
};

}  // namespace toolkit
