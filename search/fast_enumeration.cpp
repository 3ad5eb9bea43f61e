#include "search/fast_enumeration.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace search {

namespace {

__extension__ typedef unsigned __int128 Wide;  // GCC's and Clang's 128-bit integer

// Relative safety margin of the estimates. Running sums of a dozen terms are off
// by a few parts in 10^15 at most; a margin a million times larger still costs
// nothing measurable, since the window itself is parts per million wide.
constexpr double kMarginScale = 1e-9;
// Slack on the fill count estimated by a multiplication with 1 / m_0, so that a
// quotient that rounds up across an integer never skips the right fill count.
constexpr double kFillCountSlack = 1e-6;
// The trailing levels go into a table when it stays this small and the levels
// before them repeat it often enough to pay for building it.
constexpr double kTailTableCap = 1 << 21;
constexpr double kTailTableReuse = 64;

// Below this many entries a table is grouped on one thread: starting others
// would cost more than it saves.
constexpr std::size_t kParallelEntries = 1 << 16;

// Sorts numbers of the tail table into rising order. Past a few dozen, by their
// bytes from the lowest up (as many bytes as the largest has), which costs a
// few passes over them where a comparison sort of the thousands one prefix can
// have took a tenth of a whole search; `scratch` is the passes' other array.
void SortEntryNumbers(std::vector<std::uint32_t>& numbers, std::vector<std::uint32_t>& scratch) {
    constexpr std::size_t kCompared = 64;
    if (numbers.size() <= kCompared) {
        std::sort(numbers.begin(), numbers.end());
        return;
    }
    std::uint32_t all = 0;
    for (std::uint32_t n : numbers) all |= n;
    const int passes = (std::bit_width(all) + 7) / 8;
    std::size_t count[4][256] = {};
    for (std::uint32_t n : numbers)
        for (int pass = 0; pass < passes; ++pass) ++count[pass][(n >> (8 * pass)) & 0xff];
    scratch.resize(numbers.size());
    for (int pass = 0; pass < passes; ++pass) {
        std::size_t start = 0;
        for (std::size_t& c : count[pass]) start += std::exchange(c, start);
        for (std::uint32_t n : numbers) scratch[count[pass][(n >> (8 * pass)) & 0xff]++] = n;
        numbers.swap(scratch);
    }
}

// Runs work(part, begin, end) over [0, count) cut into `threads` runs of
// consecutive indices, each on a thread of its own (the first on the calling
// one); an exception (an allocation that failed) reaches the caller once all
// have ended. Parts whose thread the system would not start run on the calling
// thread.
template <typename Work>
void inParts(unsigned threads, std::size_t count, Work work) {
    const std::size_t part = (count + threads - 1) / std::max(1u, threads);
    if (threads <= 1 || part == 0) {
        work(0u, std::size_t{0}, count);
        return;
    }
    std::vector<std::exception_ptr> failures(threads);
    const auto run = [&](unsigned t) {
        try {
            work(t, std::min(count, t * part), std::min(count, (t + 1) * part));
        } catch (...) {
            failures[t] = std::current_exception();
        }
    };
    std::vector<std::thread> others;
    others.reserve(threads - 1);
    unsigned started = 1;
    try {
        for (; started < threads; ++started) others.emplace_back(run, started);
    } catch (...) {
        // No thread to be had (the system has none left, or no memory to start
        // one): the parts left run here.
    }
    run(0);
    for (unsigned t = started; t < threads; ++t) run(t);
    for (std::thread& other : others) other.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

// Above this many prefixes the walk is cut without weighing them: listing and
// weighing them would cost much of what the walk below them costs.
constexpr std::size_t kWeighedPrefixes = 1 << 18;
// A prefix is cut further when it weighs this many times what a piece should.
constexpr double kCutWeight = 4;
// The prefixes cut further may weigh this much in all: their candidates, fewer
// than the entries they read, are kept (16 MB at most).
constexpr double kKeptCandidates = 1 << 22;
// Below this many prefixes they are weighed on one thread.
constexpr std::size_t kParallelPrefixes = 1 << 12;
// Unweighed prefixes are listed one by one only up to this many per piece
// wanted. Past that (a huge mass gives one prefix per count of its first
// element: millions) the counts of the level are cut into ranges instead, so
// that what a split holds follows the pieces wanted, not the mass.
constexpr std::size_t kListedPerPiece = 4;

// A search cut into pieces: the prefixes of counts of its leading levels
// 1..depth, in the walk's order, and the pieces as runs of consecutive ones. A
// prefix below which the walk would find more than a piece should hold is cut
// further, into runs of its candidates (the entries of the table it reads that
// can be hits, in the walk's order), which are then found once, beforehand.
struct SplitPieces {
    struct Run {
        std::size_t begin, end;  // prefixes
        // or, when from < to, the candidates [from, to) of prefix `begin` alone
        std::size_t from = 0, to = 0;
        // or, when low <= high, the counts low..high of level depth + 1 below
        // prefix `begin` alone
        std::int64_t low = 0, high = -1;
    };
    int depth = 0;
    std::vector<int> counts;   // depth counts per prefix
    std::vector<double> sums;  // each prefix's sum, formed as the walk forms it
    std::vector<Run> runs;
    std::vector<std::uint32_t> candidates;  // of the prefixes cut further, one after the other
    std::size_t prefixes() const { return sums.size(); }
};

// The trailing levels listed once (see searchTail below): read only once built,
// so that walks on several threads share one.
struct TailTable {
    struct Entry {
        double mass;
        std::uint32_t index;
    };
    int first = 0;                     // the first tail level
    std::vector<std::uint32_t> sizes;  // counts per tail level
    // Per level, 2^64 / size rounded up (0 for a size of 1): an entry's number is
    // taken apart into counts by multiplications, exact for every 32-bit number,
    // where a division per level took half of the judgement's time.
    std::vector<std::uint64_t> inverses;
    std::vector<Entry> entries;
    std::vector<std::uint32_t> groupStart;
    int groupCount = 1;
    double groupWidth = 1.0;
};

// The enumerated levels' data copied into flat arrays, the window in mass units
// (the sum of m_i * c_i, before the m/z conversion), and the bounds of what the
// deeper levels and the fill element can still add. A copy made with onArrays()
// walks other arrays (its own S, sink and stop) over the same tables, so pieces of
// one search can run side by side.
// The window of a search in mass units (the sum of m_i * c_i, before the m/z
// conversion), widened by the safety margin.
struct Window {
    double low, high, margin;
    explicit Window(const Enumeration& e) {
        const int z = e.B[0].charge;
        const double q = z != 0 ? std::fabs(static_cast<double>(z)) : 1.0;
        // m/z = (x - shift) / q, so a window on the m/z is a window on x.
        const double shift = z > 0 ? q * kElectronMass : (z < 0 ? -q * kElectronMass : 0.0);
        const double tolerance = e.M * e.ppm / kPpmScale;
        double heaviest = 0.0;
        for (int i = 0; i < e.n; ++i) heaviest = std::max(heaviest, e.S[i].exactMass);
        margin = kMarginScale * (q * (e.M + tolerance) + std::fabs(shift) + heaviest);
        low = q * (e.M - tolerance) + shift - margin;
        high = q * (e.M + tolerance) + shift + margin;
    }
    double width() const { return high - low; }
    // How far the heaviest composition a table lists for the search reaches.
    double reach() const { return high + margin; }
};

class FastWalk {
public:
    explicit FastWalk(const Enumeration& e) : e_(e), z_(e.B[0].charge), last_(e.n - 1), test_(e, z_) {
        const Window window(e);
        const double margin = window.margin;
        lowEdge_ = window.low;
        highEdge_ = window.high;

        mass_.resize(static_cast<std::size_t>(e.n));
        min_.resize(mass_.size());
        max_.resize(mass_.size());
        for (int i = 0; i < e.n; ++i) {
            mass_[i] = e.S[i].exactMass;
            min_[i] = e.B[i].min;
            max_[i] = e.B[i].max;
        }
        fillMass_ = mass_[0];
        inverseFillMass_ = 1.0 / fillMass_;
        fillMin_ = static_cast<double>(min_[0]);
        fillMax_ = static_cast<double>(max_[0]);

        // minRest_[k] / maxRest_[k]: the least and the most mass that the levels
        // after k and the fill element can add.
        minRest_.assign(mass_.size(), 0.0);
        maxRest_.assign(mass_.size(), 0.0);
        double least = fillMass_ * fillMin_;
        double most = fillMass_ * fillMax_;
        for (int k = last_; k >= 1; --k) {
            minRest_[k] = least;
            maxRest_[k] = most;
            least += mass_[k] * static_cast<double>(min_[k]);
            most += mass_[k] * static_cast<double>(max_[k]);
        }
        leastTotal_ = least;
        margin_ = margin;
        tailFirst_ = e.n;
    }

    bool anyLevelEmpty() const {
        for (std::size_t i = 0; i < min_.size(); ++i)
            if (min_[i] > max_[i]) return true;
        return false;
    }

    void run() {
        chooseTail();
        walk(1, 0.0);
    }

    // The whole walk on tables built before (by prepare or useTable).
    void runWhole() { walk(1, 0.0); }

    // Builds the tables, on up to `threads` threads; then pieces() and
    // runPiece() may be used.
    void prepare(unsigned threads = 1) {
        buildThreads_ = threads;
        chooseTail();
    }

    // Walks with a table built for a run of searches (see WalkTables) instead of
    // one of its own.
    void useTable(std::shared_ptr<const TailTable> table) {
        tailFirst_ = table->first;
        tail_ = table.get();
        tailSize_ = &table->sizes;
        tailOwner_ = std::move(table);
    }

    // The table of trailing levels for `searches` searches like this one, each
    // with a window at least `narrowestWindow` wide (in mass units) and none
    // reaching further than this one: the levels are chosen so that building the
    // table once and reading it from every search costs least. Null when no
    // table of the allowed size pays.
    std::shared_ptr<const TailTable> tableForRun(std::size_t searches, double narrowestWindow, unsigned threads) const {
        if (last_ < 2) return nullptr;
        const std::vector<double> size = levelSizes();
        double best = -1.0;
        int chosen = -1;
        for (int s = 1; s < last_; ++s) {
            double tail = 1.0;
            for (int k = s; k <= last_; ++k) tail *= size[k];
            if (tail > kTailTableCap) continue;
            double prefix = 1.0;
            for (int k = 1; k < s; ++k) prefix *= size[k];
            // Listing an entry and one walk below a prefix cost about the same.
            const double cost = tail + static_cast<double>(searches) * prefix;
            if (best < 0.0 || cost < best) {
                best = cost;
                chosen = s;
            }
        }
        if (chosen < 0) return nullptr;
        FastWalk builder(*this);
        builder.tailFirst_ = chosen;
        builder.buildThreads_ = threads;
        builder.buildTail(size, narrowestWindow);
        return builder.tailOwner_;
    }

    // The window's width in mass units, margins included.
    double windowWidth() const { return highEdge_ - lowEdge_; }


    FastWalk onArrays(const Enumeration& own, bool newestFirst) const {
        FastWalk copy(*this);
        copy.e_ = own;
        copy.newestFirst_ = newestFirst;
        copy.candidates_.clear();
        copy.sortScratch_.clear();
        return copy;
    }

    // Cuts the walk into runs of consecutive prefixes of its leading levels (see
    // SplitPieces). Each level's counts are those the walk itself would try, from
    // the same sums. Where the trailing levels are a table and the prefixes down
    // to it are not too many, every such prefix is weighed by the table entries
    // its walk will read, and the runs are made of about equal weight: about
    // `wanted` of them, none (where a prefix allows) heavier than `heaviest`.
    // Otherwise levels are added until there are at least `wanted` prefixes or the
    // next level is the table's or the last one, one prefix a run.
    SplitPieces pieces(std::size_t wanted, double heaviest) const {
        SplitPieces out;
        wanted = std::max<std::size_t>(wanted, 1);
        if (tail_ != nullptr && wanted > 1 && listPrefixes(tailFirst_ - 1, kWeighedPrefixes, out)) {
            groupByWeight(out, wanted, heaviest);
            return out;
        }
        int depth = 0;
        std::size_t count = 1;
        listPrefixes(0, 1, out);
        while (count < wanted && depth + 1 < tailFirst_ && depth + 1 < last_) {
            std::size_t deeper = 0;
            if (!countPrefixes(1, 0.0, depth + 1, kListedPerPiece * wanted, deeper)) {
                cutLevel(out, wanted);
                return out;
            }
            listPrefixes(++depth, static_cast<std::size_t>(-1), out);
            count = out.prefixes();
        }
        for (std::size_t p = 0; p < out.prefixes(); ++p) out.runs.push_back(SplitPieces::Run{p, p + 1});
        return out;
    }

    // Runs over the counts of level depth + 1 below each listed prefix (fewer
    // than `wanted` of them): about `wanted` ranges of consecutive counts in all,
    // each prefix's share in proportion to its counts. Nothing is listed per
    // count, so a walk of millions of counts at that level is cut in as little
    // memory as one of a hundred.
    void cutLevel(SplitPieces& out, std::size_t wanted) const {
        const int k = out.depth + 1;
        std::vector<std::pair<std::int64_t, std::int64_t>> ranges(out.prefixes());
        double total = 0.0;
        for (std::size_t p = 0; p < out.prefixes(); ++p) {
            countRange(k, out.sums[p], ranges[p].first, ranges[p].second);
            total += static_cast<double>(std::max<std::int64_t>(0, ranges[p].second - ranges[p].first + 1));
        }
        for (std::size_t p = 0; p < out.prefixes(); ++p) {
            const auto [first, last] = ranges[p];
            if (first > last) continue;
            const double size = static_cast<double>(last - first + 1);
            const std::int64_t parts = std::max<std::int64_t>(
                1, std::min<std::int64_t>(last - first + 1,
                                          static_cast<std::int64_t>(std::ceil(size * static_cast<double>(wanted) / total))));
            const std::int64_t span = last - first + 1;
            for (std::int64_t part = 0; part < parts; ++part) {
                SplitPieces::Run run{p, p + 1};
                run.low = first + span * part / parts;
                run.high = first + span * (part + 1) / parts - 1;
                out.runs.push_back(run);
            }
        }
        // A search whose every range is empty finds nothing: one piece says so.
        if (out.runs.empty() && out.prefixes() > 0) out.runs.push_back(SplitPieces::Run{0, 1});
    }

    // The part of the walk below each prefix of a run, in order (newest first: in
    // reverse order), the prefix's counts set in S as the walk sets them.
    void runPiece(const SplitPieces& pieces, std::size_t run) {
        const SplitPieces::Run r = pieces.runs[run];
        const int depth = pieces.depth;
        for (std::size_t i = 0; i < r.end - r.begin && !StopRequested(e_); ++i) {
            const std::size_t p = newestFirst_ ? r.end - 1 - i : r.begin + i;
            const int* counts = pieces.counts.data() + p * static_cast<std::size_t>(depth);
            for (int k = 1; k <= depth; ++k) e_.S[k].count = counts[k - 1];
            if (r.from < r.to)
                judgeCandidates(std::span(pieces.candidates).subspan(r.from, r.to - r.from), pieces.sums[p]);
            else if (r.low <= r.high)
                walk(depth + 1, pieces.sums[p], r.low, r.high);
            else
                walk(depth + 1, pieces.sums[p]);
        }
        for (int k = 1; k <= depth; ++k) e_.S[k].count = min_[k];
    }

private:
    // The counts of level k worth trying after a prefix of mass `prefix`: from the
    // first whose branch can reach the lower edge to the last whose branch can
    // still stay under the upper edge. Floors on both sides keep one extra count
    // at the start; the margin in the edges covers the rounding of the quotients.
    void countRange(int k, double prefix, std::int64_t& first, std::int64_t& lastCount) const {
        const double m = mass_[k];
        double lo = static_cast<double>(min_[k]);
        const double below = std::floor((lowEdge_ - prefix - maxRest_[k]) / m);
        if (below > lo) lo = below;
        double hi = static_cast<double>(max_[k]);
        const double above = std::floor((highEdge_ - prefix - minRest_[k]) / m);
        if (above < hi) hi = above;
        if (hi < lo) {
            first = 1;
            lastCount = 0;
            return;
        }
        first = static_cast<std::int64_t>(lo);
        lastCount = static_cast<std::int64_t>(hi);
    }

    // Lists every prefix of levels 1..depth the walk visits, in its order, with
    // the sum the walk forms for it; false (nothing listed) when there are more
    // than `limit`. They are counted first, which reads no memory, so that many
    // more than the limit cost little and the list is allocated once.
    bool listPrefixes(int depth, std::size_t limit, SplitPieces& out) const {
        out = SplitPieces{};
        out.depth = depth;
        std::size_t count = 0;
        if (!countPrefixes(1, 0.0, depth, limit, count)) return false;
        out.counts.reserve(count * static_cast<std::size_t>(depth));
        out.sums.reserve(count);
        std::vector<int> counts(static_cast<std::size_t>(depth));
        listPrefixesFrom(1, 0.0, counts, out);
        return true;
    }
    // Adds the prefixes below one of levels 1..k-1 to `count`; false past `limit`.
    // The counts of the deepest level are a range, taken at once.
    bool countPrefixes(int k, double prefix, int depth, std::size_t limit, std::size_t& count) const {
        if (k > depth) return ++count <= limit;
        std::int64_t first = 0;
        std::int64_t lastCount = -1;
        countRange(k, prefix, first, lastCount);
        if (k == depth) {
            count += static_cast<std::size_t>(std::max<std::int64_t>(0, lastCount - first + 1));
            return count <= limit;
        }
        for (std::int64_t c = first; c <= lastCount; ++c)
            if (!countPrefixes(k + 1, prefix + mass_[k] * static_cast<double>(c), depth, limit, count)) return false;
        return true;
    }
    void listPrefixesFrom(int k, double prefix, std::vector<int>& counts, SplitPieces& out) const {
        if (k > out.depth) {
            out.counts.insert(out.counts.end(), counts.begin(), counts.end());
            out.sums.push_back(prefix);
            return;
        }
        std::int64_t first = 0;
        std::int64_t lastCount = -1;
        countRange(k, prefix, first, lastCount);
        for (std::int64_t c = first; c <= lastCount; ++c) {
            counts[static_cast<std::size_t>(k - 1)] = static_cast<int>(c);
            listPrefixesFrom(k + 1, prefix + mass_[k] * static_cast<double>(c), counts, out);
        }
    }

    // Runs of consecutive prefixes (each one below which the table is read) of
    // about equal weight: the entries the walk of a prefix reads, plus one for
    // the prefix itself. A run ends before the prefix that would take it past
    // the target; a prefix heavier than `heaviest` is cut into runs of its
    // candidates, found here, `heaviest` at most each (as long as the candidates
    // kept stay few); another heavier than the target is a run of its own. The
    // target is lowered until there are at least `wanted` runs where the
    // prefixes allow.
    void groupByWeight(SplitPieces& out, std::size_t wanted, double heaviest) const {
        std::vector<double> weight(out.prefixes());
        inParts(out.prefixes() < kParallelPrefixes ? 1u : buildThreads_, weight.size(),
                [&](unsigned, std::size_t begin, std::size_t end) {
                    for (std::size_t p = begin; p < end; ++p)
                        weight[p] = 1.0 + static_cast<double>(entriesRead(out.sums[p]));
                });
        double total = 0.0;
        for (double w : weight) total += w;
        const std::vector<SplitPieces::Run> cuts = cutHeavy(out, weight, std::max(heaviest, 1.0));
        double target = std::min(total / static_cast<double>(wanted), heaviest);
        const std::size_t least = std::min(wanted, weight.size());
        for (;;) {
            out.runs.clear();
            double run = target;  // the first prefix begins a run
            auto cut = cuts.begin();
            for (std::size_t p = 0; p < weight.size(); ++p) {
                if (cut != cuts.end() && cut->begin == p) {
                    for (; cut != cuts.end() && cut->begin == p; ++cut) out.runs.push_back(*cut);
                    run = target;
                    continue;
                }
                if (run + weight[p] > target) {
                    out.runs.push_back(SplitPieces::Run{p, p});
                    run = 0.0;
                }
                run += weight[p];
                out.runs.back().end = p + 1;
            }
            if (out.runs.size() >= least || target < 1.0) return;
            target /= 2.0;
        }
    }

    // The runs of candidates, `heaviest` at most each, of each prefix that
    // weighs several times that, in the prefixes' order. Finding them costs what
    // the walk below the prefix would spend on it, but before any piece starts,
    // so only those that would hold up the others are cut, the heaviest first
    // while the candidates kept stay few. They are found on up to the build's
    // threads.
    std::vector<SplitPieces::Run> cutHeavy(SplitPieces& out, const std::vector<double>& weight, double heaviest) const {
        std::vector<std::size_t> heavy;
        for (std::size_t p = 0; p < weight.size(); ++p)
            if (weight[p] > kCutWeight * heaviest) heavy.push_back(p);
        std::stable_sort(heavy.begin(), heavy.end(), [&](std::size_t a, std::size_t b) { return weight[a] > weight[b]; });
        double kept = 0.0;
        std::size_t admitted = 0;
        for (; admitted < heavy.size() && kept + weight[heavy[admitted]] <= kKeptCandidates; ++admitted)
            kept += weight[heavy[admitted]];
        heavy.resize(admitted);
        std::sort(heavy.begin(), heavy.end());
        std::vector<std::vector<std::uint32_t>> found(heavy.size());
        // Taken one at a time, since they weigh very differently.
        const unsigned threads = std::min<unsigned>(buildThreads_, static_cast<unsigned>(heavy.size()));
        std::atomic<std::size_t> next{0};
        inParts(threads, threads, [&](unsigned, std::size_t, std::size_t) {
            std::vector<std::uint32_t> scratch;
            for (std::size_t h = next++; h < heavy.size(); h = next++)
                gatherCandidates(out.sums[heavy[h]], found[h], scratch, false);
        });
        std::vector<SplitPieces::Run> runs;
        const std::size_t most = static_cast<std::size_t>(std::min(heaviest, kKeptCandidates));
        std::size_t total = 0;
        for (const std::vector<std::uint32_t>& f : found) total += f.size();
        out.candidates.reserve(total);
        for (std::size_t h = 0; h < heavy.size(); ++h) {
            const std::size_t from = out.candidates.size();
            out.candidates.insert(out.candidates.end(), found[h].begin(), found[h].end());
            const std::size_t count = found[h].size();
            std::vector<std::uint32_t>().swap(found[h]);
            // Runs of about equal size, at most `most` each.
            const std::size_t parts = std::max<std::size_t>(1, (count + most - 1) / most);
            for (std::size_t part = 0; part < parts; ++part)
                runs.push_back(SplitPieces::Run{heavy[h], heavy[h] + 1, from + count * part / parts,
                                                from + count * (part + 1) / parts});
            // A prefix whose candidates are none is one run of the walk below it.
            if (count == 0) runs.back() = SplitPieces::Run{heavy[h], heavy[h] + 1};
        }
        return runs;
    }

    // The walk below a prefix, level k's counts kept within low..high (a piece
    // of a level cut into ranges).
    void walk(int k, double prefix, std::int64_t low = INT64_MIN, std::int64_t high = INT64_MAX) {
        if (k == tailFirst_) {
            searchTail(prefix);
            return;
        }
        std::int64_t first = 0;
        std::int64_t lastCount = -1;
        countRange(k, prefix, first, lastCount);
        first = std::max(first, low);
        lastCount = std::min(lastCount, high);
        const double m = mass_[k];
        if (first > lastCount) return;
        // Newest first is the walk's order turned round: every level counts down.
        const std::int64_t step = newestFirst_ ? -1 : 1;
        const std::int64_t from = newestFirst_ ? lastCount : first;
        const std::int64_t to = newestFirst_ ? first : lastCount;
        if (k == last_) {
            for (std::int64_t c = from;; c += step) {
                if (StopRequested(e_)) return;
                const double enumerated = prefix + m * static_cast<double>(c);
                if (fillCanComplete(enumerated)) judge(k, c, enumerated);
                if (c == to) break;
            }
            return;
        }
        for (std::int64_t c = from; !StopRequested(e_); c += step) {
            e_.S[k].count = static_cast<int>(c);
            walk(k + 1, prefix + m * static_cast<double>(c));
            if (c == to) break;
        }
        e_.S[k].count = min_[k];
    }

    // Whether some fill count within its bounds could put the composition into
    // the (widened) window.
    bool fillCanComplete(double enumerated) const {
        double fill = std::ceil((lowEdge_ - enumerated) * inverseFillMass_ - kFillCountSlack);
        if (fill < fillMin_) fill = fillMin_;
        if (fill > fillMax_) return false;
        return enumerated + fill * fillMass_ < highEdge_;
    }

    // The exact decision, with the plain walk's own arithmetic: the combination
    // is one the plain walk reaches exactly when its full sum (fill element at its
    // minimum) passes the upper limit, since that sum is never below the sums
    // checked on the way down to it; then OUT decides as it always does.
    void judge(int k, std::int64_t c, double enumerated) {
        e_.S[k].count = static_cast<int>(c);
        if (checkMassLimit(enumerated) == 0) {
            test_.report(e_, enumerated);
            e_.S[0].count = min_[0];
        }
        e_.S[k].count = min_[k];
    }

    // CheckMassLimit on the current counts, from the enumerated levels' sum. With
    // the fill element at 0 atoms its sum adds 0.0 first, which changes nothing,
    // so the two sums are the same; otherwise it is formed afresh.
    int checkMassLimit(double enumerated) const {
        if (min_[0] == 0) return test_.massLimit(enumerated);
        return CheckMassLimit(e_, z_);
    }

    // --- The trailing levels as a table -------------------------------------
    //
    // For levels s..n-1 every combination of counts (each count up to what the
    // window allows) is listed once with its mass, numbered in the walk's own
    // order (level s the most significant digit). The entries are grouped by the
    // remainder of their mass modulo the fill mass, and sorted by mass within a
    // group. A hit needs prefix + tail + j * m_0 inside the window, so for a given
    // prefix only the groups whose remainder lies on the window's arc and, there,
    // only the tail masses the fill bounds allow can hold hits: the search touches
    // a few entries per hit instead of every combination. The candidates go
    // through fillCanComplete and then the exact judgement, in ascending number,
    // which is the plain walk's order.

    using TailEntry = TailTable::Entry;

    // The count past which an element alone would push any composition over the
    // upper edge, or its maximum when that is lower.
    std::int64_t reachableMax(int k) const {
        const double reach = std::floor((highEdge_ - leastTotal_) / mass_[k]) + 1.0;
        const double top = std::min(static_cast<double>(max_[k]), static_cast<double>(min_[k]) + std::max(reach, 0.0));
        return static_cast<std::int64_t>(top);
    }

    // The counts each enumerated level can take.
    std::vector<double> levelSizes() const {
        std::vector<double> size(mass_.size(), 1.0);
        for (int k = 1; k <= last_; ++k) size[k] = static_cast<double>(reachableMax(k) - min_[k] + 1);
        return size;
    }

    void chooseTail() {
        if (last_ < 2) return;
        const std::vector<double> size = levelSizes();
        double tail = 1.0;
        int chosen = -1;
        for (int s = last_; s >= 2; --s) {
            tail *= size[s];
            if (tail > kTailTableCap) break;
            double prefix = 1.0;
            for (int k = 1; k < s; ++k) prefix *= size[k];
            if (prefix >= kTailTableReuse) chosen = s;
        }
        // A table of the innermost level alone saves little over stepping it.
        if (chosen < 0 || chosen == last_) return;
        tailFirst_ = chosen;
        buildTail(size, windowWidth());
    }

    // Groups as wide as half the narrowest window they serve, so that its arc
    // spans two or three of them.
    void buildTail(const std::vector<double>& size, double narrowestWindow) {
        auto table = std::make_shared<TailTable>();
        table->first = tailFirst_;
        tail_ = table.get();
        tailSize_ = &table->sizes;
        for (int k = tailFirst_; k <= last_; ++k) table->sizes.push_back(static_cast<std::uint32_t>(size[k]));
        for (std::uint32_t levelSize : table->sizes)
            table->inverses.push_back(levelSize > 1 ? UINT64_MAX / levelSize + 1 : 0);
        double prefixLeast = 0.0;
        for (int k = 1; k < tailFirst_; ++k) prefixLeast += mass_[k] * static_cast<double>(min_[k]);
        const double heaviestTail = highEdge_ - prefixLeast - fillMass_ * fillMin_ + margin_;
        std::vector<TailEntry>& entries = table->entries;
        // At most every combination (a few megabytes below the table's cap): no
        // copying as it grows, and what is not filled is never touched.
        double combinations = 1.0;
        for (std::uint32_t levelSize : table->sizes) combinations *= levelSize;
        entries.reserve(static_cast<std::size_t>(std::min(combinations, kTailTableCap)));
        listTail(tailFirst_, 0.0, 0, heaviestTail, entries);

        const double groups = std::ceil(2.0 * fillMass_ / narrowestWindow);
        table->groupCount = static_cast<int>(std::clamp(groups, 1.0, 65536.0));
        table->groupWidth = fillMass_ / table->groupCount;
        const std::size_t groupCount = static_cast<std::size_t>(table->groupCount);
        // A counting sort by group, in parts of the listing: each part counts its
        // entries per group, and places them after the same group's entries of
        // the parts before it, so that the result is the same however many
        // threads build it. Then each group is sorted by mass.
        const unsigned threads = entries.size() < kParallelEntries ? 1u : buildThreads_;
        std::vector<std::uint32_t> groupOf(entries.size());
        std::vector<std::vector<std::uint32_t>> place(threads, std::vector<std::uint32_t>(groupCount, 0));
        inParts(threads, entries.size(), [&](unsigned part, std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                groupOf[i] = group(remainder(entries[i].mass));
                ++place[part][groupOf[i]];
            }
        });
        std::vector<std::uint32_t>& groupStart = table->groupStart;
        groupStart.assign(groupCount + 1, 0);
        std::uint32_t next = 0;
        for (std::size_t g = 0; g < groupCount; ++g) {
            groupStart[g] = next;
            for (unsigned part = 0; part < threads; ++part) {
                const std::uint32_t count = place[part][g];
                place[part][g] = next;
                next += count;
            }
        }
        groupStart[groupCount] = next;
        std::vector<TailEntry> grouped(entries.size());
        inParts(threads, entries.size(), [&](unsigned part, std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) grouped[place[part][groupOf[i]]++] = entries[i];
        });
        // The groups in runs of about equal numbers of entries.
        inParts(threads, entries.size(), [&](unsigned, std::size_t begin, std::size_t end) {
            const auto first = std::upper_bound(groupStart.begin(), groupStart.end() - 1, begin) - 1;
            for (auto g = first; g != groupStart.end() - 1 && *g < end; ++g) {
                if (*g < begin) continue;  // begun in the run before
                std::sort(grouped.begin() + g[0], grouped.begin() + g[1],
                          [](const TailEntry& a, const TailEntry& b) { return a.mass < b.mass; });
            }
        });
        entries = std::move(grouped);
        tailOwner_ = std::move(table);
    }

    // Lists the tail combinations in the walk's order, leaving out those that
    // already weigh more than any hit can.
    void listTail(int k, double mass, std::uint32_t index, double heaviest, std::vector<TailEntry>& entries) const {
        const std::uint32_t size = (*tailSize_)[static_cast<std::size_t>(k - tailFirst_)];
        for (std::uint32_t d = 0; d < size; ++d) {
            const double m = mass + mass_[k] * static_cast<double>(min_[k] + static_cast<std::int64_t>(d));
            if (m + tailLeast(k) > heaviest) break;
            const std::uint32_t i = index * size + d;
            if (k == last_)
                entries.push_back(TailEntry{m, i});
            else
                listTail(k + 1, m, i, heaviest, entries);
        }
    }

    // The least mass the tail levels after k add (the fill element left out).
    double tailLeast(int k) const { return minRest_[k] - fillMass_ * fillMin_; }

    double remainder(double mass) const { return mass - fillMass_ * std::floor(mass * inverseFillMass_); }

    std::uint32_t group(double remainderOfMass) const {
        const double g = std::floor(remainderOfMass / tail_->groupWidth);
        // A subnormal fill mass (2e-315 u) has no finite inverse, and the remainder
        // is then not a number; such a mass has one group only.
        if (!(g >= 0.0)) return 0;
        return static_cast<std::uint32_t>(std::min(g, static_cast<double>(tail_->groupCount - 1)));
    }

    // Where the table holds the trailing levels of a prefix's hits: the groups on
    // the window's arc (wrapped round the circle of remainders when read), and
    // within each the tail masses from `lightest` to `heaviest`.
    struct Arc {
        double lightest, heaviest;
        std::int64_t firstGroup, lastGroup;
    };
    Arc arcOf(double prefix) const {
        const double slack = margin_;
        Arc arc{lowEdge_ - prefix - fillMass_ * fillMax_ - slack, highEdge_ - prefix - fillMass_ * fillMin_ + slack, 0,
                tail_->groupCount - 1};
        // The window's arc on the circle of remainders modulo m_0, widened.
        const double start = remainder(lowEdge_ - prefix) - slack;
        const double groupWidth = tail_->groupWidth;
        const double width = windowWidth() + 2.0 * slack;
        // In doubles first: with a fill mass far below the slack (2e-30 u) the arc
        // spans more groups than an integer holds, and then every group is in it.
        const double firstArc = std::floor(start / groupWidth);
        const double lastArc = std::floor((start + width) / groupWidth);
        if (lastArc - firstArc + 1 < tail_->groupCount && std::fabs(firstArc) < 1e15 && std::fabs(lastArc) < 1e15) {
            arc.firstGroup = static_cast<std::int64_t>(firstArc);
            arc.lastGroup = static_cast<std::int64_t>(lastArc);
        }
        return arc;
    }
    // The entries of group g of the arc, those below `lightest` left out.
    std::pair<const TailEntry*, const TailEntry*> groupFrom(std::int64_t g, double lightest) const {
        const TailTable& table = *tail_;
        const std::int64_t wrapped = ((g % table.groupCount) + table.groupCount) % table.groupCount;
        const TailEntry* begin = table.entries.data() + table.groupStart[static_cast<std::size_t>(wrapped)];
        const TailEntry* end = table.entries.data() + table.groupStart[static_cast<std::size_t>(wrapped) + 1];
        return {std::lower_bound(begin, end, lightest, [](const TailEntry& a, double mass) { return a.mass < mass; }),
                end};
    }

    // How many entries the walk below a prefix reads in the table.
    std::size_t entriesRead(double prefix) const {
        const Arc arc = arcOf(prefix);
        std::size_t read = 0;
        for (std::int64_t g = arc.firstGroup; g <= arc.lastGroup; ++g) {
            const auto [from, end] = groupFrom(g, arc.lightest);
            const TailEntry* to = std::upper_bound(from, end, arc.heaviest,
                                                   [](double mass, const TailEntry& a) { return mass < a.mass; });
            read += static_cast<std::size_t>(to - from);
        }
        return read;
    }

    void searchTail(double prefix) {
        if (!gatherCandidates(prefix, candidates_, sortScratch_, true)) return;
        judgeCandidates(candidates_, prefix);
    }

    // The entries below a prefix that can be hits, by number, which is the
    // walk's order. With `stoppable`, false when a stop came first: a wide fill
    // range can put much of the table between the two masses, and the arc can
    // cross every group, so Cancel must still answer while they are scanned.
    // Nothing of the prefix has been reported then, so the first hits stay exact.
    bool gatherCandidates(double prefix, std::vector<std::uint32_t>& out, std::vector<std::uint32_t>& scratch,
                          bool stoppable) const {
        out.clear();
        const Arc arc = arcOf(prefix);
        for (std::int64_t g = arc.firstGroup; g <= arc.lastGroup; ++g) {
            if (stoppable && StopRequested(e_)) return false;
            auto [it, end] = groupFrom(g, arc.lightest);
            for (; it != end && it->mass <= arc.heaviest; ++it) {
                if (stoppable && StopRequested(e_)) return false;
                if (fillCanComplete(prefix + it->mass)) out.push_back(it->index);
            }
        }
        SortEntryNumbers(out, scratch);
        return true;
    }

    // The exact judgement of candidates of one prefix, in order (newest first:
    // in reverse order).
    void judgeCandidates(std::span<const std::uint32_t> candidates, double prefix) {
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (StopRequested(e_)) return;
            judgeTail(newestFirst_ ? candidates[candidates.size() - 1 - i] : candidates[i], prefix);
        }
    }

    void judgeTail(std::uint32_t index, double prefix) {
        bool withinBounds = true;
        const std::uint32_t* const sizes = tail_->sizes.data();
        const std::uint64_t* const inverses = tail_->inverses.data();
        for (int k = last_; k >= tailFirst_; --k) {
            const std::size_t level = static_cast<std::size_t>(k - tailFirst_);
            const std::uint32_t size = sizes[level];
            // index / size: the high word of index * ceil(2^64 / size), for any
            // 32-bit index and size above 1.
            const std::uint32_t quotient =
                size > 1 ? static_cast<std::uint32_t>((static_cast<Wide>(inverses[level]) * index) >> 64) : index;
            const std::int64_t count = min_[k] + static_cast<std::int64_t>(index - quotient * size);
            // A table made for a run of searches may list counts beyond this
            // search's own maximum (derived from a larger mass).
            withinBounds = withinBounds && count <= max_[k];
            e_.S[k].count = static_cast<int>(count);
            index = quotient;
        }
        if (!withinBounds) {
            for (int k = tailFirst_; k <= last_; ++k) e_.S[k].count = min_[k];
            return;
        }
        // The sum of the enumerated levels as the plain walk forms it: the prefix,
        // then each tail level in order.
        double enumerated = prefix;
        for (int k = tailFirst_; k <= last_; ++k) enumerated = enumerated + mass_[k] * static_cast<double>(e_.S[k].count);
        if (checkMassLimit(enumerated) == 0) {
            test_.report(e_, enumerated);
            e_.S[0].count = min_[0];
        }
        for (int k = tailFirst_; k <= last_; ++k) e_.S[k].count = min_[k];
    }

    Enumeration e_;
    int z_;
    int last_;
    HitTest test_;  // the exact judgement's constants
    double lowEdge_ = 0.0;
    double highEdge_ = 0.0;
    double fillMass_ = 0.0;
    double inverseFillMass_ = 0.0;
    double fillMin_ = 0.0;
    double fillMax_ = 0.0;
    std::vector<double> mass_;
    std::vector<int> min_;
    std::vector<int> max_;
    std::vector<double> minRest_;
    std::vector<double> maxRest_;
    double leastTotal_ = 0.0;
    double margin_ = 0.0;
    int tailFirst_ = 0;
    bool newestFirst_ = false;
    unsigned buildThreads_ = 1;
    std::shared_ptr<const TailTable> tailOwner_;
    const TailTable* tail_ = nullptr;
    const std::vector<std::uint32_t>* tailSize_ = nullptr;
    std::vector<std::uint32_t> candidates_;
    std::vector<std::uint32_t> sortScratch_;
};

}  // namespace

bool FastEnumerationApplies(const Enumeration& e) {
    if (e.n < 2) return false;
    if (!(std::isfinite(e.M) && e.M > 0.0 && std::isfinite(e.ppm) && e.ppm > 0.0)) return false;
    if (!WindowIsFinite(e.M, e.ppm, e.B[0].charge)) return false;
    for (int i = 0; i < e.n; ++i) {
        if (!(std::isfinite(e.S[i].exactMass) && e.S[i].exactMass > 0.0)) return false;
        if (e.B[i].min < 0) return false;
    }
    return true;
}

// A table made for a run of searches, and what those searches have in common:
// the masses, minimums and charge, the largest maximum of each level and the
// farthest reach of the window.
struct WalkTables {
    std::shared_ptr<const TailTable> tail;
    int z = 0;
    std::vector<double> mass;
    std::vector<int> min, max;
    double reach = 0.0;

    // Whether the table serves the search: it lists every composition the
    // search's walk could look up in it.
    bool serves(const Enumeration& e) const {
        if (e.n != static_cast<int>(mass.size()) || e.B[0].charge != z) return false;
        for (int i = 0; i < e.n; ++i)
            if (std::bit_cast<std::uint64_t>(e.S[i].exactMass) != std::bit_cast<std::uint64_t>(mass[i]) ||
                e.B[i].min != min[i] || e.B[i].max > max[i])
                return false;
        return Window(e).reach() <= reach;
    }
};

WalkTablesBuilder::WalkTablesBuilder() : tables_(std::make_shared<WalkTables>()) {}
WalkTablesBuilder::~WalkTablesBuilder() = default;
WalkTablesBuilder::WalkTablesBuilder(WalkTablesBuilder&&) noexcept = default;
WalkTablesBuilder& WalkTablesBuilder::operator=(WalkTablesBuilder&&) noexcept = default;

void WalkTablesBuilder::add(const Enumeration& e) {
    const std::size_t s = added_++;
    if (!shared_) return;
    WalkTables& tables = *tables_;
    if (s == 0) {
        tables.z = e.B[0].charge;
        for (int i = 0; i < e.n; ++i) {
            tables.mass.push_back(e.S[i].exactMass);
            tables.min.push_back(e.B[i].min);
            tables.max.push_back(e.B[i].max);
        }
    }
    if (!(e.M * e.ppm / kPpmScale > 0.0) || !FastEnumerationApplies(e) || e.n != static_cast<int>(tables.mass.size()) ||
        e.B[0].charge != tables.z) {
        shared_ = false;
        return;
    }
    for (int i = 0; i < e.n; ++i) {
        // A table serves only searches of the same masses and minimums.
        if (e.B[i].min > e.B[i].max || e.B[i].min != tables.min[i] ||
            std::bit_cast<std::uint64_t>(e.S[i].exactMass) != std::bit_cast<std::uint64_t>(tables.mass[i])) {
            shared_ = false;
            return;
        }
        tables.max[i] = std::max(tables.max[i], e.B[i].max);
    }
    const Window window(e);
    if (window.reach() > tables.reach || s == 0) {
        tables.reach = window.reach();
        widest_ = e;
        widestElements_.assign(e.S, e.S + e.n);
        widestBounds_.assign(e.B, e.B + e.n);
    }
    narrowest_ = s == 0 ? window.width() : std::min(narrowest_, window.width());
}

void WalkTablesBuilder::append(WalkTablesBuilder&& later) {
    if (later.added_ == 0) return;
    if (added_ == 0) {
        std::swap(tables_, later.tables_);
        std::swap(added_, later.added_);
        std::swap(shared_, later.shared_);
        std::swap(narrowest_, later.narrowest_);
        std::swap(widest_, later.widest_);
        std::swap(widestElements_, later.widestElements_);
        std::swap(widestBounds_, later.widestBounds_);
        return;
    }
    added_ += later.added_;
    if (!shared_) return;
    WalkTables& tables = *tables_;
    const WalkTables& more = *later.tables_;
    // Its first search is held to this run's first, as add() holds every search.
    if (!later.shared_ || more.z != tables.z || more.mass.size() != tables.mass.size()) {
        shared_ = false;
        return;
    }
    for (std::size_t i = 0; i < tables.mass.size(); ++i) {
        if (more.min[i] != tables.min[i] ||
            std::bit_cast<std::uint64_t>(more.mass[i]) != std::bit_cast<std::uint64_t>(tables.mass[i])) {
            shared_ = false;
            return;
        }
        tables.max[i] = std::max(tables.max[i], more.max[i]);
    }
    if (more.reach > tables.reach) {
        tables.reach = more.reach;
        widest_ = later.widest_;
        widestElements_ = std::move(later.widestElements_);
        widestBounds_ = std::move(later.widestBounds_);
    }
    narrowest_ = std::min(narrowest_, later.narrowest_);
}

std::shared_ptr<const WalkTables> WalkTablesBuilder::build(unsigned threads) {
    if (added_ < 2 || !shared_) return nullptr;
    // The widest search, with each level's largest maximum of the run.
    Enumeration spanning = widest_;
    for (int i = 0; i < spanning.n; ++i) widestBounds_[static_cast<std::size_t>(i)].max = tables_->max[static_cast<std::size_t>(i)];
    spanning.S = widestElements_.data();
    spanning.B = widestBounds_.data();
    tables_->tail = FastWalk(spanning).tableForRun(added_, narrowest_, threads);
    if (!tables_->tail) return nullptr;
    return tables_;
}

std::shared_ptr<const WalkTables> ShareWalkTables(std::span<const Enumeration> searches, unsigned threads) {
    WalkTablesBuilder builder;
    for (const Enumeration& e : searches) builder.add(e);
    return builder.build(threads);
}

struct SplitSearch::Walk {
    explicit Walk(const Enumeration& e) : walk(e) {}
    FastWalk walk;
    SplitPieces pieces;  // empty: the whole walk is one piece
};

SplitSearch::SplitSearch(const Enumeration& e) : SplitSearch(e, nullptr) {}

SplitSearch::SplitSearch(const Enumeration& e, const std::shared_ptr<const WalkTables>& tables, unsigned threads)
    : z_(e.B[0].charge), n_(e.n) {
    if (e.n == 1) {
        mode_ = Mode::single;
        pieces_ = 1;
        return;
    }
    // As FastEnumerateCounts: nothing lies strictly within a window of no width,
    // and a level whose minimum exceeds its maximum admits no composition.
    if (!(e.M * e.ppm / kPpmScale > 0.0)) return;
    if (!FastEnumerationApplies(e)) {
        mode_ = Mode::plain;
        pieces_ = 1;
        return;
    }
    walk_ = std::make_unique<Walk>(e);
    if (walk_->walk.anyLevelEmpty()) return;
    if (tables != nullptr && tables->serves(e))
        walk_->walk.useTable(tables->tail);
    else
        walk_->walk.prepare(threads);
    mode_ = Mode::fast;
    pieces_ = 1;
}

SplitSearch::~SplitSearch() = default;
SplitSearch::SplitSearch(SplitSearch&&) noexcept = default;
SplitSearch& SplitSearch::operator=(SplitSearch&&) noexcept = default;

void SplitSearch::split(std::size_t wanted, double heaviest) {
    if (mode_ != Mode::fast) return;
    walk_->pieces = walk_->walk.pieces(wanted, heaviest);
    pieces_ = walk_->pieces.runs.size();
}

void SplitSearch::run(std::size_t piece, const Enumeration& own, bool newestFirst) const {
    switch (mode_) {
        case Mode::none:
            return;
        case Mode::single:
            OUT(own, z_);
            own.S[0].count = own.B[0].min;
            return;
        case Mode::plain:
            if (!newestFirst) {
                EnumerateCounts(own, 1);
                return;
            }
            runPlainNewestFirst(own);
            return;
        case Mode::fast: {
            FastWalk walk = walk_->walk.onArrays(own, newestFirst);
            if (walk_->pieces.runs.empty())
                walk.runWhole();
            else
                walk.runPiece(walk_->pieces, piece);
            return;
        }
    }
}

// The plain walk has no order but its own: its hits are kept and handed on turned
// round. Only searches the fast walk cannot take come here (negative minimum
// counts), and they are small.
void SplitSearch::runPlainNewestFirst(const Enumeration& own) const {
    struct Kept {
        double errorPpm, dbe, formulaMass;
        std::size_t counts;
    };
    std::vector<Kept> kept;
    std::vector<int> counts;
    Enumeration collect = own;
    collect.sink = [&](const HitView& hit) {
        kept.push_back(Kept{hit.errorPpm, hit.dbe, hit.formulaMass, counts.size()});
        counts.insert(counts.end(), hit.counts.begin(), hit.counts.end());
    };
    EnumerateCounts(collect, 1);
    const std::size_t n = static_cast<std::size_t>(n_);
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        own.sink(HitView{own.M, it->errorPpm, it->dbe, it->formulaMass, std::span<const int>(counts).subspan(it->counts, n)});
}

void FastEnumerateCounts(const Enumeration& e) {
    // No composition lies strictly within a window of no width: such a search
    // finds nothing, however long the plain walk would take to say so.
    if (!(e.M * e.ppm / kPpmScale > 0.0)) return;
    if (!FastEnumerationApplies(e)) {
        EnumerateCounts(e, 1);
        return;
    }
    FastWalk walk(e);
    // An element whose minimum exceeds its maximum admits no composition at all.
    if (walk.anyLevelEmpty()) return;
    walk.run();
}

}  // namespace search
