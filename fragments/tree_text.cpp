#include "fragments/tree_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "elements/hill_formula.h"

namespace fragments {

namespace {

std::string fixed(double value, int decimals) {
    // No "-0.00" for an error that rounds to nothing.
    if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0.0;
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return std::string(text, static_cast<std::size_t>(n > 0 ? n : 0));
}

std::string shortest(double value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace

std::vector<ExplainedPeak> ExplainedPeaks(const FragmentTree& tree, std::span<const results::CompositionRow> ion,
                                          std::span<const results::MeasuredPeak> peaks) {
    std::vector<std::string> names;
    for (const results::CompositionRow& row : ion) names.push_back(row.name);
    const elements::HillFormulaWriter formula(names);
    std::vector<ExplainedPeak> explained;
    std::vector<int> loss(ion.size());
    for (const TreeNode& node : tree.nodes) {
        ExplainedPeak row;
        row.peak = node.peak;
        if (node.peak >= 0) {
            const results::MeasuredPeak& peak = peaks[static_cast<std::size_t>(node.peak)];
            row.mz = peak.mz;
            row.intensity = peak.intensity;
            row.errorPpm = node.fragment.errorPpm;
        } else {
            row.mz = node.fragment.mz;
        }
        row.fragment = formula(node.fragment.counts);
        if (node.parent >= 0) {
            const Subformula& parent = tree.nodes[static_cast<std::size_t>(node.parent)].fragment;
            for (std::size_t i = 0; i < loss.size(); ++i) loss[i] = parent.counts[i] - node.fragment.counts[i];
            row.loss = formula(loss);
        }
        explained.push_back(std::move(row));
    }
    return explained;
}

std::string FragmentTreeCsv(const FragmentTree& tree, std::span<const results::CompositionRow> ion,
                            std::span<const results::MeasuredPeak> peaks) {
    std::string out = "m/z,Intensity,Fragment,Error (ppm),Loss\n";
    for (const ExplainedPeak& row : ExplainedPeaks(tree, ion, peaks)) {
        out += fixed(row.mz, 6) + ',' + (row.intensity ? shortest(*row.intensity) : "") + ',' + row.fragment + ',' +
               (row.errorPpm ? fixed(*row.errorPpm, 2) : "") + ',' + row.loss + '\n';
    }
    return out;
}

std::string FragmentTreeHeadline(const std::string& candidate, const FragmentTree& tree) {
    return candidate + ": MS/MS Score " + fixed(tree.score, 4) + ", Explained Peaks " +
           std::to_string(tree.explainedPeaks) + ", Explained Intensity " + fixed(tree.explainedIntensity, 4);
}

}  // namespace fragments
