// Fuzzes the adduct notation reader with arbitrary text, as --adduct and the
// adduct field pass it. Beyond the sanitizers: an adduct that reads has a charge
// and a multiplier in range and a finite mass, its written form reads back as the
// same adduct, and the ion arithmetic over it stays finite; text that does not
// read always says why.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "search/adduct.h"
#include "search/adduct_search.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "adduct_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const search::AdductParse parse = search::ParseAdduct(text);
    if (!parse.adduct) {
        if (parse.error.empty()) fail("a refused adduct gave no reason");
        return 0;
    }
    const search::Adduct& adduct = *parse.adduct;
    if (adduct.charge == 0 || std::abs(adduct.charge) > 20) fail("charge out of range");
    if (adduct.multiplier < 1 || adduct.multiplier > 100) fail("multiplier out of range");
    if (!std::isfinite(adduct.mass)) fail("mass not finite");
    for (const search::AtomCount& atom : adduct.net)
        if (atom.count == 0) fail("a zero count kept in the net composition");

    const search::AdductParse again = search::ParseAdduct(adduct.text);
    if (!again.adduct || again.adduct->text != adduct.text || again.adduct->charge != adduct.charge ||
        again.adduct->multiplier != adduct.multiplier || again.adduct->mass != adduct.mass)
        fail("the written form does not read back as the same adduct");

    for (double mass : {0.0, 1.0, 194.08, 5000.0}) {
        if (!std::isfinite(search::AdductIonMz(adduct, mass))) fail("ion m/z not finite");
        const search::NeutralWindow window = search::NeutralWindowFor(adduct, mass, mass * 5e-6);
        if (!std::isfinite(window.center) || !std::isfinite(window.halfWidth)) fail("neutral window not finite");
    }

    const std::vector<std::string> names{"Carbon", "Hydrogen", "Nitrogen", "Oxygen"};
    const search::AdductComposition composition(names, adduct);
    const std::vector<int> counts{8, 10, 4, 2};
    std::vector<int> ion;
    composition.ionCounts(counts, ion);
    if (ion.size() != composition.ionNames().size()) fail("ion counts and names differ in length");
    (void)composition.feasible(counts);
    return 0;
}
