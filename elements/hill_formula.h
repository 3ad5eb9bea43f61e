// A hit's composition as a formula string in Hill order: carbon first, hydrogen
// second, then the other symbols alphabetically (all alphabetically when there is
// no carbon); heavy isotopes in brackets right after their element
// ("C7[13C]H11N4O2"); a name with no known symbol stands as it is, at the end.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace elements {

// Formulas for many hits over one element set: the names are looked up and put in
// Hill order once, so each hit costs only its digits.
class HillFormulaWriter {
public:
    explicit HillFormulaWriter(std::span<const std::string> names);
    // counts: one per name, in the names' order.
    std::string operator()(std::span<const int> counts) const;
    // The same formula written at `out`, which has room for maxLength() characters;
    // returns the end of what was written.
    char* write(std::span<const int> counts, char* out) const;
    // The longest formula any counts give.
    std::size_t maxLength() const { return maxLength_; }
    // Whether every name has a symbol, so the formula holds only symbols, brackets
    // and digits.
    bool allSymbols() const { return allSymbols_; }

private:
    struct Term {
        std::string symbol;  // element symbol, or the name itself when it has none
        int massNumber;      // 0 for the element at natural composition
        bool known;
        std::vector<std::size_t> rows;  // the names that add to this term
        std::string text;               // what the formula shows before the count: "C", "[13C]"
        std::size_t single;             // the one row of a term of one name, else npos
    };
    // Most terms are one name: their count is read without a loop.
    static long long countOf(const Term& term, std::span<const int> counts) {
        return term.single != static_cast<std::size_t>(-1) ? counts[term.single] : count(term, counts);
    }
    std::vector<std::size_t> hillOrder(bool carbon) const;
    static long long count(const Term& term, std::span<const int> counts);

    std::vector<Term> terms_;
    std::vector<std::size_t> carbonTerms_;     // the terms of carbon (at natural composition or heavy)
    std::vector<std::size_t> orderWithCarbon_;  // Hill order when the hit holds carbon
    std::vector<std::size_t> orderWithout_;     // alphabetical order when it does not
    // The same two orders packed for writing many formulas, when every term is
    // one name. A term's text with the digits of each count below 100 is one
    // stored word, read from the term's 100 words by its count (nothing for 0,
    // no digit for 1): a term costs a load and a store. A text too long for that
    // and a count of 100 or more take the term's own path.
    struct Word {
        char text[7];
        std::uint8_t length;
    };
    static constexpr std::uint32_t kWordCounts = 100;
    struct Packed {
        std::uint32_t row;
        std::uint32_t words;  // the first of the term's words
        std::uint32_t limit;  // kWordCounts, or 0 when the term has no words
        std::uint32_t term;
    };
    std::vector<Word> words_;
    std::vector<Packed> packedWithCarbon_;
    std::vector<Packed> packedWithout_;
    std::vector<std::uint32_t> carbonRows_;  // the rows of carbonTerms_, when packed
    bool packed_ = false;
    std::vector<Packed> pack(const std::vector<std::size_t>& order, const std::vector<std::uint32_t>& words) const;
    char* writePacked(std::span<const int> counts, char* out) const;
    char* writeTerms(std::span<const int> counts, char* out) const;
    std::size_t maxLength_ = 0;
    bool allSymbols_ = true;
};

struct NamedCount {
    std::string_view name;  // the element table's name: "Carbon", "13C", "Foo"
    int count;
};

std::string HillFormula(std::span<const NamedCount> composition);

}  // namespace elements
