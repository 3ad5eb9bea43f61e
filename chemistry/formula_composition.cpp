#include "chemistry/formula_composition.h"

#include <IsoSpec++/isoSpec++.h>
#include <IsoSpec++/element_tables.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "elements/element_catalogue.h"

namespace results {

namespace {

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

const elements::CatalogueEntry* catalogueEntry(std::string_view symbol) { return elements::CatalogueEntryForSymbol(symbol); }

// The mass of the isotope with this mass number, when it occurs in nature.
double stableIsotopeMass(std::string_view symbol, int massNumber) {
    for (std::size_t i = 0; i < IsoSpec::isospec_number_of_isotopic_entries; ++i)
        if (symbol == IsoSpec::elem_table_symbol[i] && IsoSpec::elem_table_massNo[i] == massNumber &&
            IsoSpec::elem_table_probability[i] > 0.0)
            return IsoSpec::elem_table_mass[i];
    return NAN;
}

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::vector<CompositionRow> rows() {
        if (text_.empty()) throw refusal::Refusal{"The formula is empty."};
        if (text_.size() > kMaxFormulaTextLength)
            throw refusal::Refusal{"The formula is longer than " + std::to_string(kMaxFormulaTextLength) +
                                   " characters."};
        while (at_ < text_.size()) {
            const std::size_t start = at_;
            CompositionRow row = text_[at_] == '[' ? isotope() : element();
            row.count = count(start);
            add(std::move(row));
        }
        return rows_;
    }

private:
    [[noreturn]] void fault(std::size_t start, const std::string& why) const {
        const std::size_t end = std::min(text_.size(), std::max(at_, start + 1));
        throw refusal::Refusal{"\"" + std::string(text_.substr(start, end - start)) + "\" in \"" +
                               std::string(text_) + "\": " + why};
    }

    std::string_view symbol() {
        const std::size_t start = at_;
        if (at_ >= text_.size() || !isUpper(text_[at_])) {
            ++at_;
            fault(start, "an element symbol (C, H, Na, ...) or a heavy isotope such as [13C] was expected here.");
        }
        ++at_;
        while (at_ < text_.size() && isLower(text_[at_])) ++at_;
        return text_.substr(start, at_ - start);
    }

    CompositionRow element() {
        const std::size_t start = at_;
        const std::string_view s = symbol();
        const elements::CatalogueEntry* entry = catalogueEntry(s);
        if (entry == nullptr) fault(start, "not an element symbol.");
        return {entry->name, entry->valence, entry->exactMass, 0};
    }

    CompositionRow isotope() {
        const std::size_t start = at_++;
        const std::size_t digits = at_;
        while (at_ < text_.size() && isDigit(text_[at_])) ++at_;
        int massNumber = 0;
        const auto parsed = std::from_chars(text_.data() + digits, text_.data() + at_, massNumber);
        if (at_ == digits || parsed.ec != std::errc())
            fault(start, "a heavy isotope is written with its mass number, as [13C].");
        const std::string_view s = symbol();
        if (at_ >= text_.size() || text_[at_] != ']') fault(start, "the isotope is not closed with \"]\".");
        ++at_;
        const elements::CatalogueEntry* entry = catalogueEntry(s);
        const double mass = entry != nullptr ? stableIsotopeMass(s, massNumber) : NAN;
        if (std::isnan(mass)) fault(start, "not a stable isotope of an element.");
        return {std::to_string(massNumber) + std::string(s), entry->valence, mass, 0};
    }

    int count(std::size_t start) {
        const std::size_t digits = at_;
        while (at_ < text_.size() && isDigit(text_[at_])) ++at_;
        if (at_ == digits) return 1;
        int n = 0;
        const auto parsed = std::from_chars(text_.data() + digits, text_.data() + at_, n);
        if (parsed.ec != std::errc()) fault(start, "the count is too large.");
        return n;
    }

    void add(CompositionRow row) {
        for (CompositionRow& existing : rows_)
            if (existing.name == row.name) {
                if (existing.count > INT32_MAX - row.count)
                    throw refusal::Refusal{"\"" + std::string(text_) + "\": too many atoms of one element."};
                existing.count += row.count;
                return;
            }
        rows_.push_back(std::move(row));
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::vector<CompositionRow> rows_;
};

}  // namespace

std::vector<CompositionRow> CompositionFromFormula(std::string_view text) { return Reader(text).rows(); }

}  // namespace results
