#include "elements/hill_formula.h"

#include <algorithm>
#include <charconv>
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
        t.text = t.known && t.massNumber != 0 ? "[" + std::to_string(t.massNumber) + t.symbol + "]" : t.symbol;
        // A term's count is a sum of ints: at most 20 characters with a sign.
        maxLength_ += t.text.size() + 20;
        allSymbols_ = allSymbols_ && t.known;
    }
    for (std::size_t i = 0; i < terms_.size(); ++i)
        if (terms_[i].known && terms_[i].symbol == "C") carbonTerms_.push_back(i);
    orderWithCarbon_ = hillOrder(true);
    orderWithout_ = hillOrder(false);
    packedWithCarbon_ = pack(orderWithCarbon_);
    packedWithout_ = pack(orderWithout_);
}

std::vector<std::size_t> HillFormulaWriter::hillOrder(bool carbon) const {
    std::vector<std::size_t> order(terms_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) {
        const Term& a = terms_[i];
        const Term& b = terms_[j];
        if (a.known != b.known) return a.known;
        if (!a.known) return false;  // names without a symbol keep their row order
        const int ra = rank(a.symbol, carbon), rb = rank(b.symbol, carbon);
        if (ra != rb) return ra < rb;
        if (a.symbol != b.symbol) return a.symbol < b.symbol;
        return a.massNumber < b.massNumber;
    });
    return order;
}

std::vector<HillFormulaWriter::Packed> HillFormulaWriter::pack(const std::vector<std::size_t>& order) const {
    std::vector<Packed> packed;
    for (std::size_t i : order) {
        const Term& t = terms_[i];
        Packed p{};
        if (t.text.size() <= sizeof p.text) {
            std::memcpy(p.text, t.text.data(), t.text.size());
            p.length = static_cast<std::uint8_t>(t.text.size());
        }
        p.single = t.rows.size() == 1 && t.rows.front() < kSeveral ? static_cast<std::uint32_t>(t.rows.front()) : kSeveral;
        p.term = static_cast<std::uint32_t>(i);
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
    bool carbon = false;
    for (std::size_t i : carbonTerms_) carbon = carbon || countOf(terms_[i], counts) != 0;
    for (const Packed& p : carbon ? packedWithCarbon_ : packedWithout_) {
        const long long n = p.single != kSeveral ? counts[p.single] : count(terms_[p.term], counts);
        if (n == 0) continue;
        if (p.length != 0) {
            std::memcpy(out, p.text, sizeof p.text);  // room for it: maxLength counts 20 digits a term
            out += p.length;
        } else {
            const std::string& text = terms_[p.term].text;
            std::memcpy(out, text.data(), text.size());
            out += text.size();
        }
        if (n == 1) continue;
        // The usual counts take the short path of to_chars.
        if (n > 0 && n < 1000000000)
            out = std::to_chars(out, out + 20, static_cast<unsigned>(n)).ptr;
        else
            out = std::to_chars(out, out + 20, n).ptr;
    }
    return out;
}

std::string HillFormula(std::span<const NamedCount> composition) {
    std::vector<std::string> names;
    std::vector<int> counts;
    for (const NamedCount& part : composition) {
        names.emplace_back(part.name);
        counts.push_back(part.count);
    }
    return HillFormulaWriter(names)(counts);
}

}  // namespace elements
