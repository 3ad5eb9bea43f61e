#include "gui/app/results/fragments_view.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "chemistry/hit_ion.h"
#include "elements/hill_formula.h"
#include "fragments/fragmentation_tree.h"
#include "fragments/tree_text.h"
#include "gui/app/main/go.h"
#include "gui/app/results/results_panel.h"
#include "gui/app/results/results_table.h"
#include "gui/app/results/selected_hit.h"
#include "gui/app/shell/panel_registry.h"
#include "gui/app/shell/views.h"
#include "gui/toolkit/toolkit.h"
#include "gui/ui/morvex_ids.h"
#include "gui/ui/table_columns.h"

namespace {

namespace results_ids = ids::RESULTS;
namespace view_ids = ids::FRAGVIEW;
namespace view_column = columns::fragments_view;

// What the fragments view on screen copies as text: explain's lines. One view
// is shown at a time, in its results panel's place.
struct CopiedText {
    int view = 0;
    std::string text;
};
CopiedText& copiedText() {
    static CopiedText copied;
    return copied;
}

std::string printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The candidate as morvex-cli explain names it: the neutral molecule and its
// adduct, or the ion itself for a plain search.
std::string candidateOf(int results, int row, const std::vector<search::ElementRow>& elements) {
    const std::vector<int> counts = HitCountsOfRow(results, row, elements.size());
    std::vector<std::string> names;
    for (const search::ElementRow& element : elements) names.push_back(element.name);
    const std::string formula = elements::HillFormulaWriter(names)(counts);
    const search::Adduct* adduct = HitAdductOfRow(results, row);
    return adduct ? formula + " as " + adduct->text : formula;
}

// The spectrum in percent of its highest peak: the explained peaks as the
// pattern, labelled with their fragments, the rest in grey.
void drawSpectrum(int view, std::span<const results::MeasuredPeak> peaks,
                  const std::vector<fragments::ExplainedPeak>& explained) {
    double top = 0.0;
    for (const results::MeasuredPeak& p : peaks) top = std::max(top, p.intensity);
    if (!(top > 0.0)) top = 1.0;
    std::set<std::ptrdiff_t> inTree;
    std::vector<PlotLabel> labels;
    for (const fragments::ExplainedPeak& e : explained) {
        if (e.peak < 0) continue;
        inTree.insert(e.peak);
        labels.push_back({e.mz, 100.0 * peaks[static_cast<std::size_t>(e.peak)].intensity / top, e.fragment});
    }
    std::vector<PlotStick> explainedSticks, otherSticks;
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        const PlotStick stick{peaks[i].mz, 100.0 * peaks[i].intensity / top};
        (inTree.count(static_cast<std::ptrdiff_t>(i)) ? explainedSticks : otherSticks).push_back(stick);
    }
    SetPlotSticks(view, view_ids::PLOT, PLOT_UNEXPLAINED, otherSticks);
    SetPlotSticks(view, view_ids::PLOT, PLOT_PATTERN, explainedSticks);
    SetPlotLabels(view, view_ids::PLOT, labels);
}

void writeRows(int view, const std::vector<fragments::ExplainedPeak>& explained) {
    InsertTableRows(view, view_ids::TABLE, -1, static_cast<int>(explained.size()), VAL_USE_MASTER_CELL_TYPE);
    for (std::size_t i = 0; i < explained.size(); ++i) {
        const int y = static_cast<int>(i) + 1;
        const fragments::ExplainedPeak& e = explained[i];
        SetTableCellVal(view, view_ids::TABLE, MakePoint(view_column::kMz, y), e.mz);
        // A precursor missing from the spectrum is still the tree's root.
        SetTableCellVal(view, view_ids::TABLE, MakePoint(view_column::kIntensity, y),
                        e.intensity ? printed("%.1f", *e.intensity) : std::string("no peak"));
        SetTableCellVal(view, view_ids::TABLE, MakePoint(view_column::kFragment, y), e.fragment);
        SetTableCellVal(view, view_ids::TABLE, MakePoint(view_column::kError, y),
                        e.errorPpm ? printed("%+.2f", *e.errorPpm) : std::string());
        SetTableCellVal(view, view_ids::TABLE, MakePoint(view_column::kLoss, y), e.loss);
    }
}

int showFragments(int results) {
    Point active{};
    if (GetActiveTableCell(results, results_ids::TABLE, &active) < 0) return 0;
    const ResultsFeatures* features = ResultsFeaturesOf(results);
    if (features == nullptr || !features->msms) {
        MessagePopup("Fragments", "These hits were found without an MS/MS spectrum. Load one with File > Load MS/MS "
                                  "Spectrum on the main panel and search again.");
        return 0;
    }
    const std::shared_ptr<const results::MeasuredSpectrum> msms = features->msms;
    const std::vector<search::ElementRow> elements = ReadElementTable(registry::MainPanel());
    const results::HitIon ion = HitIonOfRow(results, active.y, elements);
    // The tree morvex-cli explain builds for this candidate and spectrum.
    const fragments::SubformulaFinder finder(ion.rows, ion.charge);
    const fragments::FragmentTree tree = fragments::BuildFragmentTree(finder, msms->peaks);
    const std::vector<fragments::ExplainedPeak> explained = fragments::ExplainedPeaks(tree, ion.rows, msms->peaks);
    const std::string headline = fragments::FragmentTreeHeadline(candidateOf(results, active.y, elements), tree);

    const int view = LoadPanel(0, kResourceFile, FRAGVIEW);
    if (view < 0) {
        MessagePopup("Error", "The fragments view could not be loaded.");
        return 0;
    }
    copiedText() = {view, "# " + headline + '\n' + fragments::FragmentTreeCsv(tree, ion.rows, msms->peaks)};
    SetCtrlVal(view, view_ids::SUMMARY, headline);
    drawSpectrum(view, msms->peaks, explained);
    writeRows(view, explained);
    SwitchPanels(results, view);
    return 0;
}

}  // namespace

int Fragments_Callback(int panel, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    try {
        return showFragments(panel);
    } catch (const std::bad_alloc&) {
        // Nothing is hidden before the view is ready: the results stay on screen.
        DisplayPanel(panel);
        MessagePopup("Error", "There is not enough memory to show the fragments.");
        return 0;
    }
}

int CopyFragments_Callback(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    if (control == view_ids::COPYIMAGE) {
        CopyPlotImage(panel, view_ids::PLOT);
    } else {
        if (copiedText().view == panel) ClipboardPutText(copiedText().text);
    }
    return 0;
}

void AddFragmentsViewCallbacks(CallbackTable& table) {
    table.controls["Fragments_Callback"] = Fragments_Callback;
    table.controls["CopyFragments_Callback"] = CopyFragments_Callback;
}
