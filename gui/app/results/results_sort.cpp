#include "gui/app/results/results_sort.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "elements/formula_order.h"
#include "gui/toolkit/toolkit.h"
#include "gui/ui/morvex_ids.h"
#include "gui/ui/table_columns.h"

namespace {

namespace results_ids = ids::RESULTS;
namespace cols = columns::results_table;

bool holdsFormulas(int results, int column) {
    std::string label;
    GetTableColumnAttribute(results, results_ids::TABLE, column, ATTR_COLUMN_LABEL_TEXT, &label);
    return label == query::ColumnOf(query::HitColumnId::Formula).title ||
           label == query::ColumnOf(query::HitColumnId::NeutralFormula).title;
}

}  // namespace

void SortResultsTable(int results, int column, ResultsSortKey key, bool ascending) {
    if (resultsSort.keyColumn != 0 && resultsSort.keyColumn != column)
        SetTableColumnAttribute(results, results_ids::TABLE, resultsSort.keyColumn, ATTR_COLUMN_LABEL_BOLD, 0);
    SetTableColumnAttribute(results, results_ids::TABLE, column, ATTR_COLUMN_LABEL_BOLD, 1);
    SetTableSortIndicator(results, results_ids::TABLE, column, ascending ? 0 : 1);
    resultsSort.keyColumn = column;
    resultsSort.ascending = ascending;
    resultsSort.bySize = key == ResultsSortKey::Size;
    switch (key) {
    case ResultsSortKey::Value:
        SortTableCells(results, results_ids::TABLE, VAL_TABLE_ENTIRE_RANGE, VAL_ROW_MAJOR, column, ascending ? 0 : 1);
        break;
    case ResultsSortKey::Size:
        SortTableCellsBySize(results, results_ids::TABLE, VAL_TABLE_ENTIRE_RANGE, column, ascending ? 0 : 1);
        break;
    case ResultsSortKey::Formula:
        SortTableRowsByText(results, results_ids::TABLE, column, [ascending](std::span<const std::string_view> texts) {
            return elements::HillFormulaOrder(texts, !ascending);
        });
        break;
    }
}

void SortNewResults(int results, const FeatureColumns& features) {
    // Whatever the last table was sorted by, a new one opens in the order a
    // chemist reads hits in.
    resultsSort = ResultsSort{};
    // By the size of the error, and with a spectrum then by each hit's share of
    // the evidence, best first: the sort is stable, so equal shares stay in the
    // order of their errors.
    SortResultsTable(results, cols::kErrorPpm, ResultsSortKey::Size, true);
    if (const int share = features.tableColumnOf(query::HitColumnId::Score); share != 0) {
        ShareResultsScores(results, features);
        SortResultsTable(results, share, ResultsSortKey::Value, false);
    }
}

void SortResultsByClick(int results, int column) {
    const bool again = column == resultsSort.keyColumn;
    if (column == cols::kErrorPpm) {
        // The size of the error first, smallest on top; a second click shows
        // the signed error, and a third the size again.
        const bool size = !(again && resultsSort.bySize);
        SortResultsTable(results, column, size ? ResultsSortKey::Size : ResultsSortKey::Value, true);
        return;
    }
    // A click on the key column reverses it; another column takes the
    // direction of the last sort.
    const bool ascending = again ? !resultsSort.ascending : resultsSort.ascending;
    SortResultsTable(results, column, holdsFormulas(results, column) ? ResultsSortKey::Formula : ResultsSortKey::Value,
                     ascending);
}
