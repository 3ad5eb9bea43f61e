// Setting up and running one search: the derived maxima, the two paired arrays
// sorted by exact mass, the checks that keep the enumeration finite, and the
// enumeration itself. Plain values in, hits out through a sink.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "fileio/problem.h"
#include "search/element_list.h"
#include "elements/element_row.h"
#include "search/enumeration.h"
#include "search/search_records.h"

namespace search {

// The settings a search reads once from the main panel.
struct SearchSettings {
    double mass = 100.0;  // M: the ion's m/z, or the neutral mass when charge is 0
    double ppm = kDefaultPpm;
    int charge = 0;
    AcceptanceSettings acceptance;
};

// A hit as the results table holds it; counts in element-table row order.
struct Hit {
    double measuredMass;
    double errorPpm;
    double dbe;
    double formulaMass;
    std::vector<int> counts;
};

// The count of atoms of one element alone that makes up the whole mass (the
// upper edge of the window, times the charge for an ion), rounded to the nearest
// integer; empty when it does not fit a count.
std::optional<int> DerivedMaximum(double M, double ppm, int z, double exactMass);

// The two arrays of a search, sorted and paired, or the reason the search cannot
// run, in words for the user.
struct SearchPlan {
    std::vector<SearchElement> elements;
    std::vector<ElementBound> bounds;
    std::optional<fileio::Problem> problem;  // where: the element or the setting at fault
    bool ok() const { return !problem; }
};

// The enumeration of `plan` at `settings`: the walk over `elements`, the plan's
// own array or a copy of it that one thread walks, hits to `sink`, `rowCounts`
// (one entry per element) its scratch, stoppable when `stop` is given.
Enumeration EnumerationOf(std::vector<SearchElement>& elements, const SearchPlan& plan, const SearchSettings& settings,
                          HitSink sink = {}, std::span<int> rowCounts = {}, SearchStop* stop = nullptr);
// The same over the plan's own array.
inline Enumeration EnumerationOf(SearchPlan& plan, const SearchSettings& settings, HitSink sink = {},
                                 std::span<int> rowCounts = {}, SearchStop* stop = nullptr) {
    return EnumerationOf(plan.elements, plan, settings, std::move(sink), rowCounts, stop);
}

// Bounds from the element list (walked from its first node with a cursor of its
// own), search elements from the table rows; both sorted by ascending mass.
SearchPlan PlanSearch(List list, const std::vector<ElementRow>& rows, const SearchSettings& settings);
// The same, from the rows alone (a private list is built and released).
SearchPlan PlanSearch(const std::vector<ElementRow>& rows, const SearchSettings& settings);

// The plan of the same rows at other settings (another measured mass, say),
// made from `base`, a plan of those rows that PlanSearch accepted: its sorted
// arrays are copied and only the maxima derived from the mass are derived
// again. Gives what PlanSearch (rows, settings) gives, refusals included, without
// building a list and sorting for each of the many masses of a peak list.
SearchPlan ReplanSearch(const SearchPlan& base, const std::vector<ElementRow>& rows, const SearchSettings& settings);

// Runs the plan's enumeration; each hit reaches the sink in the order it is found.
// Uses the fast walk (search/fast_enumeration.h), which finds the same hits in the
// same order with the same numbers as the plain one.
void RunSearch(SearchPlan& plan, const SearchSettings& settings, const HitSink& sink);
// The same with the plain enumeration, the reference the fast walk is held to.
void RunPlainSearch(SearchPlan& plan, const SearchSettings& settings, const HitSink& sink);
// Both, stoppable from outside: they end early once `stop` says so (stop.stopped
// then tells), having reported the first hits of the full search.
void RunSearch(SearchPlan& plan, const SearchSettings& settings, const HitSink& sink, SearchStop& stop);
void RunPlainSearch(SearchPlan& plan, const SearchSettings& settings, const HitSink& sink, SearchStop& stop);

// Every hit of a search in the results table's order (newest hit first), or the
// plan's problem.
struct SearchResult {
    std::vector<Hit> hits;
    std::optional<fileio::Problem> problem;
    bool stopped = false;  // ended early by a stop request: `hits` are those found until then
};
SearchResult FindHits(const std::vector<ElementRow>& rows, const SearchSettings& settings);
SearchResult FindHits(const std::vector<ElementRow>& rows, const SearchSettings& settings, SearchStop& stop);

// Replaces the list's contents by the rows, in row order (InsertFirst for the
// first row, Insert after the last node for the others). Returns the new first
// node; the caller moves its own cursor (`Pos = LastNode(L)`).
List FillListFromRows(List list, const std::vector<ElementRow>& rows);

// The list's elements in chain order, walked with a cursor of its own (the
// caller's Pos stays where it is); a blank first node holds no element.
std::vector<ElementRow> RowsFromList(List list);

// The rows as loading a set into an empty element list keeps them: each name cut
// to the list's name field, and of rows that then share a name only the first.
// File > Load, morvex-cli find and the Python module read a set file this way.
std::vector<ElementRow> FirstOfEachListName(std::vector<ElementRow> rows);

}  // namespace search
