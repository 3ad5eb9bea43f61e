// Fuzzes the fragment priors reader and the fragmentation tree. The input is a
// priors text, a NUL, then peaks as pairs of doubles; the tree of a fixed
// candidate ion is built from those peaks with the priors read (the built-in
// ones when the text is refused). Beyond the sanitizers, it holds the tree to
// what its callers rely on: the root first and the candidate's own, each node
// below a heavier one that holds it, an explained share in [0, 1] and a score
// that is its nodes' sum.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "fragments/fragment_priors.h"
#include "fragments/fragmentation_tree.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fragment_tree_fuzz: %s\n", what);
    std::abort();
}

// A protonated peptide-sized ion with a halogen, at catalogue masses.
const std::vector<results::CompositionRow> kIon = {
    {"Carbon", 4, 12.0, 20},      {"Hydrogen", 1, 1.00782504, 29},     {"Nitrogen", 3, 14.003074, 4},
    {"Oxygen", 2, 15.994915, 6},  {"Chlorine", 1, 34.968849182, 1},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const std::size_t split = std::string_view(text, size).find('\0');
    const std::size_t textSize = split == std::string_view::npos ? size : split;
    fragments::FragmentPriors priors = fragments::DefaultFragmentPriors();
    try {
        std::istringstream in(std::string(text, textSize));
        priors = fragments::ReadFragmentPriors(in, "fuzz");
    } catch (const refusal::Refusal&) {
    }
    // Keep each run short: a fuzzed priors text may ask for many peaks.
    priors.maxPeaks = std::min(priors.maxPeaks, 60);
    std::vector<results::MeasuredPeak> peaks;
    for (std::size_t at = textSize + 1; at + 2 * sizeof(double) <= size && peaks.size() < 200; at += 2 * sizeof(double)) {
        results::MeasuredPeak peak;
        std::memcpy(&peak.mz, data + at, sizeof(double));
        std::memcpy(&peak.intensity, data + at + sizeof(double), sizeof(double));
        peaks.push_back(peak);
    }
    const fragments::SubformulaFinder finder(kIon, 1);
    const fragments::FragmentTree tree = fragments::BuildFragmentTree(finder, peaks, priors);
    if (tree.nodes.empty() || tree.nodes[0].parent != -1) fail("no root");
    for (std::size_t i = 0; i < kIon.size(); ++i)
        if (tree.nodes[0].fragment.counts[i] != kIon[i].count) fail("the root is not the candidate");
    double sum = 0.0;
    for (std::size_t n = 1; n < tree.nodes.size(); ++n) {
        const fragments::TreeNode& node = tree.nodes[n];
        if (node.parent < 0 || static_cast<std::size_t>(node.parent) >= n) fail("a parent after its child");
        const auto& parent = tree.nodes[static_cast<std::size_t>(node.parent)].fragment;
        for (std::size_t i = 0; i < kIon.size(); ++i)
            if (node.fragment.counts[i] > parent.counts[i] || node.fragment.counts[i] < 0) fail("not a subformula");
        sum += node.score();
    }
    if (!(tree.explainedIntensity >= 0.0 && tree.explainedIntensity <= 1.0 + 1e-9)) fail("explained share outside [0, 1]");
    if (std::isfinite(sum) && std::fabs(sum - tree.score) > 1e-6 * (1.0 + std::fabs(sum))) fail("score is not the sum");
    return 0;
}
