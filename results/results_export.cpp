#include "results/results_export.h"

#include <cctype>
#include <vector>

#include "fileio/atomic_write.h"
#include "query/find_request.h"
#include "query/hit_batch.h"
#include "query/hit_csv.h"
#include "results/results_table.h"
#include "shell/toolkit.h"
#include "ui/morvex_ids.h"
#include "ui/table_columns.h"

namespace {

namespace results_ids = ids::RESULTS;
namespace cols = columns::results_table;

constexpr const char* kExportTitle = "Export Results";

double realCell(int results, int column, int row) {
    double value = 0.0;
    GetTableCellVal(results, results_ids::TABLE, MakePoint(column, row), &value);
    return value;
}

FileSelectRequest exportDialogRequest() {
    FileSelectRequest request;
    request.defaultDirectory = UserDesktopFolder();
    request.defaultFileSpec = "*.csv";
    request.otherFileSpecs = {"*.tsv"};
    request.title = kExportTitle;
    request.buttonLabel = VAL_SAVE_BUTTON;
    request.allowMakeDirectory = true;
    return request;
}

}  // namespace

bool tabSeparated(const std::string& path) {
    if (path.size() < 4) return false;
    std::string suffix = path.substr(path.size() - 4);
    for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return suffix == ".tsv";
}

std::string ResultsTableText(int results, char separator) {
    const std::vector<std::string>* names = ResultsElementNames(results);
    if (!names) return {};
    query::FindRequest request;
    for (const std::string& name : *names) request.elements.push_back({name, 0, 0.0, 0, 0});
    const query::HitCsvWriter writer(request, separator);

    std::string out;
    writer.header(out);
    int rows = 0;
    GetNumTableRows(results, results_ids::TABLE, &rows);
    // The table's cells hold the hits' numbers at full precision, so the rows read
    // back exactly what the search reported. Each run of one measured mass is a batch.
    query::HitBatch batch;
    std::vector<int> counts(names->size());
    for (int r = 1; r <= rows; ++r) {
        const double measured = realCell(results, cols::kMeasuredMass, r);
        if (r == 1 || measured != batch.measuredMass) {
            if (!batch.empty()) writer.rows(batch, out);
            batch.reset(0, measured, names->size());
        }
        for (std::size_t e = 0; e < counts.size(); ++e)
            GetTableCellVal(results, results_ids::TABLE, MakePoint(cols::countColumn(static_cast<int>(e) + 1), r), &counts[e]);
        batch.append(search::HitView{measured, realCell(results, cols::kErrorPpm, r), realCell(results, cols::kDbe, r),
                                     realCell(results, cols::kFormulaMass, r), counts});
    }
    if (!batch.empty()) writer.rows(batch, out);
    return out;
}

std::string ResultsTableCsv(int results) { return ResultsTableText(results, ','); }

void ExportResults(int, int, void*, int panel) {
    std::string path;
    if (FileSelectPopup(exportDialogRequest(), &path) <= 0 || path.empty()) return;
    const std::string text = ResultsTableText(panel, tabSeparated(path) ? '\t' : ',');
    if (text.empty()) {
        MessagePopup(kExportTitle, "These results cannot be exported: they are not the latest search's.");
        return;
    }
    if (const std::string error = fileio::WriteFileAtomically(path, text); !error.empty())
        MessagePopup(kExportTitle, error);
}

void addExportCallbacks(CallbackTable& table) { table.menus["ExportResults"] = ExportResults; }
