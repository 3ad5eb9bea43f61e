// Column numbers (from 1) of the program's tables: the columns gui/ui/morvex.uir
// gives each table and the ones the program adds to it. Every reader and writer
// of a table's cells takes its column from here, so a table's layout changes in
// one place.
#pragma once

namespace columns {

// Both element tables, on the main and on the compact panel.
namespace element_table {
inline constexpr int kName = 1;
inline constexpr int kValence = 2;
inline constexpr int kExactMass = 3;
inline constexpr int kMin = 4;
inline constexpr int kMax = 5;
inline constexpr int kIsotope = 6;
inline constexpr int kCount = 6;
}  // namespace element_table

// The results table: four fixed columns, then one count column per element-table
// row, in row order. Columns that follow the counts are placed by
// gui/app/results/results_table.h, since where they stand depends on the element count.
namespace results_table {
inline constexpr int kMeasuredMass = 1;
inline constexpr int kErrorPpm = 2;
inline constexpr int kDbe = 3;
inline constexpr int kFormulaMass = 4;
inline constexpr int kFirstCount = 5;
// The count column of element-table row `row` (from 1).
constexpr int CountColumn(int row) { return kFirstCount + row - 1; }
}  // namespace results_table

// The isotope manipulation view's table once it is set up: a label column put in
// front of the resource's "Formula Mass" and "DBE", then one count column per
// element-table row.
namespace isotope_view {
inline constexpr int kLabel = 1;
inline constexpr int kFormulaMass = 2;
inline constexpr int kDbe = 3;
inline constexpr int kFirstCount = 4;
// The count column of element-table row `row` (from 1).
constexpr int CountColumn(int row) { return kFirstCount + row - 1; }
}  // namespace isotope_view

// The fragments view: the resource's five columns, one explained peak a row.
namespace fragments_view {
inline constexpr int kMz = 1;
inline constexpr int kIntensity = 2;
inline constexpr int kFragment = 3;
inline constexpr int kError = 4;
inline constexpr int kLoss = 5;
}  // namespace fragments_view

}  // namespace columns
