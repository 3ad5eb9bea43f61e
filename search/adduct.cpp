#include "search/adduct.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "elements/atomic_masses.h"
#include "elements/element_catalogue.h"
#include "elements/element_symbols.h"
#include "elements/formula_cursor.h"
#include "search/enumeration.h"

namespace search {

namespace {

// Longer than any adduct a chemist writes; the limit keeps every count below the
// int range.
constexpr std::size_t kMaxAdductLength = 120;
constexpr int kMaxMultiplier = 100;
constexpr int kMaxCount = 999;

bool knownSymbol(std::string_view symbol) { return elements::CatalogueEntryForSymbol(symbol) != nullptr; }

// The heavy isotope "37Cl" names, when its mass number is no count: every
// isotope the program knows but deuterium, since "2H" in an adduct is two
// hydrogens ([M+2H]2+).
const elements::HeavyIsotope* isotopeNamed(std::string_view name) {
    const elements::HeavyIsotope* heavy = elements::FindHeavyIsotope(name);
    if (heavy == nullptr || heavy->massNumber <= 2) return nullptr;
    if (name.substr(0, std::to_string(heavy->massNumber).size()) != std::to_string(heavy->massNumber)) return nullptr;
    return heavy;
}

// What an adduct atom weighs: its evaluated mass, or the catalogue's for an
// element the evaluation table leaves out.
double atomMass(std::string_view symbol) {
    if (const std::optional<double> evaluated = elements::EvaluatedAtomicMass(symbol)) return *evaluated;
    if (const elements::HeavyIsotope* heavy = elements::FindHeavyIsotope(symbol)) return heavy->exactMass;
    return elements::CatalogueEntryForSymbol(symbol)->exactMass;
}

// Source: the abbreviations in the precursor types of MassBank records (MassBank
// record format, AC$MASS_SPECTROMETRY: ION_TYPE / MS$FOCUSED_ION: PRECURSOR_TYPE),
// each with the formula of the compound it names.
constexpr std::array<AdductAbbreviation, 8> kAbbreviations{{
    {"ACN", "CH3CN", "acetonitrile"},
    {"FA", "HCOOH", "formic acid"},
    {"HAc", "CH3COOH", "acetic acid"},
    {"OAc", "CH3COO", "acetate"},
    {"MeOH", "CH3OH", "methanol"},
    {"TFA", "CF3COOH", "trifluoroacetic acid"},
    {"IsoProp", "C3H7OH", "isopropanol"},
    {"DMSO", "C2H6OS", "dimethyl sulfoxide"},
}};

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
class Reader : public elements::FormulaCursor {
public:
    using FormulaCursor::FormulaCursor;
    // The length of the heavy isotope ("37Cl") that starts here, or 0.
    std::size_t isotopeAhead() const {
        const std::string_view ahead = rest();
        std::size_t end = 0;
        while (end < ahead.size() && std::isdigit(static_cast<unsigned char>(ahead[end]))) ++end;
        if (end == 0 || end >= ahead.size() || !std::isupper(static_cast<unsigned char>(ahead[end]))) return 0;
        ++end;
        if (end < ahead.size() && std::islower(static_cast<unsigned char>(ahead[end]))) ++end;
        return isotopeNamed(ahead.substr(0, end)) != nullptr ? end : 0;
    }
    // The text up to the next group sign or the closing bracket.
    std::string_view groupAhead() const {
        const std::string_view ahead = rest();
        return ahead.substr(0, ahead.find_first_of("+-]"));
    }
};

// The charge a group carries when its composition is one of these: the
// common cations, anions and neutral molecules of electrospray. A group taken
// away carries the opposite charge (losing H gives -1, losing H2O gives 0).
struct GroupCharge {
    std::string_view formula;
    int charge;
};
constexpr std::array<GroupCharge, 32> kGroupCharges{{
    {"H", 1},     {"Li", 1},       {"Na", 1},      {"K", 1},       {"Rb", 1},       {"Cs", 1},    {"Ag", 1},
    {"NH4", 1},   {"Mg", 2},       {"Ca", 2},      {"F", -1},      {"Cl", -1},      {"Br", -1},   {"I", -1},
    {"OH", -1},   {"HCOO", -1},    {"CH3COO", -1}, {"CF3COO", -1}, {"H2O", 0},      {"NH3", 0},   {"CO", 0},
    {"CO2", 0},   {"CH3OH", 0},    {"HCOOH", 0},   {"CH3COOH", 0}, {"CH3CN", 0},    {"C2H5OH", 0},
    {"CF3COOH", 0}, {"C3H7OH", 0}, {"C2H6OS", 0},  {"37Cl", -1},   {"81Br", -1},
}};

// The atoms of a formula written in element symbols with counts ("CH3COO");
// the error names what is wrong.
struct FormulaParse {
    std::vector<AtomCount> atoms;
    std::string error;
};

FormulaParse readFormula(Reader& in) {
    FormulaParse result;
    // A heavy isotope ("37Cl") opens a formula only, where a count could not be meant.
    if (const std::size_t length = in.isotopeAhead(); length > 0) {
        addAtoms(result.atoms, in.skip(length), 1);
        if (!in.atUpper()) return result;
    }
    if (!in.atUpper()) {
        result.error = in.atEnd() ? "a group ends without a formula"
                                  : "\"" + std::string(1, in.peek()) + "\" is no element symbol";
        return result;
    }
    while (in.atUpper()) {
        const std::string_view symbol = in.symbol();
        if (!knownSymbol(symbol)) {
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

// The charge of a group: of a known one, or of a whole multiple of it ("H2" is
// two protons, as "2H" is, so [M+H2]+ and [M+2H]+ are judged alike).
std::optional<int> groupCharge(const std::vector<AtomCount>& atoms) {
    for (const GroupCharge& known : kGroupCharges) {
        Reader in(known.formula);
        std::vector<AtomCount> multiple = readFormula(in).atoms;
        const AtomCount& unit = multiple.front();
        const auto same = std::find_if(atoms.begin(), atoms.end(), [&](const AtomCount& a) { return a.symbol == unit.symbol; });
        if (same == atoms.end() || same->count <= 0 || same->count % unit.count != 0) continue;
        const int times = same->count / unit.count;
        for (AtomCount& atom : multiple) atom.count *= times;
        if (sameComposition(multiple, atoms)) return known.charge * times;
    }
    return std::nullopt;
}

// A group that is a symbol and a count equal to one of its heavy isotopes' mass
// numbers ("Cl37"): the isotope written the wrong way round, not 37 atoms.
std::optional<std::string> reversedIsotope(std::string_view group) {
    std::size_t digits = group.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(group[digits - 1]))) --digits;
    if (digits == 0 || digits == group.size()) return std::nullopt;
    const std::string turned = std::string(group.substr(digits)) + std::string(group.substr(0, digits));
    if (isotopeNamed(turned) == nullptr) return std::nullopt;
    return turned;
}

const AdductAbbreviation* abbreviationNamed(std::string_view text) {
    const auto it = std::find_if(kAbbreviations.begin(), kAbbreviations.end(),
                                 [text](const AdductAbbreviation& a) { return a.abbreviation == text; });
    return it == kAbbreviations.end() ? nullptr : &*it;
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
    int groups = 0;
    while (in.peek() == '+' || in.peek() == '-') {
        ++groups;
        const int sign = in.take('+') ? 1 : (in.take('-'), -1);
        int count = 1;
        if (in.atDigit() && in.isotopeAhead() == 0) {
            const std::optional<int> n = in.number(kMaxCount);
            if (!n || *n == 0) return fail("the count of a group must be 1 to " + std::to_string(kMaxCount));
            count = *n;
        }
        // A whole group may be an abbreviation ("OAc" is acetate, never oxygen and
        // actinium); it is looked up before the symbols are read.
        const std::string_view written = in.groupAhead();
        if (const std::optional<std::string> turned = reversedIsotope(written))
            return fail("\"" + std::string(written) + "\" would be " + std::string(written.substr(written.find_first_of("0123456789"))) +
                        " atoms; the isotope is written with its mass number first: " + *turned + ", as in [M+" + *turned + "]-");
        FormulaParse group;
        if (const AdductAbbreviation* abbreviation = abbreviationNamed(written)) {
            Reader formula(abbreviation->formula);
            group = readFormula(formula);
            in.skip(written.size());
        } else {
            group = readFormula(in);
        }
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
    const bool digits = in.atDigit();
    if (digits) {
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
    // "]++" is the charge 2 as libraries write it; "]2++" says it twice.
    while (in.peek() == (sign > 0 ? '+' : '-')) {
        if (digits) return fail("the charge is written twice, as a number and as repeated signs");
        in.take(in.peek());
        if (++magnitude > kMaxCharge) return fail("the charge must be 1 to " + std::to_string(kMaxCharge));
    }
    adduct.radical = in.take('*') || in.take('.');
    if (in.peek() == '/')
        return fail("it names two ions, one or the other; give each as an adduct of its own");
    if (!in.atEnd()) return fail("\"" + std::string(in.rest()) + "\" follows the charge");
    adduct.charge = sign * magnitude;

    // Ions made by taking or giving electrons ([M]+, [M+H2O]+) carry no charge
    // of their groups; otherwise the groups decide the charge.
    if (chargeDetermined && groupsCharge != 0 && groupsCharge != adduct.charge)
        return fail("its groups give the charge " + signedNumber(groupsCharge) + ", but it is written with the charge " +
                    signedNumber(adduct.charge));
    if (adduct.radical && chargeDetermined && groupsCharge != 0)
        return fail("its groups carry its charge, so it is no radical ion; leave out the radical mark");
    // A single molecule written with no groups and no radical mark carries the
    // charge on its own atoms; [2M]+ and the groups' ions keep the electron's charge.
    adduct.preCharged = groups == 0 && adduct.multiplier == 1 && !adduct.radical;

    dropZeros(adduct.net);
    for (const AtomCount& atom : adduct.net) adduct.mass += atom.count * atomMass(atom.symbol);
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

std::span<const AdductAbbreviation> AdductAbbreviations() { return kAbbreviations; }

std::span<const std::string_view> CommonAdducts() {
    static constexpr std::array<std::string_view, 15> kCommon{
        "[M+H]+", "[M+Na]+", "[M+K]+",     "[M+NH4]+",    "[M+H-H2O]+", "[M+2H]2+", "[M+H+Na]2+", "[2M+H]+",
        "[M]+",   "[M-H]-",  "[M+Cl]-",    "[M+HCOO]-",   "[M+CH3COO]-", "[2M-H]-", "[M]-",
    };
    return kCommon;
}

}  // namespace search
