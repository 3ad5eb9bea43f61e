// The subformulas of one fragment peak at one charge for many candidate ions of
// one precursor at once. The candidates of a precursor differ in their counts,
// not in their rows, and their windows for one peak overlap almost wholly (the
// calibration moves each by the precursor's few ppm), so one search over a
// window that covers them all, bounded by the most atoms any of them has, finds
// every subformula any of them can have. Each candidate then takes from that
// list, held as a tree of counts, only the compositions within its own counts,
// and the engine's own acceptance of the candidate's search decides, number for
// number, which of them lie in its window: what SubformulaFinder::find gives
// that candidate, in the same order, at a fraction of a search's cost.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "chemistry/composition.h"
#include "fragments/fragment_priors.h"
#include "fragments/fragmentation_tree.h"
#include "fragments/tree_growth.h"
#include "search/search_records.h"

namespace fragments {

// The rows of `layout` with atoms in `bounds` (the most any candidate has), in
// the order a search sorts them (by exact mass, stably); nothing when a search
// of them cannot be set up.
std::optional<std::vector<std::size_t>> SearchOrder(std::span<const results::CompositionRow> layout,
                                                    std::span<const int> bounds);

// One candidate ion as its own subformula search sees it: its rows with atoms,
// sorted as that search sorts them, with its bounds.
class CandidateSearch {
public:
    // `counts` over `layout`'s rows; `order`: SearchOrder of rows that hold all
    // of the candidate's atoms.
    CandidateSearch(std::span<const results::CompositionRow> layout, std::span<const int> counts,
                    std::span<const std::size_t> order);
    std::span<const int> counts() const { return counts_; }
    bool empty() const { return elements_.empty(); }

private:
    friend class SharedSubformulas;
    std::vector<int> counts_;                      // over the layout
    std::vector<SearchElement> elements_;  // its rows with atoms, sorted; row: layout index + 1
    std::vector<ElementBound> bounds_;
};

class SharedSubformulas {
public:
    // The subformulas at signed charge `charge` with at most `bounds` atoms of
    // each row of `layout` (the most any candidate has) whose m/z lies in
    // [low, high], the union of the candidates' windows for the peak.
    SharedSubformulas(std::span<const results::CompositionRow> layout, std::span<const int> bounds, int charge,
                      double low, double high, const TreeFeatures& features, const FragmentPriors& priors);
    // False when the search could not be set up (the caller then searches each
    // candidate on its own).
    bool ok() const { return ok_; }

    // Gives `taker` the candidate's subformulas within `ppm` of `mz` (a window
    // inside [low, high]) at this charge, as its own search would give them,
    // the nearest first; those the taker says cannot win are left out.
    void find(const CandidateSearch& candidate, double mz, double ppm, SubformulaTaker& taker) const;

private:
    std::size_t width_ = 0;  // layout rows
    int charge_ = 0;
    bool ok_ = false;
    // The subformulas by ascending m/z: counts over the layout (width_ per
    // entry), m/z, ring-and-double-bond equivalent and fragment term.
    std::vector<int> counts_;
    std::vector<double> mz_, rdbe_, fragmentTerm_;
    double mostFragmentTerm_ = -HUGE_VAL;
    // For each searched row, one bit per entry for each count v below the most
    // any entry has: set when the entry has at most v atoms of the row. A
    // candidate's entries are the AND of its rows' sets over its window.
    struct RowBits {
        std::size_t row;  // in the layout
        int most;         // the most atoms of the row an entry has
        std::vector<std::uint64_t> words;  // (most) sets of wordsPerSet_ words
    };
    std::vector<RowBits> rowBits_;
    std::size_t wordsPerSet_ = 0;
    std::size_t size() const { return mz_.size(); }
};

}  // namespace fragments
