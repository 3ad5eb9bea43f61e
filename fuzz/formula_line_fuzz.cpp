// Fuzzes the formula list check and the m/z computation with arbitrary text, one
// formula per line, as the reference builder and `morvex-cli ref` feed them. Beyond
// the sanitizers: a line the check passes gives a finite value, the list result
// agrees with the line-by-line check, and every fault names a line of the list.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "refbuilder/formula_text.h"
#include "refbuilder/reference_file.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "formula_line_fuzz: %s\n", what);
    std::abort();
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            if (start < text.size()) lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the ion mode, the rest is the list.
    constexpr refbuilder::IonMode kModes[] = {refbuilder::IonMode::Neutral, refbuilder::IonMode::EsiPositive,
                                              refbuilder::IonMode::EsiNegative, refbuilder::IonMode::RadicalPositive,
                                              refbuilder::IonMode::RadicalNegative};
    const refbuilder::IonMode mode = kModes[data[0] % 5];
    const std::vector<std::string> lines = splitLines(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

    const refbuilder::FormulaListResult result = refbuilder::ComputeFormulaList(lines, mode);
    std::size_t checkedBad = 0;
    const std::size_t molecules = !lines.empty() && lines.back().empty() ? lines.size() - 1 : lines.size();
    for (std::size_t i = 0; i < molecules; ++i)
        if (refbuilder::CheckFormulaLine(lines[i], i + 1)) ++checkedBad;
    if (checkedBad != result.errors.size()) fail("the list result and the line check disagree");

    if (result.ok()) {
        if (result.values.size() != molecules) fail("a valid list lost a value");
        for (double value : result.values)
            if (!std::isfinite(value)) fail("a valid line gave a value that is not finite");
        std::vector<double> sorted = result.values;
        refbuilder::SortReferenceValues(sorted);
        (void)refbuilder::FormatReferenceFile(sorted);
    } else {
        if (!result.values.empty()) fail("values were kept from a list with faults");
        for (const refbuilder::LineError& error : result.errors)
            if (error.lineNumber < 1 || error.lineNumber > molecules) fail("a fault names a line outside the list");
        (void)refbuilder::FormatLineErrors(result.errors, "fuzz", 20);
    }

    // The raw computation takes any tokens without a check; it must still stay
    // within its inputs.
    for (const std::string& line : lines) {
        double value = 0;
        MatchElementsandCount(refbuilder::SplitFormulaLine(line), value, mode);
    }
    return 0;
}
