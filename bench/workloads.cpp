#include "bench/workloads.h"

#include <random>
#include <stdexcept>

#include "elements/element_catalogue.h"

namespace bench {

namespace {

struct Range {
    const char* symbol;
    int min;
    int max;
};

std::vector<search::ElementRow> rowsOf(std::initializer_list<Range> ranges) {
    std::vector<search::ElementRow> rows;
    for (const Range& r : ranges) rows.push_back(CatalogueRow(r.symbol, r.min, r.max));
    return rows;
}

search::SearchSettings query(double mass, double ppm, int charge, bool showAll) {
    search::SearchSettings s;
    s.mass = mass;
    s.ppm = ppm;
    s.charge = charge;
    s.acceptance = search::AcceptanceSettings{};  // the main panel's initial values
    s.acceptance.showAll = showAll;
    return s;
}

std::vector<search::ElementRow> w3Elements() {
    return rowsOf({{"C", 0, -1}, {"H", 0, -1}, {"N", 0, -1}, {"O", 0, -1}, {"P", 0, 4}, {"S", 0, 4},
                   {"F", 0, 4}, {"Cl", 0, 4}, {"Br", 0, 4}, {"I", 0, 4}, {"Si", 0, 4}, {"Na", 0, 4},
                   {"K", 0, 4}});
}

}  // namespace

search::ElementRow CatalogueRow(const std::string& symbol, int min, int max) {
    const elements::CatalogueEntry* entry = elements::CatalogueEntryForSymbol(symbol);
    if (!entry) throw std::invalid_argument("no catalogue entry for " + symbol);
    return search::ElementRow{symbol, entry->valence, entry->exactMass, min, max};
}

Workload MakeW1(std::uint64_t seed) {
    Workload w{"W1", "300 CHNOPS ions, m/z 100-1000, +1, 5 ppm, explicit bounds", {}, {}};
    w.elements = rowsOf({{"C", 0, 60}, {"H", 0, 120}, {"N", 0, 10}, {"O", 0, 20}, {"P", 0, 3}, {"S", 0, 3}});
    std::mt19937_64 random(seed);
    while (w.queries.size() < 300) {
        double mass = 0.0;
        for (const search::ElementRow& row : w.elements) {
            std::uniform_int_distribution<int> count(row.min, row.max);
            mass += row.exactMass * count(random);
        }
        const double mz = search::MassToCharge(mass, 1);
        if (mz >= 100.0 && mz <= 1000.0) w.queries.push_back(query(mz, 5.0, 1, false));
    }
    return w;
}

Workload MakeW2() {
    Workload w{"W2", "CHNOPS at 1254.63 Da, 5 ppm, neutral, all Max derived, all combinations", {}, {}};
    w.elements = rowsOf({{"C", 0, -1}, {"H", 0, -1}, {"N", 0, -1}, {"O", 0, -1}, {"P", 0, -1}, {"S", 0, -1}});
    w.queries.push_back(query(1254.63, 5.0, 0, true));
    return w;
}

Workload MakeW3() {
    Workload w{"W3", "13 elements at 500.2 and 700.3 Da, 5 ppm, neutral, all combinations", w3Elements(), {}};
    w.queries.push_back(query(500.2, 5.0, 0, true));
    w.queries.push_back(query(700.3, 5.0, 0, true));
    return w;
}

Workload MakeW4() {
    Workload w{"W4", "13 elements at 1000.5 Da, 2 ppm, neutral, all combinations", w3Elements(), {}};
    w.queries.push_back(query(1000.5, 2.0, 0, true));
    return w;
}

Workload MakeQ700() {
    Workload w{"Q700", "13 elements at 700.3 Da, 5 ppm, neutral, all combinations", w3Elements(), {}};
    w.queries.push_back(query(700.3, 5.0, 0, true));
    return w;
}

std::vector<Workload> AllWorkloads(std::uint64_t seed) { return {MakeW1(seed), MakeW2(), MakeW3(), MakeW4()}; }

}  // namespace bench
