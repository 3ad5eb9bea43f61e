#include "gui/app/results/results_export.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <new>
#include <vector>

#include "fileio/atomic_write.h"
#include "query/find_request.h"
#include "query/hit_batch.h"
#include "query/hit_columns.h"
#include "query/hit_csv.h"
#include "query/known_lookup.h"
#include "chemistry/measured_peaks.h"
#include "gui/app/results/results_table.h"
#include "gui/toolkit/toolkit.h"
#include "gui/ui/morvex_ids.h"
#include "gui/ui/table_columns.h"

namespace {

namespace results_ids = ids::RESULTS;
namespace cols = columns::results_table;

constexpr const char* kExportTitle = "Export Results";

double realCell(int results, int column, int row) {
    double value = 0.0;
    GetTableCellVal(results, results_ids::TABLE, MakePoint(column, row), &value);
    return value;
}

}  // namespace

FileSelectRequest ExportFileRequest(const std::string& title) {
    FileSelectRequest request;
    request.defaultDirectory = UserDesktopFolder();
    request.defaultFileSpec = "*.csv";
    request.otherFileSpecs = {"*.tsv"};
    request.title = title;
    request.buttonLabel = VAL_SAVE_BUTTON;
    request.allowMakeDirectory = true;
    return request;
}

bool TabSeparated(const std::string& path) {
    if (path.size() < 4) return false;
    std::string suffix = path.substr(path.size() - 4);
    for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return suffix == ".tsv";
}

std::string ResultsTableText(int results, char separator) {
    const std::vector<std::string>* names = ResultsElementNames(results);
    if (!names) return {};
    const ResultsFeatures* features = ResultsFeaturesOf(results);
    query::FindRequest request;
    for (const std::string& name : *names) request.elements.push_back({name, 0, 0.0, 0, 0});
    if (features) {
        request.adducts = features->adducts;
        request.rules = features->rules;
        // The writer asks only whether there is a spectrum; the scores are in the table.
        if (features->scored) {
            request.spectrum = std::make_shared<const results::MeasuredSpectrum>();
            request.sort = query::SortKey::Score;
        }
        if (features->msms) {
            request.msms = {std::make_shared<const results::MeasuredSpectrum>()};
            request.sort = query::SortKey::Score;
        }
        request.known = features->known;
    }
    const bool adducts = !request.adducts.empty(), rules = request.rules != search::RulesMode::Off;
    const query::HitCsvWriter writer(request, separator);
    // Each row's compounds, looked up again by its neutral formula as the search did.
    const query::KnownLookup known(request);

    std::string out;
    writer.header(out);
    int rows = 0;
    GetNumTableRows(results, results_ids::TABLE, &rows);
    // The table's cells hold the hits' numbers at full precision, so the rows read
    // back exactly what the search reported. Each run of one measured mass is a batch.
    query::HitBatch batch;
    std::vector<int> counts(names->size());
    std::string adductText;
    for (int r = 1; r <= rows; ++r) {
        const double measured = realCell(results, cols::kMeasuredMass, r);
        if (r == 1 || measured != batch.measuredMass) {
            if (!batch.empty()) writer.rows(batch, out);
            batch.reset(0, measured, names->size());
        }
        for (std::size_t e = 0; e < counts.size(); ++e)
            GetTableCellVal(results, results_ids::TABLE, MakePoint(cols::CountColumn(static_cast<int>(e) + 1), r), &counts[e]);
        batch.append(search::HitView{measured, realCell(results, cols::kErrorPpm, r), realCell(results, cols::kDbe, r),
                                     realCell(results, cols::kFormulaMass, r), counts});
        if (adducts || rules) {
            int adduct = 0;
            if (adducts) {
                GetTableCellVal(results, results_ids::TABLE,
                                MakePoint(features->columns.tableColumnOf(query::HitColumnId::Adduct), r), &adductText);
                const auto found = std::find_if(request.adducts.begin(), request.adducts.end(),
                                                [&adductText](const search::Adduct& a) { return a.text == adductText; });
                if (found == request.adducts.end()) return {};
                adduct = static_cast<int>(found - request.adducts.begin());
            }
            const auto neutral = features->neutralOf.find({adduct, counts});
            if (neutral == features->neutralOf.end()) return {};
            if (adducts) {
                batch.adduct.push_back(adduct);
                batch.neutralMass.push_back(neutral->second.mass);
            }
            if (rules) batch.failedRules.push_back(neutral->second.failed);
        }
        if (known.active()) batch.known.push_back(known.find(counts));
        // The numbers the table shows are read back as they are.
        if (features)
            for (const FeatureColumns::Column& c : features->columns.columns) {
                if (c.table == 0 || c.column->keep == nullptr) continue;
                query::HitCell cell;
                if (c.column->kind == query::CellKind::Real)
                    cell.real = realCell(results, c.table, r);
                else
                    GetTableCellVal(results, results_ids::TABLE, MakePoint(c.table, r), &cell.integer);
                c.column->keep(batch, cell);
            }
    }
    if (!batch.empty()) writer.rows(batch, out);
    return out;
}

std::string ResultsTableCsv(int results) { return ResultsTableText(results, ','); }

void ExportResults(int, int, void*, int panel) {
    try {
        std::string path;
        if (FileSelectPopup(ExportFileRequest(kExportTitle), &path) <= 0 || path.empty()) return;
        const std::string text = ResultsTableText(panel, TabSeparated(path) ? '\t' : ',');
        if (text.empty()) {
            MessagePopup(kExportTitle, "These results cannot be exported: they are not the latest search's.");
            return;
        }
        if (const std::string error = fileio::WriteFileAtomically(path, text); !error.empty())
            MessagePopup(kExportTitle, error);
    } catch (const std::bad_alloc&) {
        // A file is replaced only once written whole, so it is as it was.
        MessagePopup(kExportTitle,
                     "The results were not exported: there is not enough memory. Any file chosen is as it was.");
    }
}

void AddExportCallbacks(CallbackTable& table) { table.menus["ExportResults"] = ExportResults; }
