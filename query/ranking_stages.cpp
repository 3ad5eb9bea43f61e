#include "query/ranking_stages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <vector>

#include "elements/hill_formula.h"

namespace query {

RankingStages::RankingStages(const FindRequest& request) : request_(request), terms_(EvidenceTermsFor(request)) {}

RankingStages::~RankingStages() = default;

std::string RankingStages::checkMass(double mass) const {
    // The width given; the instrument's own is narrow by its model.
    if (!request_.spectrum || !request_.mzTolerance) return {};
    std::vector<int> charges;
    for (const search::Adduct& adduct : request_.adducts) charges.push_back(adduct.charge);
    if (charges.empty()) charges.push_back(request_.charge);
    for (const int charge : charges) {
        // Isotope peaks lie about 1/|z| u apart (a neutral mass is scored as
        // one of charge 1).
        const double spacing = 1.0 / std::max(1, std::abs(charge));
        const double width = request_.mzTolerance->at(mass);
        if (!(width < spacing / 2)) {
            char text[256];
            std::snprintf(text, sizeof text,
                          "--mz-tolerance is %g u at m/z %g, and an ion of charge %d has its isotope peaks about %g u "
                          "apart: a width of half that (%g u) or more matches one peak at several isotope steps. "
                          "Give a tolerance below %g u.",
                          width, mass, charge, spacing, spacing / 2, spacing / 2);
            return text;
        }
    }
    return {};
}

void RankingStages::score(HitBatch& found) const {
    if (terms_.empty()) return;
    // A batch already weighed (a top N's leading hits) is left as it is.
    const bool ranked = request_.sort == SortKey::Score;
    const std::size_t weighed = ranked ? found.logLikelihood.size()
                                : request_.spectrum ? found.isotopeScore.size() : found.msmsScore.size();
    if (!found.empty() && weighed == found.size()) return;
    if (request_.sort == SortKey::Score) found.logLikelihood.assign(found.size(), 0.0);
    for (const std::unique_ptr<EvidenceTerm>& term : terms_) term->weigh(found);
}

void RankingStages::share(std::span<HitBatch> stores) const {
    if (request_.sort == SortKey::Score) ShareEvidence(stores);
}

namespace {

// A hit's sort key beside the hit (its store and its index there, which number
// the hits in the search's order). Equal keys keep the results table's order,
// the reverse of the search's: the hit found later comes first. With that the
// order is total, so any sort of any cut of the hits gives the one order a
// stable sort of the whole table gives.
struct Keyed {
    // Not set when made: each is written, on the thread that uses it, before
    // it is read, rather than millions set to zero on one thread first.
    Keyed() {}
    Keyed(double k, std::uint64_t h) : key(k), hit(h) {}
    double key;
    std::uint64_t hit;
};

// Hits per chunk below which sorting on one thread is quicker than sharing it.
constexpr std::size_t kParallelSort = 1 << 15;
// Keys each chunk offers as candidates for the splitters between the runs
// that the threads merge.
constexpr std::size_t kSamplesPerChunk = 64;

template <typename Less>
void sortRange(std::vector<Keyed>& keyed, std::size_t begin, std::size_t end, std::size_t cut, Less less) {
    const auto at = [&](std::size_t i) { return keyed.begin() + static_cast<std::ptrdiff_t>(i); };
    // A merge sort even though the order is total: a key that is not a number
    // would leave it no order at all, and a merge sort still stays within the
    // range then.
    if (cut == end)
        std::stable_sort(at(begin), at(end), less);
    else
        std::partial_sort(at(begin), at(cut), at(end), less);
}

// The first `keep` of the hits in order. Every chunk is sorted on a thread of
// its own; then, for all of them, each thread takes the hits between two
// splitters (keys sampled from the sorted chunks) from every chunk and sorts
// those. For the top few, each chunk keeps its first `keep` and those are
// sorted once.
// `tie` orders two hits of equal keys, true when the first comes before the
// second; the hits it leaves equal keep the results table's order.
template <typename Before, typename Tie>
void sortKeyed(std::vector<Keyed>& keyed, std::size_t top, ThreadTeam& team, Before before, Tie tie) {
    const auto less = [&](const Keyed& a, const Keyed& b) {
        if (before(a.key, b.key)) return true;
        if (before(b.key, a.key)) return false;
        if (tie(a.hit, b.hit)) return true;
        if (tie(b.hit, a.hit)) return false;
        return a.hit > b.hit;
    };
    const std::size_t n = keyed.size();
    const std::size_t keep = top == 0 ? n : std::min(n, top);
    const std::size_t chunks = std::clamp<std::size_t>(n / kParallelSort, 1, 2 * static_cast<std::size_t>(team.size()));
    if (chunks == 1) {
        sortRange(keyed, 0, n, keep, less);
        keyed.resize(keep);
        return;
    }
    const auto bound = [&](std::size_t c) { return n * c / chunks; };
    std::vector<std::size_t> ends(chunks);  // each chunk's sorted part ends here
    team.forEach(chunks, [&](std::size_t c) {
        ends[c] = std::min(bound(c + 1), bound(c) + keep);
        sortRange(keyed, bound(c), bound(c + 1), ends[c], less);
    });
    std::vector<Keyed> into;
    if (keep < n / 2) {
        // The top few: the chunks' first ones together, sorted.
        for (std::size_t c = 0; c < chunks; ++c)
            into.insert(into.end(), keyed.begin() + static_cast<std::ptrdiff_t>(bound(c)),
                        keyed.begin() + static_cast<std::ptrdiff_t>(ends[c]));
        sortRange(into, 0, into.size(), std::min(keep, into.size()), less);
        into.resize(std::min(keep, into.size()));
        keyed.swap(into);
        return;
    }
    std::vector<Keyed> samples;
    for (std::size_t c = 0; c < chunks; ++c)
        for (std::size_t k = 1; k <= kSamplesPerChunk; ++k)
            samples.push_back(keyed[bound(c) + (ends[c] - bound(c)) * k / (kSamplesPerChunk + 1)]);
    std::sort(samples.begin(), samples.end(), less);
    const std::size_t runs = chunks;
    std::vector<Keyed> splitters;  // run r holds the hits from splitters[r - 1] up to splitters[r]
    for (std::size_t r = 1; r < runs; ++r) splitters.push_back(samples[samples.size() * r / runs]);
    // Where each run begins in each chunk.
    std::vector<std::size_t> from((runs + 1) * chunks);
    team.forEach(chunks, [&](std::size_t c) {
        const auto first = keyed.begin() + static_cast<std::ptrdiff_t>(bound(c));
        const auto last = keyed.begin() + static_cast<std::ptrdiff_t>(ends[c]);
        from[c] = bound(c);
        for (std::size_t r = 1; r < runs; ++r)
            from[r * chunks + c] = static_cast<std::size_t>(std::lower_bound(first, last, splitters[r - 1], less) - keyed.begin());
        from[runs * chunks + c] = ends[c];
    });
    std::vector<std::size_t> start(runs + 1, 0);
    for (std::size_t r = 0; r < runs; ++r) {
        start[r + 1] = start[r];
        for (std::size_t c = 0; c < chunks; ++c) start[r + 1] += from[(r + 1) * chunks + c] - from[r * chunks + c];
    }
    into.resize(start[runs]);
    team.forEach(runs, [&](std::size_t r) {
        // The run's part of every chunk, merged: the next hit is always the
        // least of the parts' heads.
        struct Head {
            std::size_t next, end;
        };
        std::vector<Head> heads;
        for (std::size_t c = 0; c < chunks; ++c)
            if (from[r * chunks + c] < from[(r + 1) * chunks + c])
                heads.push_back(Head{from[r * chunks + c], from[(r + 1) * chunks + c]});
        const auto later = [&](const Head& a, const Head& b) { return less(keyed[b.next], keyed[a.next]); };
        std::make_heap(heads.begin(), heads.end(), later);
        for (std::size_t to = start[r]; !heads.empty(); ++to) {
            std::pop_heap(heads.begin(), heads.end(), later);
            Head& head = heads.back();
            into[to] = keyed[head.next++];
            if (head.next == head.end)
                heads.pop_back();
            else
                std::push_heap(heads.begin(), heads.end(), later);
        }
    });
    into.resize(keep);
    keyed.swap(into);
}

}  // namespace

namespace {

// Hit i of `b`'s key under `sort`.
double keyOf(SortKey sort, const HitBatch& b, std::size_t i) {
    switch (sort) {
    case SortKey::None:
        break;
    case SortKey::Error:
        return b.errorPpm[i];
    case SortKey::AbsError:
        return std::fabs(b.errorPpm[i]);
    case SortKey::Mass:
        return b.formulaMass[i];
    case SortKey::Score:
        return b.logLikelihood[i];
    }
    return 0.0;
}

// Of two hits of equal evidence, whether a comes first: the smaller |error|, then
// the formula (the molecule's, then the adduct's place in the request), never
// the search's order. a and b are HitRefs into `stores`.
bool evidenceTieBefore(const FindRequest& request, std::span<const HitBatch> stores, std::uint64_t a, std::uint64_t b) {
    const HitBatch& sa = stores[a >> 32];
    const HitBatch& sb = stores[b >> 32];
    const std::size_t ia = a & 0xffffffffu, ib = b & 0xffffffffu;
    const double ea = std::fabs(sa.errorPpm[ia]), eb = std::fabs(sb.errorPpm[ib]);
    if (ea != eb) return ea < eb;
    const auto formula = [&](const HitBatch& store, std::size_t i) {
        std::vector<elements::NamedCount> named;
        const std::span<const int> counts = store.countsOf(i);
        for (std::size_t e = 0; e < counts.size(); ++e) named.push_back({request.elements[e].name, counts[e]});
        return elements::HillFormula(named);
    };
    const std::string fa = formula(sa, ia), fb = formula(sb, ib);
    if (fa != fb) return fa < fb;
    return !sa.adduct.empty() && sa.adduct[ia] < sb.adduct[ib];
}

}  // namespace

void RankingStages::keepLeading(std::vector<HitBatch>& piece) const {
    const std::size_t top = request_.top;
    std::size_t n = 0;
    for (const HitBatch& store : piece) n += store.size();
    if (top == 0 || n <= top) return;
    // The survivors by their store and index, in the search's order.
    std::vector<HitRef> kept;
    kept.reserve(top);
    if (!sorts()) {
        // The results table's order is the search's turned round: its first
        // `top` are the piece's last.
        std::size_t skip = n - top;
        for (std::size_t s = 0; s < piece.size(); ++s)
            for (std::size_t i = 0; i < piece[s].size(); ++i)
                if (skip > 0)
                    --skip;
                else
                    kept.push_back((static_cast<HitRef>(s) << 32) | i);
    } else {
        if (request_.sort == SortKey::Score)
            for (HitBatch& store : piece)
                if (store.logLikelihood.size() != store.size()) score(store);
        std::vector<Keyed> keyed;
        keyed.reserve(n);
        for (std::size_t s = 0; s < piece.size(); ++s)
            for (std::size_t i = 0; i < piece[s].size(); ++i)
                keyed.emplace_back(keyOf(request_.sort, piece[s], i), (static_cast<std::uint64_t>(s) << 32) | i);
        // The order of the whole mass's sort (sortKeyed's): among the piece's
        // hits the first `top` of it are all that can be among the mass's.
        const bool descending = request_.sort == SortKey::Score;
        const auto less = [&](const Keyed& a, const Keyed& b) {
            if (descending ? a.key > b.key : a.key < b.key) return true;
            if (descending ? b.key > a.key : b.key < a.key) return false;
            if (descending && evidenceTieBefore(request_, piece, a.hit, b.hit)) return true;
            if (descending && evidenceTieBefore(request_, piece, b.hit, a.hit)) return false;
            return a.hit > b.hit;
        };
        sortRange(keyed, 0, n, top, less);
        for (std::size_t k = 0; k < top; ++k) kept.push_back(keyed[k].hit);
        std::sort(kept.begin(), kept.end());
    }
    HitBatch leading;
    leading.reset(piece.front().query, piece.front().measuredMass, piece.front().elementCount);
    for (const HitRef ref : kept) leading.appendHitOf(piece[ref >> 32], ref & 0xffffffffu);
    // The shares are of all the mass's hits: the evidence of those left out
    // stays with the piece.
    if (request_.sort == SortKey::Score) {
        std::vector<bool> stays(n, false);
        std::vector<std::size_t> first(piece.size() + 1, 0);
        for (std::size_t s = 0; s < piece.size(); ++s) first[s + 1] = first[s] + piece[s].size();
        for (const HitRef ref : kept) stays[first[ref >> 32] + (ref & 0xffffffffu)] = true;
        for (std::size_t s = 0; s < piece.size(); ++s) {
            leading.addLeftOut(piece[s].leftOutTop, piece[s].leftOutSum);
            for (std::size_t i = 0; i < piece[s].size(); ++i)
                if (!stays[first[s] + i]) leading.addLeftOut(piece[s].logLikelihood[i], 1.0);
        }
    }
    piece.clear();
    piece.push_back(std::move(leading));
}

void RankingStages::order(std::span<const HitBatch> stores, ThreadTeam& team, std::vector<HitRef>& out) const {
    std::vector<std::size_t> offsets(stores.size() + 1, 0);
    for (std::size_t s = 0; s < stores.size(); ++s) offsets[s + 1] = offsets[s] + stores[s].size();
    std::vector<Keyed> keyed(offsets.back());
    const auto keys = [&](auto key) {
        team.forEach(stores.size(), [&](std::size_t s) {
            for (std::size_t i = 0; i < stores[s].size(); ++i)
                keyed[offsets[s] + i] = Keyed{key(stores[s], i), (static_cast<std::uint64_t>(s) << 32) | i};
        });
    };
    if (sorts()) {
        keys([&](const HitBatch& b, std::size_t i) { return keyOf(request_.sort, b, i); });
        if (request_.sort == SortKey::Score)
            sortKeyed(keyed, request_.top, team, [](double a, double b) { return a > b; },
                      [&](HitRef a, HitRef b) { return evidenceTieBefore(request_, stores, a, b); });
        else
            sortKeyed(keyed, request_.top, team, [](double a, double b) { return a < b; },
                      [](HitRef, HitRef) { return false; });
    }
    out.resize(keyed.size());
    for (std::size_t p = 0; p < keyed.size(); ++p) out[p] = keyed[p].hit;
}

}  // namespace query
