#include "search/plausibility_rules.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "elements/element_symbols.h"

namespace search {

namespace {

using E = RuleElement;
constexpr std::array<std::string_view, kRuleElementCount> kSymbols{"C", "H", "N", "O", "P", "S", "F", "Cl", "Br", "Si"};

//                                        C    H   N   O  P   S   F  Cl  Br  Si
constexpr std::array<CountLimitRow, 7> kCountLimits{{
    {500.0, "DNP", {29, 72, 10, 18, 4, 7, 15, 8, 5, -1}},
    {500.0, "Wiley", {39, 72, 20, 20, 9, 10, 16, 10, 4, 8}},
    {1000.0, "DNP", {66, 126, 25, 27, 6, 8, 16, 11, 8, -1}},
    {1000.0, "Wiley", {78, 126, 20, 27, 9, 14, 34, 12, 8, 14}},
    {2000.0, "DNP", {115, 236, 32, 63, 6, 8, 16, 11, 8, -1}},
    {2000.0, "Wiley", {156, 180, 20, 40, 9, 14, 48, 12, 10, 15}},
    {3000.0, "DNP", {162, 208, 48, 78, 6, 9, 16, 11, 8, -1}},
}};

// In tenths: H/C 0.2 to 3.1 in the common range, 0.1 to 6 in the extended one.
constexpr std::array<RatioRow, 9> kRatios{{
    {E::H, 2, 31, 1, 60},
    {E::N, 0, 13, 0, 40},
    {E::O, 0, 12, 0, 30},
    {E::P, 0, 3, 0, 20},
    {E::S, 0, 8, 0, 30},
    {E::F, 0, 15, 0, 60},
    {E::Cl, 0, 8, 0, 20},
    {E::Br, 0, 8, 0, 20},
    {E::Si, 0, 5, 0, 10},
}};

//                                                   C  H   N   O  P  S  F Cl Br Si
constexpr std::array<MultipleCountRow, 5> kMultipleCounts{{
    {"NOPS", 1, {0, 0, 10, 20, 4, 3, 0, 0, 0, 0}},
    {"NOP", 3, {0, 0, 11, 22, 6, 0, 0, 0, 0, 0}},
    {"OPS", 1, {0, 0, 0, 14, 3, 3, 0, 0, 0, 0}},
    {"PSN", 1, {0, 0, 4, 0, 3, 3, 0, 0, 0, 0}},
    {"NOS", 6, {0, 0, 19, 14, 0, 8, 0, 0, 0, 0}},
}};

constexpr GoldenRuleNumbers kNumbers{kCountLimits, kRatios, kMultipleCounts};

// Per row of kCountLimits, the larger of the libraries' counts below its mass
// limit: what rule 1 allows there, worked out once rather than for every
// molecule judged.
constexpr auto kRangeLimits = [] {
    std::array<std::array<int, kRuleElementCount>, kCountLimits.size()> limits{};
    for (std::size_t i = 0; i < kCountLimits.size(); ++i)
        for (std::size_t e = 0; e < limits[i].size(); ++e) {
            int limit = -1;
            for (const CountLimitRow& row : kCountLimits)
                if (row.massBelow == kCountLimits[i].massBelow) limit = std::max(limit, row.max[e]);
            limits[i][e] = limit;
        }
    return limits;
}();

// Bit positions of FailedRules.
constexpr int kCountsBit = 0;
constexpr int kRatioBit = 1;                                       // one per ratio row
constexpr int kMultipleBit = kRatioBit + static_cast<int>(kRatios.size());  // one per rule 6 row
constexpr int kLewisBit = kMultipleBit + static_cast<int>(kMultipleCounts.size());
constexpr int kSeniorBit = kLewisBit + 1;

std::string ruleName(int bit) {
    if (bit == kCountsBit) return "Counts";
    if (bit < kMultipleBit) return std::string(kSymbols[static_cast<int>(kRatios[bit - kRatioBit].element)]) + "/C";
    if (bit < kLewisBit) return std::string(kMultipleCounts[bit - kMultipleBit].name);
    return bit == kLewisBit ? "LEWIS" : "SENIOR";
}

int ruleElementOf(const std::string& name) {
    std::string_view symbol = name;
    if (const auto own = elements::SymbolForName(name)) {
        symbol = *own;
    } else if (const elements::HeavyIsotope* heavy = elements::FindHeavyIsotope(name)) {
        if (const auto parent = elements::SymbolForName(heavy->parent)) symbol = *parent;
    }
    const auto it = std::find(kSymbols.begin(), kSymbols.end(), symbol);
    return it == kSymbols.end() ? -1 : static_cast<int>(it - kSymbols.begin());
}

}  // namespace

const GoldenRuleNumbers& GoldenRuleTable() { return kNumbers; }

std::string DescribeFailedRules(FailedRules failed) {
    std::string text;
    for (int bit = 0; bit <= kSeniorBit; ++bit) {
        if ((failed & (FailedRules{1} << bit)) == 0) continue;
        if (!text.empty()) text += ';';
        text += ruleName(bit);
    }
    return text;
}

namespace {

// A ratio in tenths as text: 31 -> "3.1", 60 -> "6".
std::string tenthsText(int tenths) {
    return std::to_string(tenths / 10) + (tenths % 10 != 0 ? "." + std::to_string(tenths % 10) : std::string());
}

// "N, O, P and S"
std::string namedElements(const MultipleCountRow& row) {
    std::vector<std::string_view> names;
    for (int e = 0; e < kRuleElementCount; ++e)
        if (row.below[e] != 0) names.push_back(kSymbols[static_cast<std::size_t>(e)]);
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + std::string(names[i]);
    return text;
}

std::string ruleMeaning(int bit, bool extended) {
    if (bit == kCountsBit) {
        std::string text = "more atoms of an element than the DNP and Wiley libraries hold below the molecule's mass (";
        double massBelow = 0.0;
        for (std::size_t i = 0; i < kCountLimits.size(); ++i) {
            if (kCountLimits[i].massBelow == massBelow) continue;
            massBelow = kCountLimits[i].massBelow;
            if (i != 0) text += "; ";
            text += "below " + std::to_string(static_cast<int>(massBelow)) + " u:";
            for (std::size_t e = 0; e < kSymbols.size(); ++e)
                if (kRangeLimits[i][e] >= 0) text += " " + std::string(kSymbols[e]) + " " + std::to_string(kRangeLimits[i][e]);
        }
        return text + ")";
    }
    if (bit < kMultipleBit) {
        const RatioRow& ratio = kRatios[static_cast<std::size_t>(bit - kRatioBit)];
        return std::string(kSymbols[static_cast<std::size_t>(ratio.element)]) + " atoms per C atom outside " +
               tenthsText(extended ? ratio.extendedLow : ratio.commonLow) + " to " +
               tenthsText(extended ? ratio.extendedHigh : ratio.commonHigh) + (extended ? " (extended range)" : "");
    }
    if (bit < kLewisBit) {
        const MultipleCountRow& row = kMultipleCounts[static_cast<std::size_t>(bit - kMultipleBit)];
        std::string text = "with more than " + std::to_string(row.above) + " atom" + (row.above == 1 ? "" : "s") +
                           " each of " + namedElements(row) + ", too many of one (at most";
        for (int e = 0; e < kRuleElementCount; ++e)
            if (row.below[e] != 0) text += " " + std::string(kSymbols[static_cast<std::size_t>(e)]) + " " + std::to_string(row.below[e] - 1);
        return text + ")";
    }
    if (bit == kLewisBit) return "the valences add up to an odd number: no molecule with every electron paired";
    return "the valences add up to less than twice the largest valence or twice the atoms less one: the atoms "
           "cannot make one connected molecule";
}

}  // namespace

std::vector<RuleCode> RuleLegend(RulesMode mode) {
    std::vector<RuleCode> legend;
    for (int bit = 0; bit <= kSeniorBit; ++bit)
        legend.push_back({ruleName(bit), ruleMeaning(bit, mode == RulesMode::GoldenExtended)});
    return legend;
}

PlausibilityRules::PlausibilityRules(const std::vector<ElementRow>& rows, RulesMode mode)
    : extended_(mode == RulesMode::GoldenExtended) {
    for (const ElementRow& row : rows) {
        element_.push_back(ruleElementOf(row.name));
        valence_.push_back(row.valence);
    }
}

FailedRules PlausibilityRules::judge(std::span<const int> counts, double mass, int charge) const {
    std::array<std::int64_t, kRuleElementCount> total{};
    std::int64_t valenceSum = 0, atoms = 0, largestValence = 0;
    for (std::size_t r = 0; r < counts.size() && r < element_.size(); ++r) {
        const std::int64_t n = counts[r];
        if (element_[r] >= 0) total[static_cast<std::size_t>(element_[r])] += n;
        valenceSum += n * valence_[r];
        atoms += n;
        if (n > 0) largestValence = std::max<std::int64_t>(largestValence, valence_[r]);
    }
    // An ion that carries its own charge: each charge gives one atom a bond more
    // (the nitrogen of a quaternary ammonium, an onium's phosphorus or sulphur) or
    // one fewer (the oxygen of a carboxylate), moving the valence sum by the
    // charge. So judged, an ion passes LEWIS and SENIOR exactly when the neutral
    // molecule one proton away does.
    valenceSum += charge;
    FailedRules failed = 0;
    const auto fail = [&failed](int bit) { failed |= FailedRules{1} << bit; };

    // Rule 1: below the first mass limit above the molecule's mass, the larger of
    // the libraries' counts; above the last limit no count is limited.
    const auto range = std::find_if(kCountLimits.begin(), kCountLimits.end(),
                                    [mass](const CountLimitRow& row) { return mass < row.massBelow; });
    if (range != kCountLimits.end()) {
        const auto& limits = kRangeLimits[static_cast<std::size_t>(range - kCountLimits.begin())];
        for (std::size_t e = 0; e < limits.size(); ++e)
            if (limits[e] >= 0 && total[e] > limits[e]) fail(kCountsBit);
    }

    // Rules 4 and 5, in integers (tenths), so that a ratio on a limit passes
    // exactly; without carbon, any atom of the element is out of range.
    const std::int64_t carbon = total[static_cast<std::size_t>(E::C)];
    for (std::size_t i = 0; i < kRatios.size(); ++i) {
        const RatioRow& ratio = kRatios[i];
        const std::int64_t low = extended_ ? ratio.extendedLow : ratio.commonLow;
        const std::int64_t high = extended_ ? ratio.extendedHigh : ratio.commonHigh;
        const std::int64_t tenths = 10 * total[static_cast<std::size_t>(ratio.element)];
        if (tenths < low * carbon || tenths > high * carbon) fail(kRatioBit + static_cast<int>(i));
    }

    // Rule 6.
    for (std::size_t i = 0; i < kMultipleCounts.size(); ++i) {
        const MultipleCountRow& row = kMultipleCounts[i];
        bool applies = true, exceeds = false;
        for (int e = 0; e < kRuleElementCount; ++e) {
            if (row.below[e] == 0) continue;
            applies = applies && total[static_cast<std::size_t>(e)] > row.above;
            exceeds = exceeds || total[static_cast<std::size_t>(e)] >= row.below[e];
        }
        if (applies && exceeds) fail(kMultipleBit + static_cast<int>(i));
    }

    // Rule 2. The sum of valences is odd exactly when the number of atoms of odd
    // valence is, so one test serves both forms of LEWIS.
    if (valenceSum % 2 != 0) fail(kLewisBit);
    if (valenceSum < 2 * largestValence || valenceSum < 2 * (atoms - 1)) fail(kSeniorBit);
    return failed;
}

bool ParseRulesMode(std::string_view text, RulesMode& mode) {
    if (text == "golden") {
        mode = RulesMode::Golden;
        return true;
    }
    if (text == "golden-extended") {
        mode = RulesMode::GoldenExtended;
        return true;
    }
    return false;
}

}  // namespace search
