#include "query/hit_csv.h"

#include <charconv>
#include <vector>

#include "query/csv_field.h"
#include "query/real_text.h"

namespace query {

namespace {

std::vector<std::string> namesOf(const FindRequest& request) {
    std::vector<std::string> names;
    names.reserve(request.elements.size());
    for (const search::ElementRow& row : request.elements) names.push_back(row.name);
    return names;
}

// Decimals of the results table's columns.
constexpr int kMassDecimals = 6;
constexpr int kErrorDecimals = 5;
constexpr int kDbeDecimals = 2;
constexpr std::size_t kIntTextBound = 12;  // "-2147483648,"

}  // namespace

HitCsvWriter::HitCsvWriter(const FindRequest& request)
    : names_(namesOf(request)), formula_(names_), exact_(request.exact) {
    const std::size_t real = exact_ ? kShortestTextBound : FixedTextBound(kMassDecimals);
    rowBound_ = 4 * (real + 1) + names_.size() * kIntTextBound + formula_.maxLength() + 1;
}

void HitCsvWriter::header(std::string& out) const {
    out += "Measured Mass,Error (ppm),DBE,Formula Mass,";
    for (const std::string& name : names_) {
        AppendCsvField(out, name);
        out += ',';
    }
    out += "Formula\n";
}

char* HitCsvWriter::writeReal(char* out, double value, int decimals) const {
    return exact_ ? WriteShortest(out, value) : WriteFixed(out, value, decimals);
}

void HitCsvWriter::writeRow(const HitBatch& batch, std::size_t hit, char* scratch, std::string& out) const {
    char* p = scratch;
    p = writeReal(p, batch.measuredMass, kMassDecimals);
    *p++ = ',';
    p = writeReal(p, batch.errorPpm[hit], kErrorDecimals);
    *p++ = ',';
    p = writeReal(p, batch.dbe[hit], kDbeDecimals);
    *p++ = ',';
    p = writeReal(p, batch.formulaMass[hit], kMassDecimals);
    *p++ = ',';
    for (int count : batch.countsOf(hit)) {
        p = std::to_chars(p, p + kIntTextBound, count).ptr;
        *p++ = ',';
    }
    if (formula_.allSymbols()) {
        p = formula_.write(batch.countsOf(hit), p);
        *p++ = '\n';
        out.append(scratch, static_cast<std::size_t>(p - scratch));
        return;
    }
    // A name without a symbol stands in the formula as it is, so the formula is
    // a field that may need quoting.
    out.append(scratch, static_cast<std::size_t>(p - scratch));
    char* formulaStart = p;
    p = formula_.write(batch.countsOf(hit), formulaStart);
    AppendCsvField(out, std::string_view(formulaStart, static_cast<std::size_t>(p - formulaStart)));
    out += '\n';
}

void HitCsvWriter::rows(const HitBatch& batch, std::string& out) const {
    std::vector<char> scratch(rowBound_);
    for (std::size_t hit = 0; hit < batch.size(); ++hit) writeRow(batch, hit, scratch.data(), out);
}

}  // namespace query
