/*
 * Turns a list of named counts into one formula string. Names are first resolved to a symbol, plus
 * a mass number for a heavy isotope, and those that resolve alike are summed into one term.
 * Sorting waits until the whole list is merged, because whether carbon is present decides where
 * hydrogen goes.
 */
#include "cli/hill_formula.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "elements/element_symbols.h"
#include "results/isotope_fold.h"

namespace cli {

namespace {

struct Term {
    std::string symbol;  // element symbol, or the name itself when it has none
    int massNumber;      // 0 for the element at natural composition
    bool known;
    int count;
    std::size_t order;  // first row it came from, for names without a symbol
};

// Plain element names are tried first, then the heavy isotope table, whose parent element supplies
// the symbol. Count and order stay 0 here for HillFormula to fill in.
std::optional<Term> termFor(std::string_view name) {
    if (const auto symbol = elements::symbolForName(name)) return Term{std::string(*symbol), 0, true, 0, 0};
    for (const results::HeavyIsotope& heavy : results::heavyIsotopeTable()) {
        if (heavy.name != name) continue;
        if (const auto symbol = elements::symbolForName(heavy.parent))
            return Term{std::string(*symbol), heavy.massNumber, true, 0, 0};
    }
    return std::nullopt;
}

std::string label(const Term& t) {
    if (!t.known || t.massNumber == 0) return t.symbol;
    return "[" + std::to_string(t.massNumber) + t.symbol + "]";
}

// Hill rank of a symbol: C, then H, then alphabetical; without carbon, all alphabetical.
int rank(const std::string& symbol, bool hasCarbon) {
    if (!hasCarbon) return 2;
    if (symbol == "C") return 0;
    if (symbol == "H") return 1;
    return 2;
}

}  // namespace

std::string HillFormula(std::span<const NamedCount> composition) {
    std::vector<Term> terms;
    for (std::size_t i = 0; i < composition.size(); ++i) {
        const NamedCount& part = composition[i];
        // A zero count is dropped before it becomes a term, so carbon with count 0 does not switch
        // on the carbon-first order.
        if (part.count == 0) continue;
        Term term = termFor(part.name).value_or(Term{std::string(part.name), 0, false, 0, 0});
        term.order = i;
        const auto same = std::find_if(terms.begin(), terms.end(), [&](const Term& t) {
            return t.known == term.known && t.symbol == term.symbol && t.massNumber == term.massNumber;
        });
        if (same != terms.end()) {
            same->count += part.count;
        } else {
            term.count = part.count;
            terms.push_back(term);
        }
    }
    // Heavy carbon counts too, since its term also has the symbol C: 13C twice with four hydrogens
    // gives [13C]2H4.
    const bool hasCarbon = std::any_of(terms.begin(), terms.end(),
                                       [](const Term& t) { return t.known && t.symbol == "C"; });
    std::stable_sort(terms.begin(), terms.end(), [hasCarbon](const Term& a, const Term& b) {
        if (a.known != b.known) return a.known;
        if (!a.known) return a.order < b.order;
        const int ra = rank(a.symbol, hasCarbon), rb = rank(b.symbol, hasCarbon);
        if (ra != rb) return ra < rb;
        if (a.symbol != b.symbol) return a.symbol < b.symbol;
        // Natural composition has mass number 0, so it sorts ahead of its isotopes: C7 comes
        // before [13C].
        return a.massNumber < b.massNumber;
    });
    std::string formula;
    for (const Term& t : terms) {
        formula += label(t);
        if (t.count != 1) formula += std::to_string(t.count);
    }
    return formula;
}

}  // namespace cli
