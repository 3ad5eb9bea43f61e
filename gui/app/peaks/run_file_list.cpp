/*
 * Lists the spectra of a file in a panel and loads the selected one as the measured or the MS/MS
 * spectrum. openSpectra fills the table and keeps the path and summaries in gList; useSpectrum
 * turns a table row back into an entry there and reads that spectrum from the file again. The
 * table and gList.spectra must therefore keep the same order. Both steps run behind wrappers that
 * turn a lack of memory into a message.
 */
#include "gui/app/peaks/run_file_list.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "chemistry/loaded_peaks.h"
#include "chemistry/measured_peaks.h"
#include "fileio/atomic_write.h"
#include "fileio/problem.h"
#include "gui/app/results/measured_peaks_menu.h"
#include "gui/app/results/msms_menu.h"
#include "gui/app/shell/panel_registry.h"
#include "gui/app/shell/recent_files.h"
#include "gui/app/shell/views.h"
#include "gui/toolkit/toolkit.h"
#include "gui/ui/morvex_ids.h"
#include "spectra/spectrum_choice.h"

namespace {

namespace spectra_ids = ids::SPECTRA;

constexpr const char* kTitle = "Open Spectra";

// The list on show. Table row n belongs to spectra[n - 1], and panel is 0 while no list is open.
struct SpectraList {
    int panel = 0;
    std::string path;
    std::vector<spectra::SpectrumSummary> spectra;
};
SpectraList gList;

std::string realText(const std::optional<double>& value, int decimals) {
    // A missing value becomes an empty cell rather than a zero that could be read as measured.
    if (!value) return {};
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, *value);
    return text;
}

std::string fileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

void discardList() {
    if (gList.panel > 0) DiscardPanel(gList.panel);
    gList = SpectraList{};
}

void fillTable(int panel, const std::vector<spectra::SpectrumSummary>& listed) {
    if (listed.empty()) return;
    // All rows are made at once and then filled by number, counting from 1.
    InsertTableRows(panel, spectra_ids::TABLE, -1, static_cast<int>(listed.size()), VAL_USE_MASTER_CELL_TYPE);
    int row = 0;
    for (const spectra::SpectrumSummary& s : listed) {
        ++row;
        // For columns set as text, which lets an unknown value stay blank; columns 1 and 6 take
        // integers directly.
        const auto cell = [&](int column, const std::string& text) {
            SetTableCellVal(panel, spectra_ids::TABLE, MakePoint(column, row), text);
        };
        // The index counts from 0 and is shown from 1, as in the name useSpectrum builds.
        SetTableCellVal(panel, spectra_ids::TABLE, MakePoint(1, row), static_cast<int>(s.index + 1));
        cell(2, s.scan ? std::to_string(*s.scan) : std::string());
        // Seconds are shown as minutes: 90 s becomes "1.500".
        cell(3, s.retentionSeconds ? realText(*s.retentionSeconds / 60.0, 3) : std::string());
        cell(4, s.msLevel > 0 ? std::to_string(s.msLevel) : std::string());
        cell(5, realText(s.precursorMz, 5));
        SetTableCellVal(panel, spectra_ids::TABLE, MakePoint(6, row), static_cast<int>(s.peaks));
        cell(7, s.id);
    }
}

void openSpectra(const std::string& path) {
    // Opening a FIFO would wait for a writer for ever, with the window frozen.
    if (const std::string problem = fileio::RegularFileProblem(path); !problem.empty()) {
        MessagePopup(kTitle, "The file could not be opened: " + problem);
        return;
    }
    spectra::SpectrumListing listing;
    try {
        // Every level: survey scans and MS/MS scans alike.
        listing = spectra::ListSpectra(path, 0);
    } catch (const fileio::Problem& problem) {
        MessagePopup(kTitle, "The file could not be read: " + problem.what);
        return;
    }
    // Done after the file has been read, so a file that cannot be opened or listed leaves the
    // previous list in place.
    discardList();
    const int panel = LoadPanel(0, kResourceFile, SPECTRA);
    if (panel < 0) {
        MessagePopup(kTitle, "The list of spectra could not be loaded.");
        return;
    }
    gList.panel = panel;
    gList.path = path;
    fillTable(panel, listing.spectra);
    const std::size_t listed = listing.spectra.size();
    std::string summary = fileNameOf(path) + ": " + std::to_string(listed) + (listed == 1 ? " spectrum" : " spectra");
    if (listing.firstSkipped) summary += "; some could not be read";
    SetCtrlVal(panel, spectra_ids::SUMMARY, summary + ". Select one and press Use Spectrum.");
    SetPanelAttribute(panel, ATTR_TITLE, "Spectra: " + fileNameOf(path));
    // Makes the first row active, so Use Spectrum has a row to work on at once; an empty table has
    // no cell (1, 1).
    if (listed > 0) SetActiveTableCell(panel, spectra_ids::TABLE, MakePoint(1, 1));
    // Moved after the table is filled and the count taken. Just the summaries are moved, so
    // listing.firstSkipped can still be read below.
    gList.spectra = std::move(listing.spectra);
    DisplayPanel(panel);
    RememberRecentFile(RecentKind::SpectraFile, path);
    // An empty list is reported as holding no spectrum just when nothing was skipped; otherwise
    // the next message gives the reason.
    if (listed == 0 && !listing.firstSkipped) MessagePopup(kTitle, fileNameOf(path) + " holds no spectrum.");
    if (listing.firstSkipped)
        MessagePopup(kTitle, "Spectra that could not be read are not listed; the first: " + listing.firstSkipped->what);
}

void useSpectrum(int row) {
    // Rows count from 1, and SpectraCallback passes 0 when no cell is active. The lower bound is
    // tested first, because a negative row cast to size_t would become a huge number.
    if (row < 1 || static_cast<std::size_t>(row) > gList.spectra.size()) {
        MessagePopup(kTitle, "Select a spectrum of the list first.");
        return;
    }
    // A reference into gList, so the list must not be discarded or replaced before its last use
    // below.
    const spectra::SpectrumSummary& listed = gList.spectra[static_cast<std::size_t>(row) - 1];
    spectra::SpectrumChoice choice;
    // Chosen by the entry's own index, not by the table row, so the two need not agree.
    choice.index = listed.index;
    // Filled aside and handed over after the read has succeeded; a failure leaves the spectrum in
    // use unchanged.
    LoadedSpectrum loaded;
    try {
        // Read again: the list holds no peaks.
        const spectra::Spectrum spectrum = spectra::ChooseSpectrum(gList.path, choice);
        loaded.spectrum = std::make_shared<const results::MeasuredSpectrum>(
            results::MeasuredOf(spectrum, spectra::SpectrumWhere(gList.path, spectrum)));
        loaded.fileName = fileNameOf(gList.path);
        // For index 2 and the id scan=7 the name is 3 "scan=7"; without an id it is just 3.
        loaded.spectrumName = std::to_string(listed.index + 1) + (spectrum.id.empty() ? "" : " \"" + spectrum.id + "\"");
    } catch (const fileio::Problem& problem) {
        // A spectrum that changed since it was listed, or one without a peak of any intensity.
        MessagePopup(kTitle, "The spectrum cannot be used: " + problem.what);
        return;
    }
    // An MS/MS spectrum holds the fragments of its precursor, not the precursor's
    // isotope pattern: it explains the hits of that mass. Any other spectrum is
    // the one their isotope patterns are scored against.
    if (listed.msLevel >= 2 && listed.precursorMz) {
        UseMsmsSpectrum(std::move(loaded));
        SetCtrlVal(registry::MainPanel(), ids::PANEL::MASS, *listed.precursorMz);
        // The mass is set on the main panel first and then mirrored, so that the compact panel
        // shows the same value.
        MirrorSetting(registry::MainPanel(), registry::MiniPanel(), ids::PANEL::MASS);
    } else {
        UseMeasuredSpectrum(std::move(loaded));
    }
}

int Spectra_Callback(int panel, int event, void*, int, int) {
    if (event == EVENT_CLOSE && panel == gList.panel) discardList();
    return 0;
}

int SpectraCallback(int panel, int control, int event, void*, int, int) {
    // Events of a panel that is no longer the current list are ignored, since its rows would not
    // match gList.
    if (event != EVENT_COMMIT || panel != gList.panel) return 0;
    if (control == spectra_ids::USE) {
        Point cell{0, 0};
        // If the active cell cannot be read, row 0 leads to the request to select a spectrum.
        if (GetActiveTableCell(panel, spectra_ids::TABLE, &cell) < 0) cell.y = 0;
        // Goes through the public wrapper, so that running out of memory is handled as it is for
        // other callers.
        UseListedSpectrum(cell.y);
    }
    if (control == spectra_ids::CLOSE) discardList();
    return 0;
}

}  // namespace

void OpenSpectraFile(const std::string& path) {
    try {
        openSpectra(path);
    } catch (const std::bad_alloc&) {
        MessagePopup(kTitle, "There is not enough memory to list the spectra of this file.");
    }
}

void UseListedSpectrum(int row) {
    try {
        useSpectrum(row);
    } catch (const std::bad_alloc&) {
        MessagePopup(kTitle, "There is not enough memory to read this spectrum; the measured spectrum is as it was.");
    }
}

void OpenSpectra_callback(int, int, void*, int) {
    FileSelectRequest request;
    request.defaultDirectory = UserDesktopFolder();
    request.defaultFileSpec = "*.mzML";
    request.otherFileSpecs = {"*.mzXML", "*.mgf", "*.msp", "*.txt", "*"};
    request.title = "Open Spectra (mzML, mzXML, MGF, MSP, MassBank)";
    request.buttonLabel = VAL_LOAD_BUTTON;
    std::string path;
    if (FileSelectPopup(request, &path) <= 0 || path.empty()) return;
    OpenSpectraFile(path);
}

void AddOpenSpectraCallbacks(CallbackTable& table) {
    table.menus["OpenSpectra_callback"] = OpenSpectra_callback;
    table.controls["SpectraCallback"] = SpectraCallback;
    table.panels["Spectra_Callback"] = Spectra_Callback;
}
