/*
 * Reads the measured masses of a file, searches them in one find and lists the hits in a table
 * that can be exported. A chosen path goes to annotate, which checks the file, builds the request
 * from the main panel's settings, lets runFind collect the hit batches and hands them to
 * showAnnotation. The request and batches then rest in gAnnotation, beside the handle of the panel
 * that shows them. Export writes from that stored pair rather than from the table or the current
 * settings. Callbacks compare their panel with gAnnotation.panel before they discard or export, so
 * a new annotation has to go through discardAnnotation first.
 */
#include "gui/app/peaks/peak_annotation.h"

#include <chrono>
#include <filesystem>
#include <new>
#include <utility>
#include <vector>

#include "chemistry/loaded_peaks.h"
#include "fileio/atomic_write.h"
#include "fileio/problem.h"
#include "gui/app/main/adduct_choice.h"
#include "gui/app/main/go.h"
#include "gui/app/results/results_export.h"
#include "gui/app/shell/panel_registry.h"
#include "gui/app/shell/recent_files.h"
#include "gui/toolkit/toolkit.h"
#include "gui/ui/morvex_ids.h"
#include "query/background_find.h"
#include "query/hit_columns.h"
#include "query/hit_csv.h"
#include "query/hit_formulas.h"
#include "search/element_list.h"
#include "spectra/annotation_masses.h"

namespace {

namespace peaks_ids = ids::PEAKS;

constexpr const char* kTitle = "Annotate Peak List";
constexpr const char* kExportTitle = "Export Annotation";
constexpr int kBusyDelayMs = 500;
// The wait given to each find.next, so that the loop in runFind comes back to ask about Cancel
// even while no batch arrives.
constexpr std::chrono::milliseconds kBusyPollEvery{20};

// The annotation shown last: the find it ran and the hits it found, which the
// table shows and the export writes again, in the table's order.
struct Annotation {
    // 0 while no annotation is shown; the handle is also the test for whether a panel is the
    // latest one.
    int panel = 0;
    query::FindRequest request;
    std::vector<query::HitBatch> batches;
};
Annotation gAnnotation;

// The table's columns, the measured mass first as the resource lays it out: the
// columns a chemist reads a hit by, those the search's features add, then DBE and
// the formula mass. The element counts are in the export.
std::vector<const query::HitColumn*> shownColumns(const query::FindRequest& request) {
    using enum query::HitColumnId;
    // The measured mass must stay first: showAnnotation adds columns from the second entry on, as
    // the resource already holds the first.
    std::vector<const query::HitColumn*> shown{&query::ColumnOf(MeasuredMass), &query::ColumnOf(ErrorPpm),
                                               &query::ColumnOf(Formula)};
    for (const query::HitColumn* column : query::FeatureColumnsOf(request))
        if (column->inTable) shown.push_back(column);
    shown.push_back(&query::ColumnOf(Dbe));
    shown.push_back(&query::ColumnOf(FormulaMass));
    return shown;
}

// Adds one column at the right end. Insertion at -1 appends, so the column count read afterwards
// is the new column's number: with one column there before, the count is 2 and the attributes go
// to column 2.
void addColumn(int panel, const query::HitColumn& column) {
    const bool text = column.kind == query::CellKind::Text;
    InsertTableColumns(panel, peaks_ids::TABLE, -1, 1, text ? VAL_CELL_STRING : VAL_CELL_NUMERIC);
    int at = 0;
    GetNumTableColumns(panel, peaks_ids::TABLE, &at);
    SetTableColumnAttribute(panel, peaks_ids::TABLE, at, ATTR_USE_LABEL_TEXT, 1);
    SetTableColumnAttribute(panel, peaks_ids::TABLE, at, ATTR_COLUMN_LABEL_TEXT, std::string(column.title));
    // A column without a table width of its own starts at 100; showAnnotation fits the widths once
    // the rows are in.
    SetTableColumnAttribute(panel, peaks_ids::TABLE, at, ATTR_COLUMN_WIDTH, column.tableWidth > 0 ? column.tableWidth : 100);
    SetTableColumnAttribute(panel, peaks_ids::TABLE, at, ATTR_CELL_TYPE, text ? VAL_CELL_STRING : VAL_CELL_NUMERIC);
    // The data type has to agree with the value appendRows later stores for the same kind. Text
    // columns need none.
    if (column.kind == query::CellKind::Real) {
        SetTableColumnAttribute(panel, peaks_ids::TABLE, at, ATTR_DATA_TYPE, VAL_DOUBLE);
        SetTableColumnAttribute(panel, peaks_ids::TABLE, at, ATTR_COLUMN_PRECISION, column.decimals);
    } else if (column.kind == query::CellKind::Integer) {
        SetTableColumnAttribute(panel, peaks_ids::TABLE, at, ATTR_DATA_TYPE, VAL_INTEGER);
    }
}

// Appends the batch's hits as rows, in the batch's order (each mass's best first).
void appendRows(int panel, const std::vector<const query::HitColumn*>& shown, const query::HitBatch& batch,
                const query::HitFormulas& formulas) {
    // A mass without hits can still deliver a batch, one that marks its end, and this adds no
    // rows.
    if (batch.empty()) return;
    int first = 0;
    // The row count before the insertion. Rows count from 1, so with 10 rows present the batch's
    // hit 0 goes to row 11.
    GetNumTableRows(panel, peaks_ids::TABLE, &first);
    InsertTableRows(panel, peaks_ids::TABLE, -1, static_cast<int>(batch.size()), VAL_USE_MASTER_CELL_TYPE);
    std::string text;
    // Built once for the batch around the shared string text; a text cell is copied into a string
    // of its own before the next cell is asked for.
    const query::HitCellSource source{batch, formulas, text};
    for (std::size_t hit = 0; hit < batch.size(); ++hit) {
        const int row = first + 1 + static_cast<int>(hit);
        for (std::size_t c = 0; c < shown.size(); ++c) {
            const query::HitCell cell = shown[c]->cell(source, hit);
            // A Point holds the column in x and the row in y, and columns count from 1 while shown
            // counts from 0.
            const Point at = MakePoint(static_cast<int>(c) + 1, row);
            switch (shown[c]->kind) {
            case query::CellKind::Real: SetTableCellVal(panel, peaks_ids::TABLE, at, cell.real); break;
            case query::CellKind::Integer: SetTableCellVal(panel, peaks_ids::TABLE, at, cell.integer); break;
            case query::CellKind::Text: SetTableCellVal(panel, peaks_ids::TABLE, at, std::string(cell.text)); break;
            }
        }
    }
}

// Joins a number and its noun; the plural serves zero too: "0 hits", "1 hit", "2 hits".
std::string countText(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What the find found, run until it ends or the user cancels it.
struct FindResult {
    std::vector<query::HitBatch> batches;
    std::size_t massesDone = 0;  // masses whose hits are all in
    // Set when the user cancels, then kept only if the find really stopped early.
    bool cancelled = false;
    bool outOfMemory = false;
    // Empty unless the find reports an error; annotate then shows this text and no table.
    std::string error;
};

// Starts the find and gathers its batches on the calling thread while the busy window is up.
// Running out of memory is caught here rather than passed on, so the batches gathered so far still
// reach the table. The find is destroyed at the end of the try block, before EndBusy.
FindResult runFind(const query::FindRequest& request) {
    FindResult result;
    const std::size_t masses = request.masses.size();
    BeginBusy("Annotating", kBusyDelayMs);
    try {
        query::BackgroundFind find(request);
        query::HitBatch batch;
        std::size_t hits = 0;
        while (!find.finished()) {
            if (find.next(batch, kBusyPollEvery)) {
                // A mass may come in several batches, and just the last has endsQuery set. Queries
                // count from 0, so the end of query 2 means 3 masses are done.
                if (batch.endsQuery) result.massesDone = batch.query + 1;
                // The size must be read before the batch is moved away on the next line.
                hits += batch.size();
                result.batches.push_back(std::move(batch));
                // A moved-from batch has no defined content, so next gets a fresh one.
                batch = query::HitBatch{};
            }
            const std::string progress = "Annotating " + countText(masses, "mass", "masses") + ": " +
                                         std::to_string(result.massesDone) + " done, " + countText(hits, "hit", "hits") +
                                         " so far.";
            // Once cancelled, the window is not asked again and stop is called a single time. The
            // loop still runs until the find has finished, which keeps batches that were already
            // on their way.
            if (!result.cancelled && BusyCancelled(progress) != 0) {
                result.cancelled = true;
                find.stop();
            }
        }
        result.outOfMemory = find.outOfMemory();
        const query::FindOutcome outcome = find.outcome();
        result.error = outcome.error;
        // If Cancel came just as the find ended by itself, outcome.stopped is false and the result
        // counts as complete.
        result.cancelled = result.cancelled && outcome.stopped;
    } catch (const std::bad_alloc&) {
        result.outOfMemory = true;
    }
    EndBusy();
    return result;
}

// Resetting the whole struct frees the stored hits and sets the handle back to 0, so an export for
// the old panel yields nothing.
void discardAnnotation() {
    if (gAnnotation.panel > 0) DiscardPanel(gAnnotation.panel);
    gAnnotation = Annotation{};
}

std::string summaryOf(const spectra::AnnotationMasses& masses, const FindResult& found, std::size_t hits) {
    // Counts a mass once, at a batch with hits whose query differs from that of the batch before;
    // batches of one mass must therefore be neighbours. For queries 0, 0, 1 (empty), 2 this gives
    // 2, so of 4 masses 2 are reported without a hit.
    std::size_t withHits = 0;
    for (std::size_t i = 0; i < found.batches.size(); ++i)
        if (!found.batches[i].empty() && (i == 0 || found.batches[i - 1].query != found.batches[i].query)) ++withHits;
    std::string text = "Annotated " + masses.source + ": " + countText(hits, "hit", "hits") + ", the best " +
                       std::to_string(kAnnotationTop) + " of each mass by score; " +
                       countText(masses.masses.size() - withHits, "mass", "masses") + " without a hit.";
    // A cancelled run replaces the text, because masses never searched would otherwise be counted
    // as having no hit. Out of memory comes after it and wins when both are set.
    if (found.cancelled)
        text = "Cancelled after " + std::to_string(found.massesDone) + " of " +
               countText(masses.masses.size(), "mass", "masses") + ": " + countText(hits, "hit", "hits") + " shown.";
    if (found.outOfMemory) text = "Out of memory: the first " + countText(hits, "hit", "hits") + " shown.";
    if (masses.skipped > 0) text += " " + countText(masses.skipped, "spectrum", "spectra") + " of the file skipped.";
    return text;
}

void showAnnotation(const std::string& path, const spectra::AnnotationMasses& masses, query::FindRequest request,
                    FindResult found) {
    discardAnnotation();
    const int panel = LoadPanel(0, kResourceFile, PEAKS);
    if (panel < 0) {
        MessagePopup(kTitle, "The annotation panel could not be loaded.");
        return;
    }
    // Stored as soon as the panel exists, so that discardAnnotation can find it even if a later
    // step throws.
    gAnnotation.panel = panel;
    const std::vector<const query::HitColumn*> shown = shownColumns(request);
    // Starts at 1, since column 1 comes with the resource.
    for (std::size_t c = 1; c < shown.size(); ++c) addColumn(panel, *shown[c]);
    const query::HitFormulas formulas(search::NamesOf(request.elements), request.adducts);
    std::size_t hits = 0;
    for (const query::HitBatch& batch : found.batches) {
        appendRows(panel, shown, batch, formulas);
        hits += batch.size();
    }
    SetCtrlVal(panel, peaks_ids::SUMMARY, summaryOf(masses, found, hits));
    SetPanelAttribute(panel, ATTR_TITLE, "Annotated Peaks: " + std::filesystem::path(path).filename().string());
    FitTableColumnWidths(panel, peaks_ids::TABLE);
    // Moved last: the columns, the formulas and the summary above are made from the request and
    // the batches. The batches keep the order in which their rows were added, so the export
    // matches the table.
    gAnnotation.request = std::move(request);
    gAnnotation.batches = std::move(found.batches);
    DisplayPanel(panel);
}

// Goes from the file to the shown table. The file and the element table are checked before the
// search, and each failure returns with a message before the previous annotation is touched.
void annotate(const std::string& path) {
    // Opening a FIFO would wait for a writer for ever, with the window frozen.
    if (const std::string problem = fileio::RegularFileProblem(path); !problem.empty()) {
        MessagePopup(kTitle, "The peak list could not be read: " + problem);
        return;
    }
    spectra::AnnotationMasses masses;
    try {
        masses = spectra::ReadAnnotationMasses(path);
    } catch (const fileio::Problem& problem) {
        MessagePopup(kTitle, "The peak list could not be read: " + problem.what);
        return;
    }
    const std::vector<search::ElementRow> rows = ReadElementTable(registry::MainPanel());
    if (rows.empty()) {
        MessagePopup(kTitle, "There are no items in table. Please enter values and try again.");
        return;
    }
    // Shared ownership keeps this spectrum alive for the request, and later for the stored
    // annotation, even if another one is loaded meanwhile.
    const std::shared_ptr<const results::MeasuredSpectrum> spectrum = CurrentLoadedSpectrum().spectrum;
    query::FindRequest request = GoFindRequest(rows, ReadSearchSettings(), CurrentAdductChoice(), spectrum);
    // Every mass of the list, each with its best hits by all the evidence there
    // is: the m/z error, and the isotope pattern when a spectrum is loaded.
    request.masses = masses.masses;
    request.bottomRowFirst = false;
    // Assigned here as well, so the request carries the spectrum whichever way GoFindRequest used
    // its argument.
    request.spectrum = spectrum;
    request.sort = query::SortKey::Score;
    // The limit is per mass, not for the whole list: 200 masses give at most 1000 rows.
    request.top = kAnnotationTop;
    FindResult found = runFind(request);
    // Must come before showAnnotation, whose first step discards the previous annotation.
    if (!found.error.empty()) {
        // Settings the search refuses (an element that never ends the search, the
        // rules on a charged ion): nothing was found, the panels stay.
        MessagePopup(kTitle, found.error);
        return;
    }
    showAnnotation(path, masses, std::move(request), std::move(found));
    // A list whose search was cancelled or ran short of memory is remembered too; one that could
    // not be read or searched has returned above.
    RememberRecentFile(RecentKind::PeakList, path);
    if (masses.firstSkip)
        MessagePopup(kTitle, countText(masses.skipped, "spectrum", "spectra") +
                                 " of the file could not be read and were left out; the first: " +
                                 masses.firstSkip->what);
}

void exportAnnotation(int panel) {
    std::string path;
    // A result of 0 or below ends the export silently, whether or not a path was filled in.
    if (FileSelectPopup(ExportFileRequest(kExportTitle), &path) <= 0 || path.empty()) return;
    // The file name chosen by the user decides the separator. Empty text can stand for "not the
    // latest", because an annotation without hits still gives the header line.
    const std::string text = PeakAnnotationText(panel, TabSeparated(path) ? '\t' : ',');
    if (text.empty()) {
        MessagePopup(kExportTitle, "This annotation cannot be exported: it is not the latest.");
        return;
    }
    if (const std::string error = fileio::WriteFileAtomically(path, text); !error.empty())
        MessagePopup(kExportTitle, error);
}

int Peaks_Callback(int panel, int event, void*, int, int) {
    // The handle is compared so that closing another panel leaves the current annotation alone.
    if (event == EVENT_CLOSE && panel == gAnnotation.panel) discardAnnotation();
    return 0;
}

int PeaksCallback(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    // The panel is passed on unchecked here; PeakAnnotationText decides whether it is the latest.
    if (control == peaks_ids::EXPORT) ExportPeakAnnotation(0, 0, nullptr, panel);
    if (control == peaks_ids::CLOSE && panel == gAnnotation.panel) discardAnnotation();
    return 0;
}

}  // namespace

void AnnotatePeakListFile(const std::string& path) {
    try {
        annotate(path);
    } catch (const std::bad_alloc&) {
        // The exception can come from any step of annotate. BeginBusy stands outside the try block
        // of runFind, so a throw there would not reach the EndBusy in that function.
        EndBusy();
        MessagePopup(kTitle, "There is not enough memory to annotate this peak list.");
    }
}

std::string PeakAnnotationText(int panel, char separator) {
    // Zero is refused by itself because gAnnotation.panel is 0 while nothing is shown, and the two
    // would match.
    if (panel <= 0 || panel != gAnnotation.panel) return {};
    // Uses the request stored with the hits, so columns and hits agree even after the main panel's
    // settings have changed.
    const query::HitCsvWriter writer(gAnnotation.request, separator);
    std::string out;
    writer.header(out);
    for (const query::HitBatch& batch : gAnnotation.batches) writer.rows(batch, out);
    return out;
}

void AnnotatePeakList_callback(int, int, void*, int) {
    FileSelectRequest request;
    request.defaultDirectory = UserDesktopFolder();
    request.defaultFileSpec = "*.txt";
    request.otherFileSpecs = {"*.csv", "*.mgf", "*.mzML", "*.mzXML", "*.msp", "*"};
    request.title = "Annotate Peak List (one mass a line, or a file of spectra)";
    request.buttonLabel = VAL_LOAD_BUTTON;
    std::string path;
    if (FileSelectPopup(request, &path) <= 0 || path.empty()) return;
    AnnotatePeakListFile(path);
}

void ExportPeakAnnotation(int, int, void*, int panel) {
    try {
        exportAnnotation(panel);
    } catch (const std::bad_alloc&) {
        // The message can promise this because the whole text is built in memory before the atomic
        // write begins.
        MessagePopup(kExportTitle, "The annotation was not exported: there is not enough memory. Any file chosen is as it was.");
    }
}

void AddPeakAnnotationCallbacks(CallbackTable& table) {
    table.menus["AnnotatePeakList_callback"] = AnnotatePeakList_callback;
    table.menus["ExportPeakAnnotation"] = ExportPeakAnnotation;
    // PeaksCallback and Peaks_Callback are local to this file and are reached from outside through
    // these entries.
    table.controls["PeaksCallback"] = PeaksCallback;
    table.panels["Peaks_Callback"] = Peaks_Callback;
}
