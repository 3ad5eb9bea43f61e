#include "elements/formula_order.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdint>
#include <map>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

namespace elements {

namespace {

bool isUpper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
bool isLower(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

constexpr long long kCountCap = 1'000'000'000'000LL;

long long readCount(std::string_view text, std::size_t& i) {
    if (i >= text.size() || !isDigit(text[i])) return 1;
    long long count = 0;
    while (i < text.size() && isDigit(text[i])) {
        count = std::min<long long>(count * 10 + (text[i] - '0'), kCountCap);
        ++i;
    }
    return count;
}

// One term of a formula: an element (or heavy isotope) and its count, the
// symbol a view into the formula's text.
struct Term {
    int group;                // 0 carbon, 1 hydrogen, 2 any other symbol, 3 text without a symbol
    std::string_view symbol;  // the element's, without a mass number
    int massNumber;           // 0 at natural composition
    long long count;
};

// Calls f(term) for each term of a formula as written. A name with no symbol
// ends the formula: the rest is one term of its own.
template <typename F>
void forEachTerm(std::string_view text, F&& f) {
    std::size_t i = 0;
    while (i < text.size()) {
        Term term{2, {}, 0, 0};
        if (text[i] == '[') {
            std::size_t j = i + 1;
            while (j < text.size() && isDigit(text[j]))
                term.massNumber = std::min(term.massNumber * 10 + (text[j++] - '0'), 100'000'000);
            const std::size_t start = j;
            if (j < text.size() && isUpper(text[j])) ++j;
            while (j < text.size() && isLower(text[j])) ++j;
            if (j >= text.size() || text[j] != ']' || j == start) break;
            term.symbol = text.substr(start, j - start);
            i = j + 1;
        } else if (isUpper(text[i])) {
            const std::size_t start = i++;
            while (i < text.size() && isLower(text[i])) ++i;
            term.symbol = text.substr(start, i - start);
        } else {
            break;
        }
        term.count = readCount(text, i);
        term.group = term.symbol == "C" ? 0 : term.symbol == "H" ? 1 : 2;
        f(term);
    }
    if (i < text.size()) f(Term{3, text.substr(i), 0, 1});
}

// The elements the formulas name, each given a number as it first appears.
// The few symbols of a search's formulas are found among the recent ones
// without building a key.
class Slots {
public:
    // `position`: the term's place in its formula. Formulas of one search name
    // their elements in the same order, so the element the last formula had
    // there is tried first.
    std::size_t idOf(const Term& t, std::size_t position) {
        if (position < kRecent && guess_[position] < recent_.size()) {
            const Recent& g = recent_[guess_[position]];
            if (g.massNumber == t.massNumber && g.group == t.group && g.symbol == t.symbol) return g.id;
        }
        for (std::size_t k = 0; k < recent_.size(); ++k) {
            const Recent& r = recent_[k];
            if (r.massNumber == t.massNumber && r.group == t.group && r.symbol == t.symbol) {
                if (position < kRecent) guess_[position] = k;
                return r.id;
            }
        }
        auto [it, added] = ids_.try_emplace(std::make_tuple(t.group, std::string(t.symbol), t.massNumber), ids_.size());
        if (recent_.size() < kRecent) recent_.push_back({t.group, std::get<1>(it->first), t.massNumber, it->second});
        return it->second;
    }
    std::size_t size() const { return ids_.size(); }
    // The place of each id in Hill order.
    std::vector<std::size_t> places() const {
        std::vector<std::size_t> place(ids_.size());
        std::size_t next = 0;
        for (const auto& [key, id] : ids_) place[id] = next++;
        return place;
    }

private:
    struct Recent {
        int group;
        std::string_view symbol;  // the map's own copy, which stays put
        int massNumber;
        std::size_t id;
    };
    static constexpr std::size_t kRecent = 32;
    std::map<std::tuple<int, std::string, int>, std::size_t> ids_;
    std::vector<Recent> recent_;
    std::array<std::size_t, kRecent> guess_{};  // at each place of a formula, the recent entry last found there
};

// Reorders `order` stably by values[order[i]] (descending when asked): a
// counting sort of 16-bit digits, the low digit first, skipping a digit every
// value shares.
void stableSortBy(std::vector<std::size_t>& order, const std::uint32_t* values, bool descending) {
    const std::size_t n = order.size();
    std::vector<std::uint32_t> gathered(n);
    std::uint32_t top = 0;
    for (std::size_t i = 0; i < n; ++i) top = std::max(top, gathered[i] = values[order[i]]);
    if (descending)
        for (std::uint32_t& v : gathered) v = top - v;
    std::vector<std::size_t> nextOrder(n);
    std::vector<std::uint32_t> nextValues(n);
    for (int shift = 0; shift < 32 && (top >> shift) != 0; shift += 16) {
        const std::uint32_t span = std::min<std::uint32_t>(top >> shift, 0xFFFF) + 1;
        std::vector<std::size_t> start(span + 1, 0);
        for (std::uint32_t v : gathered) ++start[((v >> shift) & 0xFFFF) + 1];
        if (std::count(start.begin(), start.end(), n) == 1) continue;  // one digit for all
        std::partial_sum(start.begin(), start.end(), start.begin());
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t at = start[(gathered[i] >> shift) & 0xFFFF]++;
            nextOrder[at] = order[i];
            nextValues[at] = gathered[i];
        }
        order.swap(nextOrder);
        gathered.swap(nextValues);
    }
}

}  // namespace

bool HillFormulaBefore(std::string_view a, std::string_view b) {
    // b first: the stable order moves a before it only when a sorts first.
    const std::string_view pair[] = {b, a};
    return HillFormulaOrder(pair, false).front() == 1;
}

std::vector<std::size_t> HillFormulaOrder(std::span<const std::string_view> formulas, bool descending) {
    // Every element any formula names gets a slot, in Hill order; a row's key is
    // its count in each slot, 0 for an element it lacks. Keys are sorted slot by
    // slot, the last first, each sort stable; equal keys then fall back to the text.
    const std::size_t n = formulas.size();
    // Read twice: once for the elements named, once for the counts, rather than
    // keeping every term of millions of formulas in between.
    // The texts of a sorted table lie far apart in memory: each is asked for a
    // few rows ahead.
    constexpr std::size_t kAhead = 16;
    const auto ahead = [&](std::size_t r) {
        if (r + kAhead < n && !formulas[r + kAhead].empty()) __builtin_prefetch(formulas[r + kAhead].data());
    };
    Slots slots;
    for (std::size_t r = 0; r < n; ++r) {
        ahead(r);
        std::size_t position = 0;
        forEachTerm(formulas[r], [&](const Term& t) { slots.idOf(t, position++); });
    }
    const std::vector<std::size_t> place = slots.places();
    const std::size_t width = slots.size();
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto byText = [&](std::size_t a, std::size_t b) {
        return descending ? formulas[b] < formulas[a] : formulas[a] < formulas[b];
    };
    // Column by column: slot s of row r at keys[s * n + r].
    std::vector<std::uint32_t> keys(width * n, 0);
    bool wide = false;  // a count past 32 bits, which no search writes
    for (std::size_t r = 0; r < n && !wide; ++r) {
        ahead(r);
        std::size_t position = 0;
        forEachTerm(formulas[r], [&](const Term& t) {
            std::uint32_t& key = keys[place[slots.idOf(t, position++)] * n + r];
            const long long sum = static_cast<long long>(key) + t.count;
            wide = wide || sum > UINT32_MAX;
            key = static_cast<std::uint32_t>(sum);
        });
    }
    if (wide) {
        // Whole keys of 64 bits, row by row, compared in one stable sort.
        std::vector<long long> exact(width * n, 0);
        for (std::size_t r = 0; r < n; ++r) {
            std::size_t position = 0;
            forEachTerm(formulas[r], [&](const Term& t) { exact[r * width + place[slots.idOf(t, position++)]] += t.count; });
        }
        const auto before = [&](std::size_t a, std::size_t b) {
            const long long* x = exact.data() + a * width;
            const long long* y = exact.data() + b * width;
            const auto [px, py] = std::mismatch(x, x + width, y);
            if (px != x + width) return descending ? *py < *px : *px < *py;
            return byText(a, b);
        };
        std::stable_sort(order.begin(), order.end(), before);
        return order;
    }
    // A hash of each row's key, so that neighbours are told apart with one read.
    std::vector<std::uint64_t> hashes(n, 0);
    for (std::size_t s = 0; s < width; ++s)
        for (std::size_t r = 0; r < n; ++r) hashes[r] = (hashes[r] ^ keys[s * n + r]) * 0x9E3779B97F4A7C15ull;
    for (std::size_t s = width; s-- > 0;) stableSortBy(order, keys.data() + s * n, descending);
    // Rows of equal keys stand together, in their own order: the text decides
    // among them.
    const auto sameKey = [&](std::size_t a, std::size_t b) {
        if (hashes[a] != hashes[b]) return false;
        for (std::size_t s = 0; s < width; ++s)
            if (keys[s * n + a] != keys[s * n + b]) return false;
        return true;
    };
    for (std::size_t run = 0; run < n;) {
        std::size_t end = run + 1;
        while (end < n && sameKey(order[run], order[end])) ++end;
        if (end - run > 1)
            std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(run),
                             order.begin() + static_cast<std::ptrdiff_t>(end), byText);
        run = end;
    }
    return order;
}

}  // namespace elements
