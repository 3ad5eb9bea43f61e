#include "elements/hill_formula.h"

#include <algorithm>
#include <array>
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
    packed_ = std::all_of(terms_.begin(), terms_.end(), [&names](const Term& t) {
        return t.single < names.size() && t.single <= UINT32_MAX && t.text.size() <= sizeof Packed::text;
    });
    if (packed_) {
        packedWithCarbon_ = pack(orderWithCarbon_);
        packedWithout_ = pack(orderWithout_);
        for (std::size_t i : carbonTerms_) carbonRows_.push_back(static_cast<std::uint32_t>(terms_[i].single));
    }
    // Room for the last term's text stored whole.
    maxLength_ += sizeof Packed::text;
}

std::vector<std::size_t> HillFormulaWriter::hillOrder(bool carbon) const {
    std::vector<std::size_t> order(terms_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t i, std::size_t j) { return hillBefore(terms_[i], terms_[j], carbon); });
    return order;
}

std::vector<HillFormulaWriter::Packed> HillFormulaWriter::pack(const std::vector<std::size_t>& order) const {
    std::vector<Packed> packed;
    for (std::size_t i : order) {
        const Term& t = terms_[i];
        Packed p{};
        std::memcpy(p.text, t.text.data(), t.text.size());
        p.length = static_cast<std::uint32_t>(t.text.size());
        p.row = static_cast<std::uint32_t>(t.single);
        packed.push_back(p);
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

namespace {

// What a count adds after its term's text, for the counts below 100: nothing for
// 0 and 1, else its digits.
struct CountDigits {
    char text[2];
    std::uint8_t length;
};

constexpr auto kCountDigits = [] {
    std::array<CountDigits, 100> table{};
    for (int n = 2; n < 100; ++n) {
        CountDigits& d = table[static_cast<std::size_t>(n)];
        if (n < 10) {
            d = {{static_cast<char>('0' + n), 0}, 1};
        } else {
            d = {{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}, 2};
        }
    }
    return table;
}();

}  // namespace

char* HillFormulaWriter::writePacked(std::span<const int> counts, char* out) const {
    bool carbon = false;
    for (std::uint32_t row : carbonRows_) carbon = carbon || counts[row] != 0;
    for (const Packed& p : carbon ? packedWithCarbon_ : packedWithout_) {
        const int n = counts[p.row];
        // The text is stored whatever the count and kept only when the count is
        // not 0; the next term's text overwrites what is not kept.
        // (A mask, not a choice: zero counts come in no pattern a branch could guess.)
        std::memcpy(out, p.text, sizeof p.text);
        out += p.length & (0u - static_cast<std::uint32_t>(n != 0));
        if (static_cast<unsigned>(n) < kCountDigits.size()) {
            const CountDigits& digits = kCountDigits[static_cast<std::size_t>(n)];
            std::memcpy(out, digits.text, sizeof digits.text);
            out += digits.length;
        } else {
            out = std::to_chars(out, out + 20, n).ptr;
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
