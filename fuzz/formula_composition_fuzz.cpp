// Fuzzes the reader of formula text ("C7[13C]H11N4O2") with arbitrary bytes. Beyond
// the sanitizers: the reader either refuses the text with its own error or gives
// rows of distinct names, counts of 0 or more and finite positive masses.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "chemistry/formula_composition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto rows = results::CompositionFromFormula(text);
        std::set<std::string> names;
        for (const results::CompositionRow& row : rows) {
            if (row.count < 0 || !(row.exactMass > 0.0) || !std::isfinite(row.exactMass) ||
                !names.insert(row.name).second) {
                std::fprintf(stderr, "formula_composition_fuzz: bad row \"%s\"\n", row.name.c_str());
                std::abort();
            }
        }
        if (rows.empty()) std::abort();  // an accepted text names at least one element
    } catch (const refusal::Refusal&) {
    }
    return 0;
}
