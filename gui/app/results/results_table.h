// The results table of a search: the columns a search adds to the resource's
// four and the row each hit becomes. The columns are the hit-column set's
// (query/hit_columns.h): the counts and Formula are set up in
// SetUpResultsColumns and filled in WriteResultsHit, the features' in
// SetUpFeatureColumns and WriteFeatureCells; the fixed column numbers are in
// gui/ui/table_columns.h.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "query/find_request.h"
#include "query/hit_columns.h"
#include "search/adduct.h"
#include "search/enumeration.h"
#include "search/plausibility_rules.h"

namespace elements {
class HillFormulaWriter;
}

// The results table's column count, recorded with every hit row; the results
// panel's column hit test reads it.
extern int ResultsColumnCount;

// Adds the columns that follow the resource's four fixed ones: one count column
// per element, `elementNames` in element-table row order, then "Formula", the hit
// in Hill order as morvex-cli writes it (a text column: it sorts as text).
void SetUpResultsColumns(int results, const std::vector<std::string>& elementNames);

// The element names the results table was set up with (its count columns, in
// order), or null when `results` is not the table set up last.
const std::vector<std::string>* ResultsElementNames(int results);

// The Formula column of a results table with `elementCount` count columns.
constexpr int FormulaColumn(int elementCount) { return 4 + elementCount + 1; }

// A batch of hits laid out as rows of a results table away from the table, so
// that a find's threads can do it: the numbers of the fixed columns and the
// counts row by row (`width` a row), the formulas end to end.
struct ResultsRows {
    std::size_t count = 0;
    std::size_t width = 0;
    std::vector<double> numbers;
    std::string text;
    std::vector<std::size_t> textEnds;  // where each row's formula ends in `text`
};

// How hits become rows of one results table: made on the GUI thread once all of
// its columns are set up; lay() may then run on any thread, on several at once.
class ResultsRowLayout {
public:
    ResultsRowLayout() = default;
    explicit ResultsRowLayout(int results);
    // Lays `hits` out into `rows`, keeping their room. Throws std::bad_alloc when
    // memory runs out; the table is not touched.
    void lay(std::span<const search::HitView> hits, ResultsRows& rows) const;

private:
    friend void WriteResultsRows(int, const ResultsRowLayout&, const ResultsRows&, std::size_t, int);
    int results_ = 0;
    int columns_ = 0;        // 0: the table was not found, nothing is written
    int formulaColumn_ = 0;  // 0: the table is not the one set up last, no formulas
    std::shared_ptr<const elements::HillFormulaWriter> formula_;
};

// Puts the first `count` rows laid out (at most rows.count) into the table as
// WriteResultsHits does, and shows `hitCount` in TOTAL. All or none.
void WriteResultsRows(int results, const ResultsRowLayout& layout, const ResultsRows& rows, std::size_t count,
                      int hitCount);

// Writes each hit, in turn, as the new top row of a results panel's table, so the
// last of them ends on top, and shows `hitCount`, the hits written so far with
// these, in TOTAL. The search writes the hits it finds a batch at a time: the
// table and its columns are looked up once a batch. The rows go in all or none;
// when memory runs out part way the table and TOTAL are as they were.
void WriteResultsHits(int results, std::span<const search::HitView> hits, int hitCount);
// The same for a single hit.
void WriteResultsHit(int results, const search::HitView& hit, int hitCount);

// The sort state of the results table (gui/app/results/results_sort.h): the key
// column and the direction of the last sort. It belongs to the run, not to a
// results panel; a new table opens sorted afresh.
struct ResultsSort {
    int keyColumn = 0;  // 0: not sorted yet
    bool ascending = true;  // direction of the last sort
    bool bySize = false;    // the key column sorted by its values' size
};
extern ResultsSort resultsSort;

// The columns of the hit-column set after Formula that a search turns on, with
// the table column each stands in (0: the table does not show it).
struct FeatureColumns {
    struct Column {
        const query::HitColumn* column;
        int table;
    };
    std::vector<Column> columns;
    // The table column of `id`, or 0 when the search does not show it.
    int tableColumnOf(query::HitColumnId id) const;
};

// Appends the columns `request` turns on after every other column; call it once
// the element columns are set up.
FeatureColumns SetUpFeatureColumns(int results, const query::FindRequest& request);

// Writes hit `hit` of source.batch's cells beyond the counts into its row (from
// 1), one WriteResultsHits has written: the ion's formula in Formula when the
// search is for adducts, and each feature column the table shows.
void WriteFeatureCells(int results, int row, const FeatureColumns& columns, const query::HitCellSource& source,
                       std::size_t hit);

// Turns the Score column's ln-likelihoods, which WriteFeatureCells writes there,
// into each hit's share of the evidence among the table's hits of its measured
// mass; once, when the search is done.
void ShareResultsScores(int results, const FeatureColumns& features);

// Sets up a table column that shows one element's counts: labelled with the name,
// integer cells, 10 pixels a character of the name plus 5. The results table and
// the isotope manipulation table use the same rule.
void SetUpCountColumn(int panel, int table, int column, const std::string& name);

// The widths the user dragged columns of a results table to, kept by column
// label for the next tables and the next run; a new table takes them back.
void RememberResultsColumnWidths(int results);
void RestoreResultsColumnWidths(int results);

// Shows the columns in the order a chemist reads a hit, whatever order they were
// set up in: Measured Mass, Error, Formula, Adduct, Neutral Formula, Neutral Mass,
// the scores and every other column a feature adds, Rules, DBE, Formula Mass, and
// the element counts last. Column numbers stay as they are.
void ShowResultsColumnsInReadingOrder(int results, const FeatureColumns& features);
// The column numbers of the table set up last, in that reading order.
std::vector<int> ResultsReadingOrder(int columnCount, int elementCount, const FeatureColumns& features);

// What a search beyond the plain one ran with and found that the table does not
// show whole, kept beside the table it filled for File > Export Results: the
// adducts and rules of the search, whether it was scored, the columns of those
// features, and each hit's neutral mass and failed rules (the Rules column shows
// only their words), by the hit's adduct and counts, so that a sorted table still
// finds them.
struct ResultsFeatures {
    std::vector<search::Adduct> adducts;
    search::RulesMode rules = search::RulesMode::Off;
    bool scored = false;
    // The MS/MS spectrum that explained the hits (null for none), which the
    // fragments view explains the selected hit by again.
    std::shared_ptr<const results::MeasuredSpectrum> msms;
    // The compound databases the hits were looked up in (null for none), which
    // the export looks each row up in again.
    std::shared_ptr<const compounds::KnownCompounds> known;
    FeatureColumns columns;
    struct Neutral {
        double mass = 0.0;
        search::FailedRules failed = 0;
    };
    std::map<std::pair<int, std::vector<int>>, Neutral> neutralOf;  // (adduct index, counts)
};
// Keeps `features` with the table set up last (SetUpResultsColumns forgets them).
void SetResultsFeatures(int results, ResultsFeatures features);
// The features kept with `results`, or null for a plain search or a table that is
// not the one set up last.
const ResultsFeatures* ResultsFeaturesOf(int results);
