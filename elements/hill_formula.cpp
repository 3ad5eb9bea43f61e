#include "elements/hill_formula.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>

#include "elements/element_symbols.h"

namespace elements {

namespace {

struct Identity {
    std::string symbol;
    int massNumber;
    bool known;
};

Identity identify(std::string_view name) {
    if (const auto symbol = elements::SymbolForName(name)) return {std::string(*symbol), 0, true};
    if (const elements::HeavyIsotope* heavy = elements::FindHeavyIsotope(name))
        if (const auto symbol = elements::SymbolForName(heavy->parent)) return {std::string(*symbol), heavy->massNumber, true};
    return {std::string(name), 0, false};
}

// Hill rank of a symbol: C, then H, then alphabetical; without carbon, all alphabetical.
int rank(const std::string& symbol, bool carbon) {
    if (!carbon) return 2;
    if (symbol == "C") return 0;
    if (symbol == "H") return 1;
    return 2;
}

// Whether term a comes before term b in a formula (with or without carbon); for a
// stable sort, names without a symbol keep their order, after every symbol.
template <typename T>
bool hillBefore(const T& a, const T& b, bool carbon) {
    if (a.known != b.known) return a.known;
    if (!a.known) return false;
    const int ra = rank(a.symbol, carbon), rb = rank(b.symbol, carbon);
    if (ra != rb) return ra < rb;
    if (a.symbol != b.symbol) return a.symbol < b.symbol;
    return a.massNumber < b.massNumber;
}

// What a formula shows of a term before its count: "C", "[13C]", "Foo".
std::string termText(const std::string& symbol, int massNumber, bool known) {
    return known && massNumber != 0 ? "[" + std::to_string(massNumber) + symbol + "]" : symbol;
}

}  // namespace

HillFormulaWriter::HillFormulaWriter(std::span<const std::string> names) {
    for (std::size_t row = 0; row < names.size(); ++row) {
        Identity id = identify(names[row]);
        const auto same = std::find_if(terms_.begin(), terms_.end(), [&](const Term& t) {
            return t.known == id.known && t.symbol == id.symbol && t.massNumber == id.massNumber;
        });
        if (same != terms_.end()) {
            same->rows.push_back(row);
        } else {
            terms_.push_back(Term{std::move(id.symbol), id.massNumber, id.known, {row}, {}, 0});
        }
    }
    for (Term& t : terms_) {
        t.single = t.rows.size() == 1 ? t.rows.front() : static_cast<std::size_t>(-1);
        t.text = termText(t.symbol, t.massNumber, t.known);
        // A term's count is a sum of ints: at most 20 characters with a sign.
        maxLength_ += t.text.size() + 20;
        allSymbols_ = allSymbols_ && t.known;
    }
    for (std::size_t i = 0; i < terms_.size(); ++i)
        if (terms_[i].known && terms_[i].symbol == "C") carbonTerms_.push_back(i);
    orderWithCarbon_ = hillOrder(true);
    orderWithout_ = hillOrder(false);
    packed_ = terms_.size() <= UINT32_MAX / kWordCounts &&
              std::all_of(terms_.begin(), terms_.end(), [&names](const Term& t) { return t.single < names.size(); });
    if (packed_) {
        std::vector<std::uint32_t> firstWord(terms_.size(), 0);
        for (std::size_t i = 0; i < terms_.size(); ++i) {
            const Term& t = terms_[i];
            // The text and two digits, in the seven bytes a word holds.
            if (t.text.size() + 2 > sizeof Word::text) continue;
            firstWord[i] = static_cast<std::uint32_t>(words_.size());
            for (std::uint32_t n = 0; n < kWordCounts; ++n) {
                Word word{};
                char* end = word.text;
                if (n != 0) {
                    end = std::copy(t.text.begin(), t.text.end(), end);
                    if (n != 1) end = std::to_chars(end, word.text + sizeof word.text, n).ptr;
                }
                word.length = static_cast<std::uint8_t>(end - word.text);
                words_.push_back(word);
            }
        }
        packedWithCarbon_ = pack(orderWithCarbon_, firstWord);
        packedWithout_ = pack(orderWithout_, firstWord);
        for (std::size_t i : carbonTerms_) carbonRows_.push_back(static_cast<std::uint32_t>(terms_[i].single));
    }
    // Room for the last word stored whole.
    maxLength_ += sizeof(Word);
}

std::vector<std::size_t> HillFormulaWriter::hillOrder(bool carbon) const {
    std::vector<std::size_t> order(terms_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t i, std::size_t j) { return hillBefore(terms_[i], terms_[j], carbon); });
    return order;
}

std::vector<HillFormulaWriter::Packed> HillFormulaWriter::pack(const std::vector<std::size_t>& order,
                                                               const std::vector<std::uint32_t>& words) const {
    std::vector<Packed> packed;
    for (std::size_t i : order) {
        const bool worded = terms_[i].text.size() + 2 <= sizeof Word::text;
        packed.push_back(Packed{static_cast<std::uint32_t>(terms_[i].single), words[i], worded ? kWordCounts : 0,
                                static_cast<std::uint32_t>(i)});
    }
    return packed;
}

long long HillFormulaWriter::count(const Term& term, std::span<const int> counts) {
    long long total = 0;
    for (std::size_t row : term.rows) total += counts[row];
    return total;
}

std::string HillFormulaWriter::operator()(std::span<const int> counts) const {
    std::string formula(maxLength_, '\0');
    formula.resize(static_cast<std::size_t>(write(counts, formula.data()) - formula.data()));
    return formula;
}

char* HillFormulaWriter::write(std::span<const int> counts, char* out) const {
    return packed_ ? writePacked(counts, out) : writeTerms(counts, out);
}

char* HillFormulaWriter::writePacked(std::span<const int> counts, char* out) const {
    bool carbon = false;
    for (std::uint32_t row : carbonRows_) carbon = carbon || counts[row] != 0;
    // Held here: a store through `out` could alias the vectors, as far as the
    // compiler knows, and would have them read again for every term.
    const Word* const words = words_.data();
    const std::vector<Packed>& order = carbon ? packedWithCarbon_ : packedWithout_;
    const Packed* const end = order.data() + order.size();
    for (const Packed* p = order.data(); p != end; ++p) {
        const int n = counts[p->row];
        if (static_cast<unsigned>(n) < p->limit) {
            // Stored whole; the next word overwrites what is past its length.
            const Word& word = words[p->words + static_cast<std::uint32_t>(n)];
            std::memcpy(out, &word, sizeof word);
            out += word.length;
        } else if (n != 0) {
            const std::string& text = terms_[p->term].text;
            std::memcpy(out, text.data(), text.size());
            out += text.size();
            if (n != 1) out = std::to_chars(out, out + 20, n).ptr;
        }
    }
    return out;
}

char* HillFormulaWriter::writeTerms(std::span<const int> counts, char* out) const {
    bool carbon = false;
    for (std::size_t i : carbonTerms_) carbon = carbon || countOf(terms_[i], counts) != 0;
    for (std::size_t i : carbon ? orderWithCarbon_ : orderWithout_) {
        const Term& t = terms_[i];
        const long long n = countOf(t, counts);
        if (n == 0) continue;
        std::memcpy(out, t.text.data(), t.text.size());
        out += t.text.size();
        if (n != 1) out = std::to_chars(out, out + 20, n).ptr;
    }
    return out;
}

std::string HillFormula(std::span<const NamedCount> composition) {
    // One formula: its terms summed and ordered here, without the writer's tables.
    struct Part : Identity {
        long long count;
    };
    std::vector<Part> parts;
    for (const NamedCount& named : composition) {
        Identity id = identify(named.name);
        const auto same = std::find_if(parts.begin(), parts.end(), [&](const Part& p) {
            return p.known == id.known && p.symbol == id.symbol && p.massNumber == id.massNumber;
        });
        if (same != parts.end())
            same->count += named.count;
        else
            parts.push_back(Part{std::move(id), named.count});
    }
    const bool carbon = std::any_of(parts.begin(), parts.end(),
                                    [](const Part& p) { return p.known && p.symbol == "C" && p.count != 0; });
    std::stable_sort(parts.begin(), parts.end(), [carbon](const Part& a, const Part& b) { return hillBefore(a, b, carbon); });
    std::string formula;
    for (const Part& p : parts) {
        if (p.count == 0) continue;
        formula += termText(p.symbol, p.massNumber, p.known);
        if (p.count != 1) formula += std::to_string(p.count);
    }
    return formula;
}

}  // namespace elements
