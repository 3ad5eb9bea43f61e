#include "search/adduct.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "elements/element_catalogue.h"
#include "search/enumeration.h"

namespace search {

namespace {

// Longer than any adduct a chemist writes; the limit keeps every count below the
// int range.
constexpr std::size_t kMaxAdductLength = 120;
constexpr int kMaxMultiplier = 100;
constexpr int kMaxCount = 999;
constexpr int kMaxCharge = 20;  // the charge field's range

std::optional<double> symbolMass(std::string_view symbol) {
    const elements::CatalogueEntry* entry = elements::CatalogueEntryForSymbol(symbol);
    if (entry == nullptr) return std::nullopt;
    return entry->exactMass;
}

void addAtoms(std::vector<AtomCount>& atoms, std::string_view symbol, int count) {
    const auto same = std::find_if(atoms.begin(), atoms.end(), [&](const AtomCount& a) { return a.symbol == symbol; });
    if (same != atoms.end())
        same->count += count;
    else
        atoms.push_back(AtomCount{std::string(symbol), count});
}

void dropZeros(std::vector<AtomCount>& atoms) {
    std::erase_if(atoms, [](const AtomCount& a) { return a.count == 0; });
}

bool sameComposition(std::vector<AtomCount> a, std::vector<AtomCount> b) {
    const auto bySymbol = [](const AtomCount& x, const AtomCount& y) { return x.symbol < y.symbol; };
    std::sort(a.begin(), a.end(), bySymbol);
    std::sort(b.begin(), b.end(), bySymbol);
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const AtomCount& x, const AtomCount& y) { return x.symbol == y.symbol && x.count == y.count; });
}

// A cursor over the adduct text that reads the pieces of the notation.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}
    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    bool take(char c) {
        if (peek() != c) return false;
        ++pos_;
        return true;
    }
    bool atDigit() const { return std::isdigit(static_cast<unsigned char>(peek())) != 0; }
    bool atUpper() const { return std::isupper(static_cast<unsigned char>(peek())) != 0; }
    bool atLower() const { return std::islower(static_cast<unsigned char>(peek())) != 0; }

    // A whole number of up to `limit`; nullopt (and the cursor past the digits)
    // when it is larger.
    std::optional<int> number(int limit) {
        long long value = 0;
        bool tooLarge = false;
        while (atDigit()) {
            value = value * 10 + (text_[pos_++] - '0');
            if (value > limit) tooLarge = true, value = limit + 1;
        }
        if (tooLarge) return std::nullopt;
        return static_cast<int>(value);
    }
    std::string_view symbol() {
        const std::size_t start = pos_++;
        if (atLower()) ++pos_;
        return text_.substr(start, pos_ - start);
    }
    std::string_view rest() const { return text_.substr(std::min(pos_, text_.size())); }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// The charge a group carries when its composition is one of these: the
// common cations, anions and neutral molecules of electrospray. A group taken
// away carries the opposite charge (losing H gives -1, losing H2O gives 0).
struct GroupCharge {
    std::string_view formula;
    int charge;
};
constexpr std::array<GroupCharge, 27> kGroupCharges{{
    {"H", 1},     {"Li", 1},       {"Na", 1},      {"K", 1},       {"Rb", 1},       {"Cs", 1},    {"Ag", 1},
    {"NH4", 1},   {"Mg", 2},       {"Ca", 2},      {"F", -1},      {"Cl", -1},      {"Br", -1},   {"I", -1},
    {"OH", -1},   {"HCOO", -1},    {"CH3COO", -1}, {"CF3COO", -1}, {"H2O", 0},      {"NH3", 0},   {"CO", 0},
    {"CO2", 0},   {"CH3OH", 0},    {"HCOOH", 0},   {"CH3COOH", 0}, {"CH3CN", 0},    {"C2H5OH", 0},
}};

// The atoms of a formula written in element symbols with counts ("CH3COO");
// the error names what is wrong.
struct FormulaParse {
    std::vector<AtomCount> atoms;
    std::string error;
};

FormulaParse readFormula(Reader& in) {
    FormulaParse result;
    if (!in.atUpper()) {
        result.error = in.atEnd() ? "a group ends without a formula"
                                  : "\"" + std::string(1, in.peek()) + "\" is no element symbol";
        return result;
    }
    while (in.atUpper()) {
        const std::string_view symbol = in.symbol();
        if (!symbolMass(symbol)) {
            result.error = "\"" + std::string(symbol) + "\" is no element symbol";
            return result;
        }
        int count = 1;
        if (in.atDigit()) {
            const std::optional<int> n = in.number(kMaxCount);
            if (!n || *n == 0) {
                result.error = "the count after \"" + std::string(symbol) + "\" must be 1 to " + std::to_string(kMaxCount);
                return result;
            }
            count = *n;
        }
        addAtoms(result.atoms, symbol, count);
    }
    return result;
}

std::optional<int> groupCharge(const std::vector<AtomCount>& atoms) {
    for (const GroupCharge& known : kGroupCharges) {
        Reader in(known.formula);
        if (sameComposition(readFormula(in).atoms, atoms)) return known.charge;
    }
    return std::nullopt;
}

std::string signedNumber(int value) { return (value > 0 ? "+" : "") + std::to_string(value); }

}  // namespace

AdductParse ParseAdduct(std::string_view raw) {
    std::string text;
    for (char c : raw)
        if (c != ' ' && c != '\t') text += c;
    AdductParse result;
    const auto fail = [&](const std::string& why) {
        result.error = "Adduct \"" + text + "\": " + why + ".";
        return result;
    };
    if (text.empty()) {
        result.error = "An adduct is empty. Write it as, for example, [M+H]+.";
        return result;
    }
    if (text.size() > kMaxAdductLength) {
        text = text.substr(0, 20) + "...";
        return fail("longer than " + std::to_string(kMaxAdductLength) + " characters, too long for an adduct");
    }

    Reader in(text);
    if (!in.take('[')) return fail("write it in brackets with its charge, for example [M+H]+");
    Adduct adduct;
    if (in.atDigit()) {
        const std::optional<int> k = in.number(kMaxMultiplier);
        if (!k || *k == 0) return fail("the number of molecules before M must be 1 to " + std::to_string(kMaxMultiplier));
        adduct.multiplier = *k;
    }
    if (!in.take('M')) return fail("the molecule M is missing after \"[\"");

    bool chargeDetermined = true;
    int groupsCharge = 0;
    while (in.peek() == '+' || in.peek() == '-') {
        const int sign = in.take('+') ? 1 : (in.take('-'), -1);
        int count = 1;
        if (in.atDigit()) {
            const std::optional<int> n = in.number(kMaxCount);
            if (!n || *n == 0) return fail("the count of a group must be 1 to " + std::to_string(kMaxCount));
            count = *n;
        }
        const FormulaParse group = readFormula(in);
        if (!group.error.empty()) return fail(group.error);
        for (const AtomCount& atom : group.atoms) addAtoms(adduct.net, atom.symbol, sign * count * atom.count);
        if (const std::optional<int> charge = groupCharge(group.atoms))
            groupsCharge += sign * count * *charge;
        else
            chargeDetermined = false;
    }
    if (!in.take(']')) {
        if (in.atEnd()) return fail("the closing \"]\" is missing");
        return fail("\"" + std::string(1, in.peek()) + "\" cannot stand here; groups start with + or -");
    }

    int magnitude = 1;
    if (in.atDigit()) {
        const std::optional<int> n = in.number(kMaxCharge);
        if (!n || *n == 0) return fail("the charge must be 1 to " + std::to_string(kMaxCharge) + ", followed by + or -");
        magnitude = *n;
    }
    int sign = 0;
    if (in.take('+'))
        sign = 1;
    else if (in.take('-'))
        sign = -1;
    if (sign == 0) return fail("the charge is missing after \"]\", for example ]+ or ]2-");
    if (!in.atEnd()) return fail("\"" + std::string(in.rest()) + "\" follows the charge");
    adduct.charge = sign * magnitude;

    // Ions made by taking or giving electrons ([M]+, [M+H2O]+) carry no charge
    // of their groups; otherwise the groups decide the charge.
    if (chargeDetermined && groupsCharge != 0 && groupsCharge != adduct.charge)
        return fail("its groups give the charge " + signedNumber(groupsCharge) + ", but it is written with the charge " +
                    signedNumber(adduct.charge));

    dropZeros(adduct.net);
    for (const AtomCount& atom : adduct.net) adduct.mass += atom.count * *symbolMass(atom.symbol);
    adduct.text = std::move(text);
    result.adduct = std::move(adduct);
    return result;
}

double AdductIonMz(const Adduct& adduct, double neutralMass) {
    const double q = std::fabs(static_cast<double>(adduct.charge));
    return (adduct.multiplier * neutralMass + adduct.mass - adduct.charge * kElectronMass) / q;
}

NeutralWindow NeutralWindowFor(const Adduct& adduct, double mz, double halfWidth) {
    const double q = std::fabs(static_cast<double>(adduct.charge));
    const double k = adduct.multiplier;
    return {(q * mz + adduct.charge * kElectronMass - adduct.mass) / k, q * halfWidth / k};
}

std::span<const std::string_view> CommonAdducts() {
    static constexpr std::array<std::string_view, 15> kCommon{
        "[M+H]+", "[M+Na]+", "[M+K]+",     "[M+NH4]+",    "[M+H-H2O]+", "[M+2H]2+", "[M+H+Na]2+", "[2M+H]+",
        "[M]+",   "[M-H]-",  "[M+Cl]-",    "[M+HCOO]-",   "[M+CH3COO]-", "[2M-H]-", "[M]-",
    };
    return kCommon;
}

}  // namespace search
