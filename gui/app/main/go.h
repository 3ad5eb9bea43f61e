// The search command behind the Go buttons: reads the settings and the element
// table from the main panel, runs the search into a fresh results panel and puts
// that panel where the calling panel stood.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "chemistry/measured_peaks.h"
#include "gui/app/main/adduct_choice.h"
#include "query/find_request.h"
#include "search/search_setup.h"

// A search stops once its results table holds this many rows. About 20 million
// rows fill a few GB (the results-table benchmark measures the bytes a row
// takes), which a machine of 8 GB holds comfortably; View > Hit Limit changes it.
inline constexpr int kDefaultHitLimit = 20000000;
int SearchHitLimit();
void SetSearchHitLimit(int limit);  // below 1: the default
// Menu callback of View > Hit Limit: asks for a new limit.
void HitLimit_callback(int menuBar, int menuItem, void* callbackData, int panel);

// Control callback of GO on the main and the compact panel.
int Go(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// Refills the element list L from the main panel's element table; Pos ends on its
// last node.
void RebuildElementList();

// The rows of an element table (main or compact panel), columns 1 to 5.
std::vector<search::ElementRow> ReadElementTable(int panel);

// The search settings as the main panel holds them.
search::SearchSettings ReadSearchSettings();

// The find behind one Go for the mass of `settings`: the element rows, the
// tolerance, the charge or the chosen adducts and rules, and with those the
// spectrum that scores the hits; no MS/MS spectrum, which belongs to one
// precursor. Other commands that search as Go does (the peak-list annotation)
// start from it.
query::FindRequest GoFindRequest(const std::vector<search::ElementRow>& rows, const search::SearchSettings& settings,
                                 const AdductChoice& choice,
                                 const std::shared_ptr<const results::MeasuredSpectrum>& spectrum);

struct CallbackTable;
void AddSearchCallbacks(CallbackTable& table);
