#include "fragments/fragment_priors.h"

#include <algorithm>
#include <sstream>

#include "fileio/peak_lines.h"
#include "refusal/refusal.h"
#include "fragments/fragment_priors_text.h"

namespace fragments {

double BinnedLogOdds::at(double x) const {
    if (lows.empty()) return 0.0;
    const auto above = std::upper_bound(lows.begin(), lows.end(), x);
    const std::size_t bin = above == lows.begin() ? 0 : static_cast<std::size_t>(above - lows.begin()) - 1;
    return values[bin];
}

namespace {

[[noreturn]] void refuse(const std::string& name, std::size_t line, const std::string& reason) {
    throw refusal::AtLine(name, line, reason);
}

double number(const std::string& name, std::size_t line, std::string_view field) {
    double value = 0.0;
    const char* fault = nullptr;
    if (!fileio::ParseFiniteReal(field, value, fault))
        refuse(name, line, "\"" + std::string(field) + "\" is " + fault + ".");
    return value;
}

BinnedLogOdds* tableNamed(FragmentPriors& p, std::string_view table) {
    if (table == "loss_mass") return &p.lossMass;
    if (table == "loss_rdbe") return &p.lossRdbe;
    if (table == "fragment_rdbe") return &p.fragmentRdbe;
    if (table == "fragment_hetero") return &p.fragmentHetero;
    if (table == "fragment_radical") return &p.fragmentRadical;
    if (table == "intensity") return &p.intensity;
    if (table == "tree_weight") return &p.treeWeight;
    return nullptr;
}

void setting(FragmentPriors& p, const std::string& name, std::size_t line, std::string_view key, double value) {
    const auto positive = [&] {
        if (!(value > 0.0)) refuse(name, line, "the setting " + std::string(key) + " must be above 0.");
    };
    if (key == "fragment_ppm") {
        positive();
        p.fragmentPpm = value;
    } else if (key == "fragment_absolute") {
        if (value < 0.0) refuse(name, line, "the setting fragment_absolute must be 0 or more.");
        p.fragmentAbsolute = value;
    } else if (key == "mass_sigma_ppm") {
        positive();
        p.massSigmaPpm = value;
    } else if (key == "max_peaks") {
        if (!(value >= 1.0 && value <= 10000.0 && value == static_cast<int>(value)))
            refuse(name, line, "the setting max_peaks must be a whole number from 1 to 10000.");
        p.maxPeaks = static_cast<int>(value);
    } else {
        refuse(name, line, "\"" + std::string(key) + "\" is no setting of the fragment priors.");
    }
}

}  // namespace

FragmentPriors ReadFragmentPriors(std::istream& in, const std::string& name) {
    FragmentPriors priors;
    fileio::ReadPeakLines(in, name, [&](std::size_t line, fileio::PeakLineFields fields) {
        const std::string_view kind = fields[0];
        const auto want = [&](std::size_t n) {
            if (fields.size() != n)
                refuse(name, line, "a \"" + std::string(kind) + "\" line has " + std::to_string(n) + " fields.");
        };
        if (kind == "setting") {
            want(3);
            setting(priors, name, line, fields[1], number(name, line, fields[2]));
        } else if (kind == "loss") {
            want(3);
            if (!priors.commonLoss.emplace(std::string(fields[1]), number(name, line, fields[2])).second)
                refuse(name, line, "the loss " + std::string(fields[1]) + " is given twice.");
        } else if (kind == "bin") {
            want(4);
            BinnedLogOdds* table = tableNamed(priors, fields[1]);
            if (table == nullptr) refuse(name, line, "\"" + std::string(fields[1]) + "\" is no table of the fragment priors.");
            const double low = number(name, line, fields[2]);
            if (!table->lows.empty() && !(low > table->lows.back()))
                refuse(name, line, "the bins of " + std::string(fields[1]) + " must ascend.");
            const double value = number(name, line, fields[3]);
            if (table == &priors.treeWeight && value < 0.0)
                refuse(name, line, "a tree_weight must be 0 or more.");
            table->lows.push_back(low);
            table->values.push_back(value);
        } else {
            refuse(name, line, "\"" + std::string(kind) + "\" starts no line of the fragment priors.");
        }
    });
    return priors;
}

double TreeWeight(const FragmentPriors& priors, double mz) {
    return priors.treeWeight.lows.empty() ? 1.0 : priors.treeWeight.at(mz);
}

const FragmentPriors& DefaultFragmentPriors() {
    static const FragmentPriors priors = [] {
        std::istringstream text{std::string(kDefaultFragmentPriorsText)};
        return ReadFragmentPriors(text, "fragment_priors.tsv");
    }();
    return priors;
}

}  // namespace fragments
