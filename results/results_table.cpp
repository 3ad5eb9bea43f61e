#include "results/results_table.h"

#include "shell/toolkit.h"
#include "ui/morvex_ids.h"
#include "ui/table_columns.h"

int ResultsColumnCount = 0;

namespace {

namespace results_ids = ids::RESULTS;
namespace cols = columns::results_table;

}  // namespace

void SetUpResultsColumns(int results, const std::vector<std::string>& elementNames) {
    InsertTableColumns(results, results_ids::TABLE, -1, static_cast<int>(elementNames.size()), VAL_CELL_NUMERIC);
    for (std::size_t i = 0; i < elementNames.size(); ++i)
        SetUpCountColumn(results, results_ids::TABLE, cols::countColumn(static_cast<int>(i) + 1), elementNames[i]);
}

void WriteResultsHit(int results, const search::HitView& hit, int hitCount) {
    SetCtrlVal(results, results_ids::TOTAL, hitCount);
    InsertTableRows(results, results_ids::TABLE, 1, 1, VAL_USE_MASTER_CELL_TYPE);
    GetNumTableColumns(results, results_ids::TABLE, &ResultsColumnCount);
    SetTableCellVal(results, results_ids::TABLE, MakePoint(cols::kMeasuredMass, 1), hit.measuredMass);
    SetTableCellVal(results, results_ids::TABLE, MakePoint(cols::kErrorPpm, 1), hit.errorPpm);
    SetTableCellVal(results, results_ids::TABLE, MakePoint(cols::kDbe, 1), hit.dbe);
    SetTableCellVal(results, results_ids::TABLE, MakePoint(cols::kFormulaMass, 1), hit.formulaMass);
    for (std::size_t i = 0; i < hit.counts.size(); ++i)
        SetTableCellVal(results, results_ids::TABLE, MakePoint(cols::countColumn(static_cast<int>(i) + 1), 1),
                        hit.counts[i]);
}

void SetUpCountColumn(int panel, int table, int column, const std::string& name) {
    SetTableColumnAttribute(panel, table, column, ATTR_COLUMN_WIDTH, 10 * static_cast<int>(name.size()) + 5);
    SetTableColumnAttribute(panel, table, column, ATTR_USE_LABEL_TEXT, 1);
    SetTableColumnAttribute(panel, table, column, ATTR_COLUMN_LABEL_TEXT, name);
    SetTableColumnAttribute(panel, table, column, ATTR_CELL_TYPE, VAL_CELL_NUMERIC);
    SetTableColumnAttribute(panel, table, column, ATTR_DATA_TYPE, VAL_INTEGER);
}
