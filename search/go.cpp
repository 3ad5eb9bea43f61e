#include "search/go.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <new>
#include <cstring>
#include <memory>
#include <string>

#include "elements/hill_formula.h"
#include "query/find_run.h"
#include "results/isotope_score.h"
#include "results/loaded_peaks.h"
#include "results/results_table.h"
#include "search/adduct_choice.h"
#include "search/adduct_search.h"
#include "search/element_list.h"
#include "shell/panel_registry.h"
#include "shell/toolkit.h"
#include "ui/morvex_ids.h"
#include "ui/table_columns.h"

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

std::string searchProgressText(const search::SearchSettings& settings, int hits) {
    char text[160];
    std::snprintf(text, sizeof text, "Searching %.5f at %.2f ppm: %d hits so far.", settings.mass, settings.ppm, hits);
    return text;
}

std::string hitsText(int hits) { return std::to_string(hits) + (hits == 1 ? " hit" : " hits"); }

std::string cancelledTitle(int hits) {
    return "Results (search cancelled: " + std::to_string(hits) + (hits == 1 ? " hit" : " hits") + " found)";
}

// The search of one measured mass through the adduct and rules stages of the find
// pipeline, written into the results table: the hits come in the pipeline's order
// (each adduct in the popup's order, newest hit first) and are inserted bottom-up,
// since every row goes in at the top. With a measured spectrum, the pipeline
// scores each hit's ion (k M and the adduct's atoms), and the score columns come
// last; their place is returned.
ScoreColumns searchThroughNeutralStages(int results, const std::vector<search::ElementRow>& rows,
                                        const search::SearchSettings& settings, const AdductChoice& choice,
                                        const std::shared_ptr<const results::MeasuredSpectrum>& spectrum,
                                        search::SearchStop& stop, int& hits, bool& limitReached) {
    query::FindRequest request;
    request.elements = rows;
    request.masses = {settings.mass};
    request.ppm = settings.ppm;
    request.charge = choice.adducts.empty() ? settings.charge : 0;
    request.acceptance = settings.acceptance;
    request.jobs = 1;
    request.adducts = choice.adducts;
    request.rules = choice.rules;
    request.onlyPlausible = choice.onlyPlausible;
    request.spectrum = spectrum;

    std::vector<query::HitBatch> batches;
    query::BatchConsumer consumer;
    consumer.deliver = [&batches](query::HitBatch& batch) {
        batches.push_back(std::move(batch));
        return true;
    };
    // The pipeline asks as often as the plain search asks its own stop.
    const query::FindOutcome outcome = query::RunFind(request, consumer, stop.requested);
    stop.stopped = outcome.stopped;

    const NeutralColumns columns = SetUpNeutralColumns(results, !choice.adducts.empty(), choice.rules != search::RulesMode::Off);
    const ScoreColumns scoreColumns = spectrum ? SetUpScoreColumns(results) : ScoreColumns{};
    std::vector<std::string> names;
    for (const search::ElementRow& row : rows) names.push_back(row.name);
    const elements::HillFormulaWriter neutralFormula(names);
    // With adducts the Formula column holds the ion's formula, as morvex-cli's does.
    std::vector<search::AdductComposition> ions;
    std::vector<elements::HillFormulaWriter> ionFormulas;
    for (const search::Adduct& adduct : choice.adducts) {
        ions.emplace_back(names, adduct);
        ionFormulas.emplace_back(ions.back().ionNames());
    }
    std::vector<int> ionCounts;
    // The export writes the neutral mass and the failed rules as morvex-cli does;
    // the table shows the one not at all and the other only in words.
    ResultsFeatures features{choice.adducts, choice.rules, spectrum != nullptr, columns, scoreColumns, {}};
    const int limit = SearchHitLimit();
    try {
        for (auto batch = batches.rbegin(); batch != batches.rend() && !limitReached; ++batch) {
            for (std::size_t i = batch->size(); i-- > 0;) {
                if (hits >= limit) {
                    limitReached = true;
                    break;
                }
                const search::HitView hit{batch->measuredMass, batch->errorPpm[i], batch->dbe[i], batch->formulaMass[i],
                                          batch->countsOf(i)};
                // Kept before the row is written, so that every row shown has its entry.
                if (!batch->adduct.empty() || !batch->failedRules.empty())
                    features.neutralOf[{batch->adduct.empty() ? 0 : batch->adduct[i],
                                        std::vector<int>(hit.counts.begin(), hit.counts.end())}] = {
                        batch->neutralMass.empty() ? 0.0 : batch->neutralMass[i],
                        batch->failedRules.empty() ? 0 : batch->failedRules[i]};
                WriteResultsHit(results, hit, ++hits);
                if (!batch->adduct.empty()) {
                    const auto a = static_cast<std::size_t>(batch->adduct[i]);
                    ions[a].ionCounts(hit.counts, ionCounts);
                    WriteFormulaCell(results, ionFormulas[a](ionCounts));
                }
                WriteNeutralCells(results, columns, batch->adduct.empty() ? "" : choice.adducts[batch->adduct[i]].text,
                                  neutralFormula(hit.counts),
                                  batch->failedRules.empty() ? "" : search::describeFailedRules(batch->failedRules[i]));
                if (spectrum) WriteHitScore(results, scoreColumns, {batch->isotopeScore[i], batch->matchedPeaks[i]});
            }
        }
    } catch (const std::bad_alloc&) {
        // Out of memory part way: the rows shown so far still export whole.
        SetResultsFeatures(results, std::move(features));
        throw;
    }
    SetResultsFeatures(results, std::move(features));
    return scoreColumns;
}

// Whether the spectrum shows the monoisotopic peak of the measured mass.
bool spectrumHasPeakAt(const results::MeasuredSpectrum& spectrum, double mass) {
    return !results::measuredEnvelope(spectrum, mass, 1, results::MzTolerance{}).peaks.empty();
}

// Why the choice of adducts and rules cannot be searched, before anything is
// hidden; empty when it can.
std::string neutralStagesError(const std::vector<search::ElementRow>& rows, const search::SearchSettings& settings,
                               const AdductChoice& choice) {
    if (choice.adducts.empty() && settings.charge != 0)
        return "The plausibility rules judge a neutral molecule, and an ion of charge " + std::to_string(settings.charge) +
               " is none. Choose the adduct it was measured as under Adducts and Rules, or search the neutral mass.";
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

void RebuildElementList() { fillElementList(ReadElementTable(registry::mainPanel())); }

search::SearchSettings ReadSearchSettings() {
    const int panel = registry::mainPanel();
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

int Go(int panel, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    const search::SearchSettings settings = ReadSearchSettings();
    int top = 0, left = 0;
    GetPanelAttribute(panel, ATTR_TOP, &top);
    GetPanelAttribute(panel, ATTR_LEFT, &left);

    // The element table is read once: the list L and the search both come from these rows.
    const std::vector<search::ElementRow> rows = ReadElementTable(registry::mainPanel());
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
    if (choice.active()) {
        const std::string error = neutralStagesError(rows, settings, choice);
        if (!error.empty()) {
            MessagePopup("Error", error);
            return 0;
        }
    }
    HidePanel(panel);

    const int results = LoadPanel(0, kResourceFile, RESULTS);
    if (results < 0) {
        MessagePopup("Error", "The results panel could not be loaded.");
        DisplayPanel(panel);
        return 0;
    }
    // The results panel of the previous search is never shown again once Back or
    // Mini has hidden it; release it rather than keep one per search.
    const int previous = registry::resultsPanel();
    int previousVisible = 1;
    if (previous > 0 && GetPanelAttribute(previous, ATTR_VISIBLE, &previousVisible) == 0 && previousVisible == 0)
        DiscardPanel(previous);
    registry::setResultsPanel(results);
    SetCtrlVal(results, results_ids::TOTAL, 0);
    SetCtrlVal(results, results_ids::NEWMASS, settings.mass);
    std::vector<std::string> elementNames(plan.elements.size());
    for (const SearchElement& element : plan.elements) elementNames[static_cast<std::size_t>(element.row - 1)] = element.name;
    SetUpResultsColumns(results, elementNames);
    // With a measured spectrum loaded, every hit's isotope pattern is scored
    // against it, in columns after all others, and the table opens best first.
    const std::shared_ptr<const results::MeasuredSpectrum> spectrum = loadedSpectrum().spectrum;

    // A wide search can run for minutes: past half a second a busy window offers
    // Cancel, and a cancelled search still shows what it found.
    int hits = 0;
    // A table past the hit limit would take more memory than the machine has;
    // the search stops there and says how to get every hit.
    const int limit = SearchHitLimit();
    bool limitReached = false;
    bool outOfMemory = false;
    search::SearchStop stop;
    stop.requested = [&hits, &settings, &limitReached] {
        return limitReached || BusyCancelled(searchProgressText(settings, hits)) != 0;
    };
    BeginBusy("Searching", kBusyDelayMs);
    ScoreColumns scoreColumns;
    // A hit past the limit is dropped; the rest of the walk winds down at its next poll.
    const auto underLimit = [&hits, &limitReached, limit] {
        if (hits >= limit) limitReached = true;
        return !limitReached;
    };
    try {
        if (choice.active()) {
            scoreColumns = searchThroughNeutralStages(results, rows, settings, choice, spectrum, stop, hits, limitReached);
        } else if (!spectrum) {
            search::RunSearch(plan, settings, [&](const search::HitView& hit) {
                if (underLimit()) WriteResultsHit(results, hit, ++hits);
            }, stop);
        } else {
            scoreColumns = SetUpScoreColumns(results);
            ResultsFeatures features;
            features.scored = true;
            features.score = scoreColumns;
            SetResultsFeatures(results, std::move(features));
            const results::IsotopeScorer scorer(*spectrum, settings.mass, settings.charge, results::MzTolerance{});
            std::vector<results::CompositionRow> ion;
            for (const search::ElementRow& row : rows) ion.push_back({row.name, row.valence, row.exactMass, 0});
            search::RunSearch(plan, settings, [&](const search::HitView& hit) {
                if (!underLimit()) return;
                WriteResultsHit(results, hit, ++hits);
                for (std::size_t i = 0; i < ion.size(); ++i) ion[i].count = hit.counts[i];
                WriteHitScore(results, scoreColumns, scorer.score(ion));
            }, stop);
        }
    } catch (const std::bad_alloc&) {
        // The rows written until then are whole; the element table was not touched.
        outOfMemory = true;
    }
    EndBusy();
    if (spectrum) SortResultsByScore(results, scoreColumns);
    if (outOfMemory) {
        SetPanelAttribute(results, ATTR_TITLE, "Results (out of memory: the first " + hitsText(hits) + " shown)");
    } else if (limitReached) {
        SetPanelAttribute(results, ATTR_TITLE, "Results (hit limit reached: the first " + hitsText(hits) + " shown)");
    } else if (stop.stopped) {
        SetPanelAttribute(results, ATTR_TITLE, cancelledTitle(hits));
    }

    SetPanelPos(results, top, left);
    DisplayPanel(results);
    if (spectrum && !spectrumHasPeakAt(*spectrum, settings.mass))
        MessagePopup("Isotope Score", "The measured spectrum " + loadedSpectrum().fileName +
                                          " has no peak at the measured mass, so every hit scores 0. Is it the "
                                          "spectrum this mass was measured in?");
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

void addSearchCallbacks(CallbackTable& table) {
    table.controls["Go"] = Go;
    table.menus["HitLimit_callback"] = HitLimit_callback;
}
