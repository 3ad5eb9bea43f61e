#include "chemistry/formula_prior.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace chemistry {

extern const char* const kFormulaPriorCsv;

namespace {

double number(std::string_view text) {
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        throw std::invalid_argument("formula prior: \"" + std::string(text) + "\" is no number");
    return value;
}

}  // namespace

// "#" lines are comments; "weight,W" gives the weight; the header
// "element,upper,log_ratio" comes before the bins, one a line, each symbol's in
// ascending order of their upper edges.
FormulaPrior FormulaPrior::FromCsv(std::string_view csv) {
    FormulaPrior prior;
    bool weighted = false;
    bool header = false;
    while (!csv.empty()) {
        const std::size_t newline = csv.find('\n');
        std::string_view line = csv.substr(0, newline);
        csv.remove_prefix(newline == std::string_view::npos ? csv.size() : newline + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t first = line.find(',');
        if (first == std::string_view::npos) throw std::invalid_argument("formula prior: a line without a comma");
        const std::string_view key = line.substr(0, first);
        const std::string_view rest = line.substr(first + 1);
        if (key == "weight") {
            prior.weight_ = number(rest);
            weighted = true;
            continue;
        }
        if (key == "element") {
            header = true;
            continue;
        }
        const std::size_t second = rest.find(',');
        if (!header || second == std::string_view::npos)
            throw std::invalid_argument("formula prior: a bin before the header or without three fields");
        const double upper = number(rest.substr(0, second));
        const double value = number(rest.substr(second + 1));
        if (prior.symbols_.empty() || prior.symbols_.back() != key) {
            if (std::find(prior.symbols_.begin(), prior.symbols_.end(), key) != prior.symbols_.end())
                throw std::invalid_argument("formula prior: the bins of " + std::string(key) + " are not together");
            prior.symbols_.emplace_back(key);
            prior.uppers_.emplace_back();
            prior.values_.emplace_back();
        } else if (upper <= prior.uppers_.back().back()) {
            throw std::invalid_argument("formula prior: the bins of " + std::string(key) + " do not ascend");
        }
        prior.uppers_.back().push_back(upper);
        prior.values_.back().push_back(value);
    }
    if (!weighted || prior.symbols_.empty()) throw std::invalid_argument("formula prior: no weight or no bins");
    return prior;
}

const FormulaPrior& FormulaPrior::Fitted() {
    static const FormulaPrior prior = FromCsv(kFormulaPriorCsv);
    return prior;
}

double FormulaPrior::logOdds(int carbon, std::span<const int> counts) const {
    const double perCarbon = 1.0 / std::max(carbon, 1);
    double sum = 0.0;
    for (std::size_t s = 0; s < symbols_.size() && s < counts.size(); ++s) {
        const double ratio = counts[s] * perCarbon;
        const std::vector<double>& uppers = uppers_[s];
        const std::size_t bin = static_cast<std::size_t>(std::lower_bound(uppers.begin(), uppers.end(), ratio) - uppers.begin());
        sum += values_[s][std::min(bin, uppers.size() - 1)];
    }
    return weight_ * sum;
}

}  // namespace chemistry
