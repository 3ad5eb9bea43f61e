#include "gui/app/main/go.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdio>
#include <new>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "query/background_find.h"
#include "query/hit_columns.h"
#include "query/hit_formulas.h"
#include "query/ranking_stages.h"
#include "query/request_check.h"
#include "chemistry/isotope_score.h"
#include "chemistry/loaded_peaks.h"
#include "gui/app/results/results_sort.h"
#include "gui/app/results/results_table.h"
#include "gui/app/main/adduct_choice.h"
#include "gui/app/main/databases_dialog.h"
#include "search/adduct_search.h"
#include "search/element_list.h"
#include "gui/app/shell/panel_registry.h"
#include "gui/toolkit/toolkit.h"
#include "gui/ui/morvex_ids.h"
#include "gui/ui/table_columns.h"

namespace {

namespace main_ids = ids::PANEL;
namespace results_ids = ids::RESULTS;

namespace element_column = columns::element_table;

int tableRows(int panel) {
    int rows = 0;
    GetNumTableRows(panel, main_ids::TABLE, &rows);
    return rows;
}

// The element list L made from rows already read from the main panel's table.
void fillElementList(const std::vector<search::ElementRow>& rows) {
    L = search::FillListFromRows(L, rows);
    Pos = search::LastNode(L);
}

constexpr int kBusyDelayMs = 500;
constexpr std::chrono::milliseconds kBusyDelay{kBusyDelayMs};
// The longest the busy window waits for rows before it answers its events again.
constexpr std::chrono::milliseconds kBusyPollEvery{20};

// `done`: the share of the search done, from 0 to 1.
std::string searchProgressText(const search::SearchSettings& settings, std::size_t hits, double done) {
    char text[200];
    std::snprintf(text, sizeof text, "Searching %.5f at %.2f ppm: %zu hits so far, %d%% searched.", settings.mass,
                  settings.ppm, hits, static_cast<int>(std::clamp(done, 0.0, 1.0) * 100.0));
    return text;
}

std::string hitsText(int hits) { return std::to_string(hits) + (hits == 1 ? " hit" : " hits"); }

std::string cancelledTitle(int hits) {
    return "Results (search cancelled: " + std::to_string(hits) + (hits == 1 ? " hit" : " hits") + " found)";
}

// A batch's rows as the find's thread that made the batch laid them out, carried
// to the GUI thread in the batch.
struct PreparedRows {
    std::vector<search::HitView> hits;
    ResultsRows rows;
};

// The hits [first, end) of a batch as the results table's rows read them.
void viewsOf(const query::HitBatch& batch, std::size_t first, std::size_t end, std::vector<search::HitView>& hits) {
    hits.clear();
    for (std::size_t i = first; i < end; ++i)
        hits.push_back({batch.measuredMass, batch.errorPpm[i], batch.dbe[i], batch.formulaMass[i], batch.countsOf(i)});
}

// Writes the hits of a find into the results table as they come: each mass's
// batches arrive bottom row first (the order the search finds them), and every
// row goes in at the top, so the table reads as it always has, newest hit first.
// With adducts or rules the neutral molecule's columns follow the others, and a
// scored search's two columns stand last. The find's threads lay each batch's
// rows out (prepare), so that this thread only puts them in.
class HitWriter {
public:
    // `request`: the find's, with the spectrum that scores the hits (the plain
    // search scores them outside the pipeline's stages).
    HitWriter(int results, const query::FindRequest& request)
        : results_(results), formulas_(search::NamesOf(request.elements), request.adducts) {
        columns_ = SetUpFeatureColumns(results, request);
        scored_ = request.spectrum != nullptr;
        active_ = !request.adducts.empty() || request.rules != search::RulesMode::Off || request.onlyPlausible;
        // The export writes the neutral mass and the failed rules as morvex-cli
        // does; the table shows the one not at all and the other only in words.
        features_ = ResultsFeatures{request.adducts, request.rules, scored_,
                                    request.msms.empty() ? nullptr : request.msms.front(), request.known, columns_,
                                    {}};
        // Every column is set up by now: the layout reads them.
        layout_ = ResultsRowLayout(results);
        ShowResultsColumnsInReadingOrder(results, columns_);
    }

    // Lays the rows of the whole batch out, into room the batch carries to write().
    // Runs on the find's threads, several at once; throws std::bad_alloc when
    // memory runs out, which ends the find as any of its allocations would.
    void prepare(query::HitBatch& batch) const {
        std::shared_ptr<PreparedRows> prepared = std::static_pointer_cast<PreparedRows>(batch.prepared);
        // Room no other batch shares (the one the GUI thread may be writing) is
        // filled again; otherwise the batch gets room of its own.
        if (!prepared || prepared.use_count() != 2) {
            batch.prepared.reset();
            prepared = std::make_shared<PreparedRows>();
            batch.prepared = prepared;
        }
        prepared->rows.count = 0;
        viewsOf(batch, 0, batch.size(), prepared->hits);
        layout_.lay(prepared->hits, prepared->rows);
    }

    const FeatureColumns& featureColumns() const { return columns_; }

    // Writes hits [first, end) of the batch as new top rows, the last on top, after
    // the `hitsBefore` rows already shown. Rows that cannot be written whole
    // (memory running out) are taken out again, so that every row shown is a
    // whole hit and TOTAL counts the rows.
    void write(const query::HitBatch& batch, std::size_t first, std::size_t end, int hitsBefore) {
        if (first >= end) return;
        const ResultsRows* rows = preparedRows(batch, first);
        if (rows == nullptr) {
            viewsOf(batch, first, end, hits_);
            layout_.lay(hits_, rows_);
            rows = &rows_;
        }
        const std::size_t count = end - first;  // a prepared batch past the hit limit is cut here
        const int written = hitsBefore + static_cast<int>(count);
        keepNeutral(batch, first, end);
        WriteResultsRows(results_, layout_, *rows, count, written);  // the rows go in whole or not at all
        try {
            writeFeatureCells(batch, first, end);
        } catch (...) {
            DeleteTableRows(results_, results_ids::TABLE, 1, static_cast<int>(count));
            SetCtrlVal(results_, results_ids::TOTAL, hitsBefore);
            throw;
        }
    }

    // Hands the features of the rows written to the table, for File > Export
    // Results; a plain search has none.
    void keepFeatures() {
        if (active_ || scored_ || features_.msms || features_.known) SetResultsFeatures(results_, std::move(features_));
    }

private:
    // The rows prepare laid out for the batch, when they begin at `first`.
    static const ResultsRows* preparedRows(const query::HitBatch& batch, std::size_t first) {
        const auto* prepared = static_cast<const PreparedRows*>(batch.prepared.get());
        if (prepared == nullptr || first != 0 || prepared->rows.count != batch.size()) return nullptr;
        return &prepared->rows;
    }

    // The neutral mass and failed rules of each hit, kept before its row is
    // written, so that every row shown has its entry.
    void keepNeutral(const query::HitBatch& batch, std::size_t first, std::size_t end) {
        if (batch.adduct.empty() && batch.failedRules.empty()) return;
        for (std::size_t i = first; i < end; ++i) {
            const std::span<const int> counts = batch.countsOf(i);
            features_.neutralOf[{batch.adduct.empty() ? 0 : batch.adduct[i], std::vector<int>(counts.begin(), counts.end())}] =
                {batch.neutralMass.empty() ? 0.0 : batch.neutralMass[i], batch.failedRules.empty() ? 0 : batch.failedRules[i]};
        }
    }

    // The cells beyond the counts' of hits [first, end), which WriteResultsHits
    // has just put in as rows end - first (the first hit) up to 1.
    void writeFeatureCells(const query::HitBatch& batch, std::size_t first, std::size_t end) {
        if (batch.adduct.empty() && columns_.columns.empty()) return;
        const query::HitCellSource source{batch, formulas_, text_};
        for (std::size_t i = first; i < end; ++i) WriteFeatureCells(results_, static_cast<int>(end - i), columns_, source, i);
    }

    int results_;
    query::HitFormulas formulas_;
    FeatureColumns columns_;
    bool scored_ = false;
    bool active_ = false;
    std::string text_;  // a text cell's scratch
    std::vector<search::HitView> hits_;  // a batch's hits laid out here, their room kept
    ResultsRows rows_;
    ResultsRowLayout layout_;
    ResultsFeatures features_;
};

// The find behind one Go: the measured mass through the stages the choice of
// adducts and rules asks for, on every core.
query::FindRequest findRequestOf(const std::vector<search::ElementRow>& rows, const search::SearchSettings& settings,
                                 const AdductChoice& choice,
                                 const std::shared_ptr<const results::MeasuredSpectrum>& spectrum,
                                 const std::shared_ptr<const results::MeasuredSpectrum>& msms) {
    query::FindRequest request;
    request.elements = rows;
    request.masses = {settings.mass};
    request.ppm = settings.ppm;
    request.charge = choice.adducts.empty() ? settings.charge : 0;
    request.acceptance = settings.acceptance;
    request.bottomRowFirst = true;
    if (choice.active()) {
        request.adducts = choice.adducts;
        request.rules = choice.rules;
        request.onlyPlausible = choice.onlyPlausible;
        request.spectrum = spectrum;
        // Each hit's evidence weighed (its ln-likelihood), of which the table makes
        // each hit's share once every row is in.
        if (spectrum) request.sort = query::SortKey::Score;
    }
    // Every hit's fragmentation tree weighs in the combined score beside its
    // mass error and isotope pattern, so the table opens best explained first.
    if (msms) {
        request.msms = {msms};
        request.spectrum = spectrum;
        request.sort = query::SortKey::Score;
    }
    return request;
}

// The request looks its hits up in the chosen compound databases: the Known
// columns, known-only, and the preference where the hits are sorted by score.
void lookUpKnown(query::FindRequest& request, const DatabaseChoice& choice,
                 std::shared_ptr<const compounds::KnownCompounds> known) {
    request.known = std::move(known);
    request.knownOnly = choice.knownOnly;
    request.preferKnown = choice.preferKnown && request.sort == query::SortKey::Score;
}

// Whether the spectrum shows the monoisotopic peak of the measured mass.
bool spectrumHasPeakAt(const results::MeasuredSpectrum& spectrum, double mass) {
    return !results::MeasuredEnvelopeAt(spectrum, mass, 1, results::MzTolerance{}).peaks.empty();
}

// The window's words for the settings a refusal of the request names: its
// fields and the choices of Adducts and Rules.
const query::SettingNames kWindowNames = query::MakeSettingNames({
    {query::Setting::Charge, "Charge", "Charge"},
    {query::Setting::Adduct, "Adducts", "[M+H]+ under Adducts and Rules"},
    {query::Setting::Rules, "The Seven Golden Rules", "the Seven Golden Rules"},
    {query::Setting::OnlyPlausible, "Only plausible formulas", "Only plausible formulas"},
    {query::Setting::Spectrum, "the measured spectrum", "a measured spectrum"},
    {query::Setting::Msms, "The MS/MS spectrum", "an MS/MS spectrum"},
});

// Why the request cannot be searched, in the window's words. Rules on a charged
// search and an MS/MS spectrum of a neutral mass are said in sentences of the
// window's own, which offer its other ways out (the neutral mass, the charge
// field, unloading the spectrum) beside the adduct choice.
std::string requestError(const query::FindRequest& request) {
    const auto refused = query::CheckFindRequest(request, kWindowNames);
    if (!refused) return {};
    const auto named = [&refused](query::Setting setting) {
        return refused->where == kWindowNames[static_cast<std::size_t>(setting)].name;
    };
    const bool ion = request.adducts.empty() && request.charge != 0;
    if ((named(query::Setting::Rules) || named(query::Setting::OnlyPlausible)) && ion)
        return "The plausibility rules judge a neutral molecule, and an ion of charge " + std::to_string(request.charge) +
               " is none. Choose the adduct it was measured as under Adducts and Rules, or search the neutral mass.";
    if (named(query::Setting::Msms) && request.adducts.empty() && request.charge == 0)
        return "An MS/MS spectrum holds the fragments of an ion, and a neutral mass is none. Set the charge the "
               "precursor was measured at, or choose its adduct under Adducts and Rules, or unload the MS/MS "
               "spectrum.";
    return refused->what;
}

// Why the adducts cannot be searched with these elements, before anything is
// hidden; empty when they can.
std::string adductSearchError(const std::vector<search::ElementRow>& rows, const search::SearchSettings& settings,
                              const AdductChoice& choice) {
    search::SearchSettings neutral = settings;
    neutral.charge = 0;
    for (const search::Adduct& adduct : choice.adducts) {
        std::string error = search::CheckAdductSearch(rows, neutral, adduct);
        if (!error.empty()) return error;
    }
    return {};
}

}  // namespace

std::vector<search::ElementRow> ReadElementTable(int panel) {
    std::vector<search::ElementRow> rows;
    const int count = tableRows(panel);
    for (int r = 1; r <= count; ++r) {
        search::ElementRow row;
        GetTableCellVal(panel, main_ids::TABLE, MakePoint(element_column::kName, r), &row.name);
        GetTableCellVal(panel, main_ids::TABLE, MakePoint(element_column::kValence, r), &row.valence);
        GetTableCellVal(panel, main_ids::TABLE, MakePoint(element_column::kExactMass, r), &row.exactMass);
        GetTableCellVal(panel, main_ids::TABLE, MakePoint(element_column::kMin, r), &row.min);
        GetTableCellVal(panel, main_ids::TABLE, MakePoint(element_column::kMax, r), &row.max);
        rows.push_back(std::move(row));
    }
    return rows;
}

void RebuildElementList() { fillElementList(ReadElementTable(registry::MainPanel())); }

search::SearchSettings ReadSearchSettings() {
    const int panel = registry::MainPanel();
    search::SearchSettings s;
    int radicals = 0, showAll = 0;
    GetCtrlVal(panel, main_ids::CHARGE, &s.charge);
    GetCtrlVal(panel, main_ids::MASS, &s.mass);
    GetCtrlVal(panel, main_ids::ERROR, &s.ppm);
    GetCtrlVal(panel, main_ids::MAXDBE, &s.acceptance.maxDbe);
    GetCtrlVal(panel, main_ids::RADICALS, &radicals);
    GetCtrlVal(panel, main_ids::ALL, &showAll);
    s.acceptance.radicals = radicals != 0;
    s.acceptance.showAll = showAll != 0;
    return s;
}

namespace {

int searchFrom(int panel) {
    const search::SearchSettings settings = ReadSearchSettings();
    int top = 0, left = 0;
    GetPanelAttribute(panel, ATTR_TOP, &top);
    GetPanelAttribute(panel, ATTR_LEFT, &left);

    // The element table is read once: the list L and the search both come from these rows.
    const std::vector<search::ElementRow> rows = ReadElementTable(registry::MainPanel());
    if (rows.empty()) {
        MessagePopup("Error", "There are no items in table. Please enter values and try again.");
        return 0;
    }
    fillElementList(rows);
    search::SearchPlan plan = search::PlanSearch(L, rows, settings);
    if (!plan.ok()) {
        // An element that would make the search divide by zero or never end: say
        // which, and leave the calling panel on screen.
        MessagePopup("Error", plan.problem->what);
        return 0;
    }
    const AdductChoice choice = CurrentAdductChoice();
    const std::shared_ptr<const results::MeasuredSpectrum> msms = CurrentLoadedMsms().spectrum;
    // With a measured spectrum loaded, every hit's isotope pattern is scored
    // against it, in columns after all others, and the table opens best first.
    const std::shared_ptr<const results::MeasuredSpectrum> spectrum = CurrentLoadedSpectrum().spectrum;
    query::FindRequest request = findRequestOf(rows, settings, choice, spectrum, msms);
    // The table shows rows as they come and sorts them itself once the search
    // is done, so the stages that keep a mass's hits hand them over as found.
    request.asFound = true;
    const DatabaseChoice& databases = CurrentDatabaseChoice();
    if (databases.active()) {
        const ChosenCompounds chosen = ChosenKnownCompounds();
        if (!chosen.known) {
            MessagePopup("Error", "The compound databases could not be read: " + chosen.problem +
                                      " Change them under File > Databases.");
            return 0;
        }
        lookUpKnown(request, databases, chosen.known);
    }
    if (const std::string error = requestError(request); !error.empty()) {
        MessagePopup("Error", error);
        return 0;
    }
    if (choice.active()) {
        const std::string error = adductSearchError(rows, settings, choice);
        if (!error.empty()) {
            MessagePopup("Error", error);
            return 0;
        }
    }
    const int results = LoadPanel(0, kResourceFile, RESULTS);
    if (results < 0) {
        MessagePopup("Error", "The results panel could not be loaded.");
        return 0;
    }
    // The results panel of the previous search is never shown again once Back or
    // Mini has hidden it; release it rather than keep one per search.
    const int previous = registry::ResultsPanel();
    if (previous > 0) RememberResultsColumnWidths(previous);
    int previousVisible = 1;
    if (previous > 0 && GetPanelAttribute(previous, ATTR_VISIBLE, &previousVisible) == 0 && previousVisible == 0)
        DiscardPanel(previous);
    registry::SetResultsPanel(results);
    SetCtrlVal(results, results_ids::TOTAL, 0);
    SetCtrlVal(results, results_ids::NEWMASS, settings.mass);
    std::vector<std::string> elementNames(plan.elements.size());
    for (const SearchElement& element : plan.elements) elementNames[static_cast<std::size_t>(element.row - 1)] = element.name;
    SetUpResultsColumns(results, elementNames);
    // A plain search scores its hits on the find's threads, batch by batch, as the
    // pipeline's own stage would once the search is done.
    query::FindRequest scoring = request;
    scoring.spectrum = spectrum;
    scoring.sort = query::SortKey::Score;
    const query::RankingStages scorer(scoring);

    // A wide search can run for minutes: past half a second a busy window offers
    // Cancel, and a cancelled search still shows what it found.
    int hits = 0;
    // A table past the hit limit would take more memory than the machine has;
    // the search stops there and says how to get every hit.
    const int limit = SearchHitLimit();
    bool limitReached = false;
    bool outOfMemory = false;
    bool cancelled = false;
    bool stopped = false;
    // The table's columns: a Score column beside the isotope scores only.
    query::FindRequest shown = scoring;
    if (!spectrum) shown.sort = request.sort;
    HitWriter writer(results, shown);
    SetCtrlAttribute(results, results_ids::FRAGMENTS, ATTR_DIMMED, msms ? 0 : 1);
    const FeatureColumns featureColumns = writer.featureColumns();
    // The results take the calling panel's place before the search starts, so a
    // window is on screen throughout and the rows show as they are found.
    SetPanelPos(results, top, left);
    DisplayPanel(results);
    HidePanel(panel);
    // Through the pipeline (adducts, rules or MS/MS) the find's own stages score the hits.
    const bool scoreHere = spectrum && request.spectrum == nullptr;
    const auto prepare = [&scorer, scoreHere, &writer](query::HitBatch& batch) {
        if (scoreHere) scorer.score(batch);
        writer.prepare(batch);
    };
    BeginBusy("Searching", kBusyDelayMs);
    try {
        // The search runs on every core while this thread writes its rows and
        // keeps the busy window answering between two batches.
        query::BackgroundFind find(request, prepare);
        const auto started = std::chrono::steady_clock::now();
        // A search through the adduct and rules stages counts the hits it has
        // found before their piece of the search is done and their rows come.
        const auto progress = [&] {
            return searchProgressText(settings, std::max(static_cast<std::size_t>(hits), find.searched()),
                                      find.progress());
        };
        query::HitBatch batch;
        while (!find.finished() && !limitReached) {
            const int before = hits;
            if (find.next(batch, kBusyPollEvery)) {
                // Hits past the limit are dropped, and the search ends.
                const std::size_t room = static_cast<std::size_t>(limit - hits);
                const std::size_t take = std::min(batch.size(), room);
                limitReached = take < batch.size();
                writer.write(batch, 0, take, hits);
                hits += static_cast<int>(take);
            }
            // The window is asked after rows were written, and while waiting once
            // it may be up; a cancelled search still takes the rows found until
            // then, which begin the full table.
            // Before then the windows still paint and keep their timers while the
            // search has found nothing yet.
            const bool ask = hits > before || std::chrono::steady_clock::now() - started >= kBusyDelay;
            if (!cancelled && ask && BusyCancelled(progress()) != 0) {
                cancelled = true;
                find.stop();
            } else if (!ask) {
                ProcessDrawEvents();
            }
        }
        outOfMemory = find.outOfMemory();
        stopped = !limitReached && find.outcome().stopped;
    } catch (const std::bad_alloc&) {
        // The rows written until then are whole; the element table was not touched.
        outOfMemory = true;
    }
    // Out of memory part way, too: the rows shown so far still export whole.
    writer.keepFeatures();
    EndBusy();
    SortNewResults(results, featureColumns);
    if (outOfMemory) {
        SetPanelAttribute(results, ATTR_TITLE, "Results (out of memory: the first " + hitsText(hits) + " shown)");
    } else if (limitReached) {
        SetPanelAttribute(results, ATTR_TITLE, "Results (hit limit reached: the first " + hitsText(hits) + " shown)");
    } else if (stopped) {
        SetPanelAttribute(results, ATTR_TITLE, cancelledTitle(hits));
    }

    // Labels such as "Neutral Formula" and formulas longer than the set-up width
    // are read whole.
    FitTableColumnWidths(results, results_ids::TABLE);
    RestoreResultsColumnWidths(results);
    DisplayPanel(results);
    // Said once a spectrum: a user searching several masses against the wrong
    // spectrum has read it the first time.
    static std::weak_ptr<const results::MeasuredSpectrum> toldNoPeak;
    if (spectrum && toldNoPeak.lock() != spectrum && !spectrumHasPeakAt(*spectrum, settings.mass)) {
        toldNoPeak = spectrum;
        MessagePopup("Isotope Score", "The measured spectrum " + CurrentLoadedSpectrum().fileName +
                                          " has no peak at the measured mass, so every hit scores 0. Is it the "
                                          "spectrum this mass was measured in?");
    }
    if (outOfMemory || limitReached) {
        const std::string why = outOfMemory ? "The search ran out of memory after " + hitsText(hits) + "."
                                            : "The search stopped at the hit limit of " + hitsText(limit) + ".";
        MessagePopup("Search Incomplete",
                     why + " Only the hits found until then are shown.\n\nTo get all of them, run the same search with "
                           "morvex-cli find, which writes every hit to a file without holding them, or narrow the "
                           "search: a smaller tolerance, a Max for each element, or fewer elements." +
                         (outOfMemory ? std::string() : " The limit can be changed under View > Hit Limit."));
    }
    return 0;
}

}  // namespace

int Go(int panel, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    try {
        return searchFrom(panel);
    } catch (const std::bad_alloc&) {
        // Out of memory around the search (reading the table, setting up or showing
        // the results): the element table was only read, and a window stays on
        // screen, the results when they are shown, else the panel Go was pressed on.
        EndBusy();
        const int results = registry::ResultsPanel();
        int shown = 0;
        if (results <= 0 || GetPanelAttribute(results, ATTR_VISIBLE, &shown) != 0 || shown == 0) DisplayPanel(panel);
        MessagePopup("Error", "There is not enough memory to search. The element table is as it was.");
        return 0;
    }
}

namespace {

int gHitLimit = kDefaultHitLimit;

}  // namespace

int SearchHitLimit() { return gHitLimit; }

void SetSearchHitLimit(int limit) { gHitLimit = limit > 0 ? limit : kDefaultHitLimit; }

void HitLimit_callback(int, int, void*, int) {
    CheckListRequest request;
    request.title = "Hit Limit";
    request.fieldLabel = "Most hits a search shows:";
    request.fieldText = std::to_string(SearchHitLimit());
    request.note = "Each hit costs memory; the default of " + std::to_string(kDefaultHitLimit) +
                   " fits a machine of 8 GB. morvex-cli find has no limit.";
    while (CheckListPopup(request) == 1) {
        const std::string& text = request.fieldText;
        long long value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && end == text.data() + text.size() && value >= 1 && value <= INT_MAX) {
            SetSearchHitLimit(static_cast<int>(value));
            return;
        }
        MessagePopup("Error", "The hit limit must be a whole number from 1 to " + std::to_string(INT_MAX) + ".");
    }
}

query::FindRequest GoFindRequest(const std::vector<search::ElementRow>& rows, const search::SearchSettings& settings,
                                 const AdductChoice& choice,
                                 const std::shared_ptr<const results::MeasuredSpectrum>& spectrum) {
    return findRequestOf(rows, settings, choice, spectrum, nullptr);
}

void AddSearchCallbacks(CallbackTable& table) {
    table.controls["Go"] = Go;
    table.menus["HitLimit_callback"] = HitLimit_callback;
}
