// The plausibility rules of Kind and Fiehn's "Seven Golden Rules" (BMC
// Bioinformatics 8:105, 2007) that need no spectrum: element count limits by mass
// (rule 1), LEWIS and SENIOR (rule 2), the H/C ratio (rule 4), the heteroatom
// ratios (rule 5) and the multiple-element counts of N, O, P and S (rule 6). They
// judge a neutral molecule.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_setup.h"

namespace search {

enum class RulesMode {
    Off,
    Golden,          // the paper's common ranges of the ratios (99.7 % of its formulas)
    GoldenExtended,  // the extended ranges (99.99 %)
};

// The elements the rules name, in the order of the paper's tables.
enum class RuleElement { C, H, N, O, P, S, F, Cl, Br, Si };
inline constexpr int kRuleElementCount = 10;

// The paper's numbers, as its tables give them.
struct CountLimitRow {  // rule 1: the largest counts found in one library below a mass
    double massBelow;
    std::string_view library;
    int max[kRuleElementCount];  // -1 where the library gives no number
};
struct RatioRow {  // rules 4 and 5: element / carbon, in tenths
    RuleElement element;
    int commonLow, commonHigh;
    int extendedLow, extendedHigh;
};
struct MultipleCountRow {  // rule 6: when every named element has more than `above` atoms
    std::string_view name;   // "NOPS"
    int above;
    int below[kRuleElementCount];  // each named element needs fewer atoms than this; 0: not named
};
struct GoldenRuleNumbers {
    std::span<const CountLimitRow> countLimits;
    std::span<const RatioRow> ratios;
    std::span<const MultipleCountRow> multipleCounts;
};
const GoldenRuleNumbers& GoldenRuleTable();

// One failed rule is one bit; the names, in this order, are "Counts", "H/C",
// "N/C", "O/C", "P/C", "S/C", "F/C", "Cl/C", "Br/C", "Si/C", "NOPS", "NOP", "OPS",
// "PSN", "NOS", "LEWIS", "SENIOR".
using FailedRules = std::uint32_t;

// ';'-separated names of the failed rules, empty when all pass.
std::string DescribeFailedRules(FailedRules failed);

// What each name of DescribeFailedRules stands for, in bit order, with the
// numbers the mode judges by: the legend of a Rules column.
struct RuleCode {
    std::string code;     // "H/C"
    std::string meaning;  // "H atoms per C atom outside 0.2 to 3.1"
};
std::vector<RuleCode> RuleLegend(RulesMode mode);

// The rules over one element set. Rows are recognised by their catalogue names
// and symbols ("Carbon" or "C"; "13C" counts as carbon); an element the rules do
// not know takes part in LEWIS and SENIOR with its table valence and in no other
// rule. Every row takes part in LEWIS and SENIOR with its table valence.
class PlausibilityRules {
public:
    PlausibilityRules(const std::vector<ElementRow>& rows, RulesMode mode);

    // counts: the neutral molecule's, in row order; mass: its mass in u. A
    // non-zero charge judges an even-electron ion that carries that charge on its
    // own atoms (a pre-charged molecule, [M]+) by the valences its charged atom has.
    FailedRules judge(std::span<const int> counts, double mass, int charge = 0) const;

private:
    std::vector<int> element_;  // per row: the RuleElement index, -1 when none
    std::vector<int> valence_;
    bool extended_;
};

// "golden" or "golden-extended"; false for any other text.
bool ParseRulesMode(std::string_view text, RulesMode& mode);

}  // namespace search
