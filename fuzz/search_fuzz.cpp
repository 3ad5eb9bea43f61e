// Fuzzes the search core: an element set of 1 to 13 elements with masses, valences
// and bounds taken from the input (atomic masses, ordinary ranges, and any bit
// pattern a double holds), a measured mass, a tolerance, a charge and acceptance
// settings. The plan either refuses in words or the fast and the plain walks run,
// each stopped after a fixed number of steps; both report the first hits of the
// same full search, so the shorter list must begin the longer one, and when neither
// was stopped they must be equal, number for number. Every hit must lie within its
// elements' bounds and the window, with finite numbers and a DBE the settings allow.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "search/search_setup.h"

namespace {

using search::ElementRow, search::HitSink, search::HitView, search::PlanSearch, search::RunPlainSearch,
    search::RunSearch, search::SearchPlan, search::SearchSettings, search::SearchStop, search::kPpmScale;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "search_fuzz: %s\n", what);
    std::abort();
}

// Exact masses of the elements and isotopes a chemist searches with most.
constexpr double kAtomicMasses[] = {1.00782504, 2.01410178, 12.0,      13.00335484, 14.003074,  15.0001089,
                                    15.994915,  18.99840322, 22.98976928, 30.9737634, 31.972071, 33.967867,
                                    34.96885268, 78.9183371, 126.904473};

double anyDouble(FuzzedDataProvider& in) {
    const std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A number of any magnitude a double holds, from subnormal to near overflow, each
// decade as likely as any other.
double anyMagnitude(FuzzedDataProvider& in) {
    const double mantissa = in.ConsumeFloatingPointInRange(1.0, 10.0);
    return mantissa * std::pow(10.0, in.ConsumeIntegralInRange(-320, 308));
}

// An ordinary value, one of any magnitude, or any bit pattern (NaN and the
// infinities among them).
double value(FuzzedDataProvider& in, double low, double high) {
    switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0: return in.ConsumeFloatingPointInRange(low, high);
    case 1: return anyMagnitude(in);
    default: return anyDouble(in);
    }
}

double exactMass(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return in.PickValueInArray(kAtomicMasses);
    case 1: return in.ConsumeFloatingPointInRange(0.001, 500.0);
    case 2: return anyMagnitude(in);
    default: return anyDouble(in);
    }
}

ElementRow element(FuzzedDataProvider& in, int index) {
    ElementRow row;
    row.name = "E" + std::to_string(index);
    row.valence = in.ConsumeBool() ? in.ConsumeIntegralInRange(-2, 8) : in.ConsumeIntegral<int>();
    row.exactMass = exactMass(in);
    switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:  // a range from the file, as a user writes one
        row.min = in.ConsumeIntegralInRange(0, 5);
        row.max = row.min + in.ConsumeIntegralInRange(-1, 40);
        break;
    case 1:  // derived from the measured mass
        row.min = in.ConsumeIntegralInRange(0, 3);
        row.max = in.ConsumeIntegralInRange(-5, -1);
        break;
    default:
        row.min = in.ConsumeIntegral<int>();
        row.max = in.ConsumeIntegral<int>();
        break;
    }
    return row;
}

SearchSettings settings(FuzzedDataProvider& in) {
    SearchSettings s;
    s.mass = value(in, 1.0, 2500.0);
    s.ppm = value(in, 0.0, 100.0);
    s.charge = in.ConsumeBool() ? in.ConsumeIntegralInRange(-20, 20) : in.ConsumeIntegral<int>();
    s.acceptance.maxDbe = in.ConsumeBool() ? in.ConsumeFloatingPointInRange(-5.0, 100.0) : anyDouble(in);
    s.acceptance.radicals = in.ConsumeBool();
    s.acceptance.showAll = in.ConsumeBool();
    return s;
}

struct Found {
    double measured, error, dbe, formula;
    std::vector<int> counts;
};

bool same(const Found& a, const Found& b) {
    // Bit for bit: both walks decide with the same arithmetic.
    return std::memcmp(&a.measured, &b.measured, sizeof a.measured) == 0 &&
           std::memcmp(&a.error, &b.error, sizeof a.error) == 0 && std::memcmp(&a.dbe, &b.dbe, sizeof a.dbe) == 0 &&
           std::memcmp(&a.formula, &b.formula, sizeof a.formula) == 0 && a.counts == b.counts;
}

// Enough steps for a few thousand hits; a wider search is stopped, and what it
// found by then is still held to the other walk's list.
constexpr std::uint32_t kStepsPerPoll = 256;
constexpr int kPolls = 64;

struct Run {
    std::vector<Found> hits;
    bool stopped = false;
};

using Walk = void (*)(SearchPlan&, const SearchSettings&, const HitSink&, SearchStop&);

Run run(Walk walk, const std::vector<ElementRow>& rows, const SearchSettings& s) {
    SearchPlan plan = PlanSearch(rows, s);
    if (!plan.ok()) fail("a plan refused once was accepted the second time");
    Run result;
    int polls = 0;
    SearchStop stop;
    stop.stepsPerPoll = kStepsPerPoll;
    stop.requested = [&polls] { return ++polls >= kPolls; };
    walk(plan, s, [&](const HitView& hit) {
        result.hits.push_back({hit.measuredMass, hit.errorPpm, hit.dbe, hit.formulaMass,
                               std::vector<int>(hit.counts.begin(), hit.counts.end())});
    }, stop);
    result.stopped = stop.stopped;
    for (std::size_t i = 0; i < plan.elements.size(); ++i)
        if (plan.elements[i].count != plan.bounds[i].min) fail("a count was left off its minimum");
    return result;
}

void checkHit(const Found& hit, const SearchPlan& plan, const SearchSettings& s) {
    if (!std::isfinite(hit.error) || !std::isfinite(hit.dbe) || !std::isfinite(hit.formula))
        fail("a hit with a number that is not finite");
    if (hit.measured != s.mass) fail("a hit for another measured mass");
    if (!(std::fabs(hit.formula - s.mass) < s.mass * s.ppm / kPpmScale)) fail("a hit outside the window");
    if (hit.dbe > s.acceptance.maxDbe) fail("a hit above the maximum DBE");
    if (hit.counts.size() != plan.elements.size()) fail("a hit with the wrong number of counts");
    for (std::size_t i = 0; i < plan.elements.size(); ++i) {
        const int count = hit.counts[static_cast<std::size_t>(plan.elements[i].row - 1)];
        if (count < plan.bounds[i].min || count > plan.bounds[i].max) fail("a count outside its element's bounds");
    }
}

// With MORVEX_SEARCH_FUZZ_PRINT set, each input's case is printed before it runs,
// in the form a regression test takes it.
void printCase(const std::vector<ElementRow>& rows, const SearchSettings& s) {
    std::fprintf(stderr, "settings {%.17g, %.17g, %d, {%.17g, %d, %d}}\n", s.mass, s.ppm, s.charge,
                 s.acceptance.maxDbe, s.acceptance.radicals, s.acceptance.showAll);
    for (const ElementRow& row : rows)
        std::fprintf(stderr, "  {\"%s\", %d, %.17g, %d, %d},\n", row.name.c_str(), row.valence, row.exactMass, row.min,
                     row.max);
}

bool begins(const std::vector<Found>& longer, const std::vector<Found>& shorter) {
    return shorter.size() <= longer.size() && std::equal(shorter.begin(), shorter.end(), longer.begin(), same);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int n = in.ConsumeIntegralInRange(1, 13);
    const SearchSettings s = settings(in);
    std::vector<ElementRow> rows;
    for (int i = 0; i < n; ++i) rows.push_back(element(in, i));
    static const bool print = std::getenv("MORVEX_SEARCH_FUZZ_PRINT") != nullptr;
    if (print) printCase(rows, s);

    const SearchPlan plan = PlanSearch(rows, s);
    if (!plan.ok()) {
        if (plan.problem->what.empty()) fail("a refusal without words");
        return 0;
    }
    const Run fast = run(RunSearch, rows, s);
    const Run plain = run(RunPlainSearch, rows, s);
    for (const Run* walk : {&fast, &plain})
        for (const Found& hit : walk->hits) checkHit(hit, plan, s);
    // A walk that ran to its end found every hit; one that was stopped, the first.
    const bool agree = !fast.stopped && !plain.stopped ? fast.hits.size() == plain.hits.size() && begins(plain.hits, fast.hits)
                       : !fast.stopped                 ? begins(fast.hits, plain.hits)
                       : !plain.stopped                ? begins(plain.hits, fast.hits)
                                                       : begins(fast.hits, plain.hits) || begins(plain.hits, fast.hits);
    if (!agree) fail("the fast and the plain search found different hits");
    return 0;
}
