// The four benchmark workloads, generated from a fixed seed so that every run,
// every machine and every peer program sees the same queries.
//
//   W1  300 CHNOPS ions (+1, 5 ppm) at the m/z of random formulas, m/z 100-1000,
//       with explicit bounds C 0-60, H 0-120, N 0-10, O 0-20, P 0-3, S 0-3
//   W2  CHNOPS at 1254.63 Da, 5 ppm, neutral, every Max derived, all combinations
//   W3  13 elements (C H N O with derived Max, the other nine 0-4) at 500.2 Da
//       and at 700.3 Da, 5 ppm, neutral, all combinations
//   W4  the W3 elements at 1000.5 Da, 2 ppm
//
// Beside them, Q700: W3's 700.3 Da query alone, the one-mass case of the
// end-to-end benchmark (bench/end_to_end.py), whose search alone it times.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/search_setup.h"

namespace bench {

inline constexpr std::uint64_t kWorkloadSeed = 20130611;

struct Workload {
    std::string name;         // "W1" .. "W4", "Q700"
    std::string description;  // one line for reports
    std::vector<search::ElementRow> elements;  // names are element symbols
    std::vector<search::SearchSettings> queries;
};

// The catalogue entry of an element symbol used by the workloads (valence, exact
// mass), as an element-table row with the given bounds.
search::ElementRow CatalogueRow(const std::string& symbol, int min, int max);

Workload MakeW1(std::uint64_t seed = kWorkloadSeed);
Workload MakeW2();
Workload MakeW3();
Workload MakeW4();
Workload MakeQ700();
// W1 to W4, the workloads the peers are compared on.
std::vector<Workload> AllWorkloads(std::uint64_t seed = kWorkloadSeed);

}  // namespace bench
