#include "search/adduct_search.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "elements/element_catalogue.h"
#include "elements/element_symbols.h"

namespace search {

namespace {

bool rowStandsFor(const std::string& name, std::string_view symbol) {
    if (name == symbol) return true;
    const std::optional<std::string_view> own = elements::SymbolForName(name);
    return own && *own == symbol;
}

std::string catalogueName(std::string_view symbol) {
    const elements::CatalogueEntry* entry = elements::CatalogueEntryForSymbol(symbol);
    return entry != nullptr ? entry->name : std::string(symbol);
}

}  // namespace

AdductComposition::AdductComposition(std::span<const std::string> rowNames, const Adduct& adduct)
    : multiplier_(adduct.multiplier), rowCount_(rowNames.size()), ionNames_(rowNames.begin(), rowNames.end()) {
    for (const AtomCount& atom : adduct.net) {
        Change change{{}, 0, atom.count};
        for (std::size_t r = 0; r < rowNames.size(); ++r)
            if (rowStandsFor(rowNames[r], atom.symbol)) change.rows.push_back(r);
        if (change.rows.empty()) {
            change.target = ionNames_.size();
            ionNames_.push_back(catalogueName(atom.symbol));
        } else {
            change.target = change.rows.front();
        }
        changes_.push_back(std::move(change));
    }
}

bool AdductComposition::feasible(std::span<const int> counts) const {
    for (const Change& change : changes_) {
        if (change.count >= 0) continue;
        long long atoms = 0;
        for (std::size_t r : change.rows) atoms += static_cast<long long>(multiplier_) * counts[r];
        if (atoms + change.count < 0) return false;
    }
    return true;
}

void AdductComposition::ionCounts(std::span<const int> counts, std::vector<int>& out) const {
    std::vector<long long> wide(ionNames_.size(), 0);
    for (std::size_t r = 0; r < rowCount_; ++r) wide[r] = static_cast<long long>(multiplier_) * counts[r];
    for (const Change& change : changes_) wide[change.target] += change.count;
    // Counts that k times M pushes past the int range are written at its edge.
    out.resize(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) out[i] = static_cast<int>(std::clamp<long long>(wide[i], INT_MIN, INT_MAX));
}

namespace {

// The neutral search an adduct search runs, planned.
struct NeutralSearch {
    SearchSettings settings;
    SearchPlan plan;
    double tolerance = 0.0;  // around the measured m/z
    bool runs = false;       // false: no neutral molecule can be a hit
};

NeutralSearch planNeutralSearch(const std::vector<ElementRow>& rows, const SearchSettings& settings,
                                const Adduct& adduct) {
    NeutralSearch n;
    const double x = settings.mass;
    // The window the plain search uses around a measured mass, here around the
    // ion's m/z.
    n.tolerance = x * settings.ppm / kPpmScale;
    const NeutralWindow window = NeutralWindowFor(adduct, x, n.tolerance);

    // The neutral search runs over a window a hair wider than the carried-over one
    // (far more than the rounding of the shift, far less than any atom), and each
    // composition is then judged on its ion's m/z exactly as the plain search
    // judges a composition's m/z: strictly inside the tolerance.
    const double q = std::fabs(static_cast<double>(adduct.charge));
    const double slack = 1e-12 * (std::fabs(q * x) / adduct.multiplier + std::fabs(window.center));
    n.settings = settings;
    n.settings.charge = 0;
    n.settings.mass = window.center;
    n.settings.ppm = (window.halfWidth + slack) / window.center * kPpmScale;
    n.runs = window.center > 0.0 && n.tolerance > 0.0 && std::isfinite(n.settings.ppm);
    if (!n.runs) {
        // No neutral molecule of positive mass can be a hit; the element set is
        // still checked so that its faults are reported.
        n.settings.mass = std::isfinite(x) ? 1.0 : x;
        n.settings.ppm = settings.ppm;
    }
    n.plan = PlanSearch(rows, n.settings);
    return n;
}

}  // namespace

std::string CheckAdductSearch(const std::vector<ElementRow>& rows, const SearchSettings& settings, const Adduct& adduct) {
    const NeutralSearch n = planNeutralSearch(rows, settings, adduct);
    return n.plan.ok() ? std::string() : n.plan.problem->what;
}

std::string RunAdductSearch(const std::vector<ElementRow>& rows, const SearchSettings& settings, const Adduct& adduct,
                            const AdductHitSink& sink, SearchStop* stop) {
    NeutralSearch n = planNeutralSearch(rows, settings, adduct);
    if (!n.plan.ok()) return n.plan.problem->what;
    if (!n.runs) return {};
    std::vector<std::string> names;
    for (const ElementRow& row : rows) names.push_back(row.name);
    const AdductComposition composition(names, adduct);

    const double x = settings.mass;
    const HitSink keep = [&](const HitView& hit) {
        if (!composition.feasible(hit.counts)) return;
        const double mz = AdductIonMz(adduct, hit.formulaMass);
        if (!(std::fabs(mz - x) < n.tolerance)) return;
        sink(AdductHitView{HitView{x, (x - mz) / mz * kPpmScale, hit.dbe, mz, hit.counts}, hit.formulaMass});
    };
    if (stop != nullptr)
        RunSearch(n.plan, n.settings, keep, *stop);
    else
        RunSearch(n.plan, n.settings, keep);
    return {};
}

}  // namespace search
