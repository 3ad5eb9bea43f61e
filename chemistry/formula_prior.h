// How plausible a neutral formula is before any measurement: real compounds'
// formulas have shapes (hydrogens, heteroatoms and halogens per carbon) that most
// formulas of the same mass do not. As ln odds, real compound against a candidate
// of a search, over a few ratios to the carbon count, each cut into bins; the
// table and its weight are data (chemistry/formula_prior.csv says from what, and
// which script fits them).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace chemistry {

class FormulaPrior {
public:
    // The fitted prior, built in.
    static const FormulaPrior& Fitted();
    // The prior of a table in the format of chemistry/formula_prior.csv. Throws
    // std::invalid_argument for text that is no such table.
    static FormulaPrior FromCsv(std::string_view csv);

    // The element symbols whose ratio to carbon it weighs, in the order
    // logOdds takes their counts.
    const std::vector<std::string>& symbols() const { return symbols_; }
    // The weighted ln odds of a formula with `carbon` carbons (none counts as
    // one) and counts[i] atoms of symbols()[i].
    double logOdds(int carbon, std::span<const int> counts) const;

private:
    double weight_ = 1.0;
    std::vector<std::string> symbols_;
    // Per symbol: each bin's upper edge of the ratio (0: none) and its ln odds.
    std::vector<std::vector<double>> uppers_, values_;
};

}  // namespace chemistry
