// The fast search path: the same hits, in the same order and with the same
// numbers as EnumerateCounts, found without visiting the combinations that
// cannot end in a hit.
//
// It walks the enumerated levels in the plain order, but each level only runs
// over the counts whose branch can still land in the tolerance window (the plain
// walk cuts at the upper edge only). When the trailing levels are few enough
// combinations to list, and the leading levels repeat them often, they become a
// table grouped by the remainder of their mass modulo the fill mass: for each
// leading combination only the groups on the window's arc are read, so the work
// follows the number of hits rather than the size of the search space. Otherwise
// the innermost level is stepped and the fill element's reachable counts are
// tested with running sums.
//
// Those estimates carry a safety margin far above their rounding error, so they
// only ever drop combinations that cannot be hits; every combination that
// survives is judged by CheckMassLimit and OUT themselves, on the counts in S and
// in the plain walk's order, so no decision at a boundary can differ from it.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "search/enumeration.h"

namespace search {

// True when the fast walk applies to this search: at least two elements, every
// exact mass positive and finite, no negative minimum, and a positive measured
// mass and tolerance. Other searches (which find nothing, or need the plain
// walk's exact behaviour with negative counts) run the plain enumeration.
bool FastEnumerationApplies(const Enumeration& e);

// Runs the whole search from level 1, as EnumerateCounts (e, 1) does, and leaves
// every count at its minimum. Falls back to EnumerateCounts when
// FastEnumerationApplies is false.
void FastEnumerateCounts(const Enumeration& e);

// What the fast walk builds before it walks (the table of its trailing levels),
// made once for a run of searches over one element set that differ only in the
// measured mass, as the masses of a peak list do, and then read by all of them at
// once.
struct WalkTables;
// Null when the searches cannot share one (other elements, bounds or charge, a
// search the fast walk does not take) or when no table pays. A large table is
// built on up to `threads` threads; it is the same however many build it.
std::shared_ptr<const WalkTables> ShareWalkTables(std::span<const Enumeration> searches, unsigned threads = 1);

// The same over searches given one at a time, so that a peak list of millions
// of masses is never held at once: add() reads a search's arrays only while it
// runs.
class WalkTablesBuilder {
public:
    WalkTablesBuilder();
    ~WalkTablesBuilder();
    WalkTablesBuilder(WalkTablesBuilder&&) noexcept;
    WalkTablesBuilder& operator=(WalkTablesBuilder&&) noexcept;
    void add(const Enumeration& e);
    // Adds the searches `later` was given, after those added here: as if each
    // had been added here in turn. A long run of searches is thus added in
    // parts on several threads.
    void append(WalkTablesBuilder&& later);
    // What ShareWalkTables gives for the searches added, in the order added.
    std::shared_ptr<const WalkTables> build(unsigned threads = 1);

private:
    std::shared_ptr<WalkTables> tables_;
    std::size_t added_ = 0;
    bool shared_ = true;  // false once a search added cannot share the others' table
    double narrowest_ = 0.0;
    // The search whose window reaches furthest, with its own arrays.
    Enumeration widest_{};
    std::vector<SearchElement> widestElements_;
    std::vector<ElementBound> widestBounds_;
};

// One search cut into pieces that may run on several threads at once. The tables
// of the fast walk are built once, when it is made; each piece then walks its part
// on arrays of its own. Run in piece order, the pieces report exactly the hits of
// FastEnumerateCounts, in its order; each piece may also run newest first (its
// hits in the reverse order), so that the pieces run in reverse order give the
// results table's order, newest hit first, without keeping the hits.
class SplitSearch {
public:
    // e: the search; its arrays are read here and must stay as they are. The sink
    // and stop of e are not used.
    explicit SplitSearch(const Enumeration& e);
    // The same, reading `tables` (from ShareWalkTables over a run that holds this
    // search) instead of building its own; null builds them, a large table on up
    // to `threads` threads (the tables are the same however many build them).
    SplitSearch(const Enumeration& e, const std::shared_ptr<const WalkTables>& tables, unsigned threads = 1);
    ~SplitSearch();
    SplitSearch(SplitSearch&&) noexcept;
    SplitSearch& operator=(SplitSearch&&) noexcept;

    // Cuts the walk into pieces of about equal work: at least `wanted` where its
    // leading levels allow it (splitting the outer levels' counts), else as many
    // as they give. Where the work below each branch can be told beforehand (the
    // entries of the table of trailing levels it reads, about its hits), light
    // branches side by side share a piece and none is heavier than about
    // `heaviest` such entries unless one branch alone is.
    void split(std::size_t wanted, double heaviest = std::numeric_limits<double>::infinity());
    // 0 when the search can find nothing.
    std::size_t pieces() const { return pieces_; }
    // Runs one piece on `own`: a copy of the search's arrays (every count at its
    // minimum, left so), with its own sink, scratch and stop.
    void run(std::size_t piece, const Enumeration& own, bool newestFirst) const;

private:
    enum class Mode { none, single, plain, fast };
    struct Walk;
    void runPlainNewestFirst(const Enumeration& own) const;

    Mode mode_ = Mode::none;
    int z_ = 0;
    int n_ = 0;
    std::unique_ptr<Walk> walk_;
    std::size_t pieces_ = 0;
};

}  // namespace search
