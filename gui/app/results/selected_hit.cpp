#include "gui/app/results/selected_hit.h"

#include <string>

#include "gui/app/main/go.h"
#include "gui/app/results/results_table.h"
#include "gui/toolkit/toolkit.h"
#include "gui/ui/morvex_ids.h"
#include "gui/ui/table_columns.h"

namespace {

namespace results_ids = ids::RESULTS;
namespace results_column = columns::results_table;

}  // namespace

std::vector<int> HitCountsOfRow(int results, int row, std::size_t elementCount) {
    std::vector<int> counts(elementCount, 0);
    for (std::size_t i = 0; i < elementCount; ++i)
        GetTableCellVal(results, results_ids::TABLE, MakePoint(results_column::CountColumn(static_cast<int>(i) + 1), row), &counts[i]);
    return counts;
}

const search::Adduct* HitAdductOfRow(int results, int row) {
    const ResultsFeatures* features = ResultsFeaturesOf(results);
    const int column = features == nullptr ? 0 : features->columns.tableColumnOf(query::HitColumnId::Adduct);
    if (column == 0) return nullptr;
    std::string text;
    GetTableCellVal(results, results_ids::TABLE, MakePoint(column, row), &text);
    for (const search::Adduct& adduct : features->adducts)
        if (adduct.text == text) return &adduct;
    return nullptr;
}

results::HitIon HitIonOfRow(int results, int row, const std::vector<search::ElementRow>& elements) {
    return results::HitIonOf(elements, HitCountsOfRow(results, row, elements.size()), HitAdductOfRow(results, row),
                             ReadSearchSettings().charge);
}
