/*
 * Turns the words and optional values a caller gives into a FindRequest's fields, and derives from
 * a request the settings of each mass's search and the thread count.
 */
#include "query/find_request.h"

#include <thread>

namespace query {

std::optional<SortKey> ParseSortKey(std::string_view text) {
    struct Name {
        std::string_view text;
        SortKey key;
    };
    static constexpr Name kNames[] = {
        {"error", SortKey::Error}, {"abs-error", SortKey::AbsError}, {"score", SortKey::Score}, {"mass", SortKey::Mass}};
    for (const Name& name : kNames)
        if (name.text == text) return name.key;
    // SortKey::None has no word here, so "none", an empty text or "Score" in capitals gives
    // nullopt.
    return std::nullopt;
}

search::AcceptanceSettings AcceptanceAsNamed(double maxDbe, bool radicals, bool showAll) {
    return search::AcceptanceSettings{maxDbe, radicals && !showAll, showAll};
}

search::SearchSettings SettingsFor(const FindRequest& request, double mass) {
    search::SearchSettings settings;
    // Only the mass differs between one request's searches, so MassPlans can derive later plans
    // from the first.
    settings.mass = mass;
    settings.ppm = request.ppm;
    settings.charge = request.charge;
    settings.acceptance = request.acceptance;
    return settings;
}

void NameInstrument(FindRequest& request, const chemistry::InstrumentModel* preset, std::optional<double> resolution,
                    std::optional<double> massAccuracyPpm) {
    if (preset != nullptr) {
        request.instrument = *preset;
        request.resolutionGiven = true;
        request.named.add(Setting::Instrument);
    }
    // Must follow the preset, which replaces the whole instrument and would overwrite this value.
    if (resolution) {
        request.instrument.resolution = *resolution;
        request.resolutionGiven = true;
        request.named.add(Setting::Resolution);
    }
    // Leaves resolutionGiven alone: an accuracy does not say which peaks merge.
    if (massAccuracyPpm) {
        request.instrument.massAccuracyPpm = *massAccuracyPpm;
        request.named.add(Setting::MassAccuracy);
    }
}

unsigned ThreadsFor(unsigned jobs) {
    if (jobs != 0) return jobs;
    // May return 0 when the core count is unknown, hence the fallback to one thread.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores != 0 ? cores : 1;
}

}  // namespace query
