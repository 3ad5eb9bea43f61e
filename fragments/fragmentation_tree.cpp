#include "fragments/fragmentation_tree.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <unordered_map>
#include <utility>
#include <cmath>
#include <numbers>
#include <numeric>

#include "elements/element_symbols.h"
#include "elements/hill_formula.h"
#include "fragments/tree_growth.h"

namespace fragments {

namespace {

std::string_view symbolOf(const std::string& name) {
    if (const auto symbol = elements::SymbolForName(name)) return *symbol;
    if (const elements::HeavyIsotope* heavy = elements::FindHeavyIsotope(name))
        if (const auto parent = elements::SymbolForName(heavy->parent)) return *parent;
    return {};
}

std::vector<std::string> namesOf(std::span<const results::CompositionRow> rows) {
    std::vector<std::string> names;
    for (const results::CompositionRow& row : rows) names.push_back(row.name);
    return names;
}

}  // namespace

double FragmentTolerancePpm(const FragmentPriors& priors, double mz) {
    return std::max(priors.fragmentPpm, mz > 0.0 ? priors.fragmentAbsolute / mz * 1e6 : 0.0);
}

double IntensityTerm(double relative, const FragmentPriors& priors) { return priors.intensity.at(relative); }

double MassTermBase(double tolerancePpm, const FragmentPriors& priors) {
    return std::log(2.0 * tolerancePpm / (priors.massSigmaPpm * std::sqrt(2.0 * std::numbers::pi)));
}

double MassTerm(double errorPpm, double tolerancePpm, const FragmentPriors& priors) {
    // A true fragment's error follows a normal law; a wrong explanation's lies
    // anywhere in the window.
    const double z = errorPpm / priors.massSigmaPpm;
    return MassTermBase(tolerancePpm, priors) - 0.5 * z * z;
}

namespace {

double mostOf(const BinnedLogOdds& table) {
    return table.values.empty() ? 0.0 : *std::max_element(table.values.begin(), table.values.end());
}

// The counts of a formula in Hill order over symbols, or nothing when it is
// not one (a bracket, a name that is no symbol).
std::optional<std::vector<std::pair<std::string, int>>> symbolCounts(std::string_view formula) {
    std::vector<std::pair<std::string, int>> terms;
    std::size_t i = 0;
    while (i < formula.size()) {
        if (!std::isupper(static_cast<unsigned char>(formula[i]))) return std::nullopt;
        std::size_t j = i + 1;
        while (j < formula.size() && std::islower(static_cast<unsigned char>(formula[j]))) ++j;
        std::string symbol(formula.substr(i, j - i));
        int count = 0;
        std::size_t k = j;
        while (k < formula.size() && std::isdigit(static_cast<unsigned char>(formula[k])) && count < 100000)
            count = count * 10 + (formula[k++] - '0');
        terms.emplace_back(std::move(symbol), k == j ? 1 : count);
        i = k;
    }
    return terms;
}

}  // namespace

LossBounds::LossBounds(const TreeFeatures& features, const FragmentPriors& priors) : priors_(priors) {
    mostRdbe_ = mostOf(priors.lossRdbe);
    most_ = mostOf(priors.lossMass) + mostRdbe_;
    for (const auto& [formula, logOdds] : priors.commonLoss) mostCommon_ = std::max(mostCommon_, logOdds);
    if (!priors.commonLoss.empty()) most_ = std::max(most_, mostCommon_);

    std::unordered_map<std::string, double> massOf;  // each row's symbol
    byMass_ = true;
    for (const results::CompositionRow& row : features.rows()) {
        const auto symbol = elements::SymbolForName(row.name);
        if (!symbol || !massOf.emplace(std::string(*symbol), row.exactMass).second) byMass_ = false;
    }
    if (!byMass_) return;
    for (const auto& [formula, logOdds] : priors.commonLoss) {
        // A formula no loss over these rows can be written as is left out.
        const auto terms = symbolCounts(formula);
        if (!terms) continue;
        double mass = 0.0;
        bool over = true;
        for (const auto& [symbol, count] : *terms) {
            const auto it = massOf.find(symbol);
            if (it == massOf.end()) over = false;
            else mass += it->second * count;
        }
        if (over) common_.emplace_back(mass, logOdds);
    }
    std::sort(common_.begin(), common_.end());
}

double LossBounds::mostAt(double mass) const {
    if (!byMass_) return most_;
    double best = priors_.lossMass.at(mass) + mostRdbe_;
    // The same formula's mass summed in another order differs in its last
    // digits only.
    constexpr double kSameMass = 1e-6;
    for (auto it = std::lower_bound(common_.begin(), common_.end(), std::make_pair(mass - kSameMass, -HUGE_VAL));
         it != common_.end() && it->first <= mass + kSameMass; ++it)
        best = std::max(best, it->second);
    return best;
}

TreeFeatures::TreeFeatures(std::span<const results::CompositionRow> rows)
    : rows_(rows.begin(), rows.end()), writer_(namesOf(rows)) {
    for (const results::CompositionRow& row : rows_) {
        const std::string_view symbol = symbolOf(row.name);
        carbon_.push_back(symbol == "C");
        hydrogen_.push_back(symbol == "H");
    }
}

std::string TreeFeatures::formula(std::span<const int> counts) const {
    return writer_(counts);
}

double TreeFeatures::mass(std::span<const int> counts) const {
    double m = 0.0;
    for (std::size_t i = 0; i < rows_.size(); ++i) m += rows_[i].exactMass * counts[i];
    return m;
}

double TreeFeatures::rdbe(std::span<const int> counts) const { return RingsPlusDoubleBonds(rows_, counts); }

double TreeFeatures::heteroRatio(std::span<const int> counts) const {
    int carbon = 0, hetero = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (carbon_[i]) carbon += counts[i];
        else if (!hydrogen_[i]) hetero += counts[i];
    }
    return carbon > 0 ? static_cast<double>(hetero) / carbon : 100.0;
}

double TreeFeatures::lossTerm(std::span<const int> lossCounts, const FragmentPriors& priors) const {
    if (!priors.commonLoss.empty()) {
        // The formula is written where it is looked up; a long one gets a string.
        char text[128];
        std::string_view written;
        std::string longer;
        if (writer_.maxLength() <= sizeof text) {
            written = std::string_view(text, static_cast<std::size_t>(writer_.write(lossCounts, text) - text));
        } else {
            longer = formula(lossCounts);
            written = longer;
        }
        const auto common = priors.commonLoss.find(written);
        if (common != priors.commonLoss.end()) return common->second;
    }
    return priors.lossMass.at(mass(lossCounts)) + priors.lossRdbe.at(rdbe(lossCounts));
}

double TreeFeatures::fragmentTerm(const Subformula& fragment, const FragmentPriors& priors) const {
    return fragmentTerm(fragment.counts, fragment.rdbe, priors);
}

double TreeFeatures::fragmentTerm(std::span<const int> counts, double rdbe, const FragmentPriors& priors) const {
    // An ion whose rings-plus-double-bonds is whole has an unpaired electron.
    const bool radical = std::floor(rdbe) == rdbe;
    return priors.fragmentRdbe.at(rdbe) + priors.fragmentHetero.at(heteroRatio(counts)) +
           priors.fragmentRadical.at(radical ? 1.0 : 0.0);
}

FragmentTree BuildFragmentTree(const SubformulaFinder& ion, std::span<const results::MeasuredPeak> peaks,
                               const FragmentPriors& priors) {
    FragmentTree tree = StartFragmentTree(ion.ionRows(), ion.charge(), ion.precursorMz(), peaks, priors);
    const TreeFeatures features(ion.ionRows());
    const LossBounds bounds(features, priors);
    const SubformulaSource source = [&](std::size_t, double mz, double ppm, SubformulaTaker& taker) {
        TakeEach(ion.find(mz, ppm), features, priors, taker);
    };
    const std::vector<std::size_t> order = tree.fragmentPeaks;
    for (const std::size_t p : order) ExplainPeak(tree, p, source, features, bounds, peaks, priors);
    FinishFragmentTree(tree, peaks);
    return tree;
}

}  // namespace fragments
