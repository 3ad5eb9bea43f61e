// Fuzzes the fragment priors reader and the fragmentation tree. The input is a
// priors text, a NUL, then peaks as pairs of doubles; the tree of a fixed
// candidate ion is built from those peaks with the priors read (the built-in
// ones when the text is refused). Beyond the sanitizers, it holds the tree to
// what its callers rely on: the root first and the candidate's own, each node
// below a heavier one that holds it, an explained share in [0, 1] and a score
// that is its nodes' sum; and the trees of several candidates built together
// (one subformula search per peak for all) are, number for number, those each
// builds alone.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "fragments/candidate_trees.h"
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

// Other candidates over the same rows: near the ion's mass, without hydrogen,
// and with a count below 0 (an adduct that takes what the molecule lacks).
const std::vector<std::vector<int>> kOthers = {{20, 29, 4, 6, 1}, {21, 33, 2, 6, 1}, {19, 25, 6, 5, 0},
                                               {24, 0, 3, 5, 1},  {3, -1, 2, 1, 0},  {20, 17, 4, 6, 1}};

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void checkSharedTrees(const std::vector<results::MeasuredPeak>& peaks, const fragments::FragmentPriors& priors) {
    std::vector<int> counts;
    for (const auto& other : kOthers) counts.insert(counts.end(), other.begin(), other.end());
    const std::vector<fragments::FragmentTree> trees = fragments::BuildFragmentTrees(kIon, 1, counts, peaks, priors);
    if (trees.size() != kOthers.size()) fail("a tree per candidate");
    for (std::size_t c = 0; c < kOthers.size(); ++c) {
        std::vector<results::CompositionRow> ion = kIon;
        for (std::size_t i = 0; i < ion.size(); ++i) ion[i].count = kOthers[c][i];
        const fragments::FragmentTree own = fragments::BuildFragmentTree(fragments::SubformulaFinder(ion, 1), peaks, priors);
        const fragments::FragmentTree& shared = trees[c];
        if (!same(own.score, shared.score) || own.explainedPeaks != shared.explainedPeaks ||
            !same(own.explainedIntensity, shared.explainedIntensity) || own.nodes.size() != shared.nodes.size())
            fail("a tree built with the others differs from the one built alone");
        for (std::size_t n = 0; n < own.nodes.size(); ++n) {
            const fragments::TreeNode &a = own.nodes[n], &b = shared.nodes[n];
            if (a.fragment.counts != b.fragment.counts || a.fragment.charge != b.fragment.charge || a.peak != b.peak ||
                a.parent != b.parent || !same(a.fragment.errorPpm, b.fragment.errorPpm) || !same(a.score(), b.score()))
                fail("a node built with the others differs from the one built alone");
        }
    }
}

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
    checkSharedTrees(peaks, priors);
    return 0;
}
