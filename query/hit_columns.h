// The columns of a find's hits, in the order every writer lays them out: the
// CSV and TSV of morvex-cli find and of the GUI's export, the Python module's
// dict and the GUI's results table. Each column is one entry of data: its title,
// its key in Python, its cells' kind and decimals, the part of the request that
// adds it, its width in the results table, and how its cell is made from a hit.
//
// A new column is one entry of kHitColumns, at the place it stands, plus its
// value: a field of HitBatch (query/hit_batch.h) that the stage computing it
// fills. Every writer then shows it.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "query/find_request.h"
#include "query/hit_batch.h"
#include "query/hit_formulas.h"

namespace query {

enum class HitColumnId {
    MeasuredMass,
    ErrorPpm,
    Dbe,
    FormulaMass,
    Counts,  // one column per element, in the request's order, titled with its name
    Formula,
    Adduct,
    NeutralFormula,
    NeutralMass,
    Rules,
    IsotopeScore,
    MatchedPeaks,
    Score,
    MsmsScore,
    ExplainedPeaks,
    ExplainedIntensity,
    Known,
    KnownAs,
};

// The part of the request that turns a column on.
enum class ColumnFeature {
    Always,
    WithAdducts,   // the request searches adducts
    WithRules,     // the plausibility rules are on
    WithSpectrum,  // a measured spectrum scores the hits
    WithScoreSort, // the hits are ranked by their combined score
    WithMsms,      // MS/MS spectra explain the hits by fragmentation trees
    WithKnown,     // the hits are looked up in known compounds
};

enum class CellKind { Real, Integer, Text };

// One cell: `real`, `integer` or `text`, as its column's kind says.
struct HitCell {
    double real = 0.0;
    int integer = 0;
    std::string_view text = {};
};

// What cells are made from. A text cell's characters are written into `text`,
// the caller's scratch, and stay valid until its next cell.
struct HitCellSource {
    const HitBatch& batch;
    const HitFormulas& formulas;
    std::string& text;
};

struct HitColumn {
    HitColumnId id;
    std::string_view title;  // the CSV header's and the results table's label
    std::string_view key;    // the Python module's dict key
    CellKind kind;
    int decimals;            // a real's fixed decimals in the CSV and the results table
    ColumnFeature feature;
    // The results table: whether it shows the column, and the width in pixels of
    // a column the program adds to it (0 for the resource's own four, and for the
    // counts, which are as wide as their names).
    bool inTable;
    int tableWidth;
    HitCell (*cell)(const HitCellSource& source, std::size_t hit);  // null for the counts
    // A number the results table shows, appended to its field of a batch: how the
    // table's export reads it back. Null for the rest (the export keeps the
    // adduct, the neutral mass and the failed rules of each row beside the table).
    void (*keep)(HitBatch& batch, const HitCell& cell) = nullptr;
};

// The text cells (hit_columns.cpp).
HitCell FormulaCell(const HitCellSource& source, std::size_t hit);
HitCell NeutralFormulaCell(const HitCellSource& source, std::size_t hit);
HitCell RulesCell(const HitCellSource& source, std::size_t hit);
HitCell KnownAsCell(const HitCellSource& source, std::size_t hit);

// The column set, in order. A new column is one entry here, at the place it
// stands.
namespace column_set {
using enum HitColumnId;
using enum ColumnFeature;
using enum CellKind;
using S = const HitCellSource&;
using I = std::size_t;

inline constexpr HitColumn kHitColumns[] = {
    // id, title, Python key, kind, decimals, feature, in the table, width; the
    // cell; the export's reading of it
    {MeasuredMass, "Measured Mass", "measured_mass", Real, 6, Always, true, 0,
     [](S s, I) { return HitCell{s.batch.measuredMass}; }},
    {ErrorPpm, "Error (ppm)", "error_ppm", Real, 5, Always, true, 0,
     [](S s, I hit) { return HitCell{s.batch.errorPpm[hit]}; }},
    {Dbe, "DBE", "dbe", Real, 2, Always, true, 0,  //
     [](S s, I hit) { return HitCell{s.batch.dbe[hit]}; }},
    {FormulaMass, "Formula Mass", "formula_mass", Real, 6, Always, true, 0,
     [](S s, I hit) { return HitCell{s.batch.formulaMass[hit]}; }},
    {Counts, "", "", Integer, 0, Always, true, 0, nullptr},
    // With adducts, the ion's formula; the counts are the neutral molecule's.
    {Formula, "Formula", "formula", Text, 0, Always, true, 130, FormulaCell},
    {Adduct, "Adduct", "adduct", Text, 0, WithAdducts, true, 100,
     [](S s, I hit) { return HitCell{0.0, 0, s.formulas.adductText(s.batch.adduct[hit])}; }},
    {NeutralFormula, "Neutral Formula", "neutral_formula", Text, 0, WithAdducts, true, 130, NeutralFormulaCell},
    {NeutralMass, "Neutral Mass", "neutral_mass", Real, 6, WithAdducts, true, 111,
     [](S s, I hit) { return HitCell{s.batch.neutralMass[hit]}; }},
    {Rules, "Rules", "rules", Text, 0, WithRules, true, 130, RulesCell},
    {IsotopeScore, "Isotope Score", "isotope_score", Real, 4, WithSpectrum, true, 95,
     [](S s, I hit) { return HitCell{s.batch.isotopeScore[hit]}; },
     [](HitBatch& b, const HitCell& c) { b.isotopeScore.push_back(c.real); }},
    {MatchedPeaks, "Matched Peaks", "matched_peaks", Integer, 0, WithSpectrum, true, 105,
     [](S s, I hit) { return HitCell{0.0, s.batch.matchedPeaks[hit]}; },
     [](HitBatch& b, const HitCell& c) { b.matchedPeaks.push_back(c.integer); }},
    // Each hit's share of the evidence among its mass's hits.
    {Score, "Score", "score", Real, 4, WithScoreSort, true, 70,  //
     [](S s, I hit) { return HitCell{s.batch.score[hit]}; },
     [](HitBatch& b, const HitCell& c) { b.score.push_back(c.real); }},
    // The fragmentation tree's log-odds, and the peaks and the share of the
    // intensity it explains.
    {MsmsScore, "MS/MS Score", "msms_score", Real, 4, WithMsms, true, 95,
     [](S s, I hit) { return HitCell{s.batch.msmsScore[hit]}; },
     [](HitBatch& b, const HitCell& c) { b.msmsScore.push_back(c.real); }},
    {ExplainedPeaks, "Explained Peaks", "explained_peaks", Integer, 0, WithMsms, true, 110,
     [](S s, I hit) { return HitCell{0.0, s.batch.explainedPeaks[hit]}; },
     [](HitBatch& b, const HitCell& c) { b.explainedPeaks.push_back(c.integer); }},
    {ExplainedIntensity, "Explained Intensity", "explained_intensity", Real, 4, WithMsms, true, 130,
     [](S s, I hit) { return HitCell{s.batch.explainedIntensity[hit]}; },
     [](HitBatch& b, const HitCell& c) { b.explainedIntensity.push_back(c.real); }},
    // How many compounds of the lists have the hit's neutral formula, and the
    // first of them by name and id.
    {Known, "Known", "known", Integer, 0, WithKnown, true, 60,
     [](S s, I hit) { return HitCell{0.0, static_cast<int>(s.batch.known[hit].size())}; }},
    {KnownAs, "Known As", "known_as", Text, 0, WithKnown, true, 280, KnownAsCell},
};
}  // namespace column_set
using column_set::kHitColumns;

inline constexpr std::span<const HitColumn> HitColumns() { return kHitColumns; }
constexpr const HitColumn& ColumnOf(HitColumnId id) {
    for (const HitColumn& column : kHitColumns)
        if (column.id == id) return column;
    return kHitColumns[0];
}
bool ColumnOn(const HitColumn& column, const FindRequest& request);
// The columns after Formula that the request turns on, in order.
std::vector<const HitColumn*> FeatureColumnsOf(const FindRequest& request);

}  // namespace query
