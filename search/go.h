// The search command behind the Go buttons: reads the settings and the element
// table from the main panel, runs the search into a fresh results panel and puts
// that panel where the calling panel stood.
#pragma once

#include <string>
#include <vector>

#include "search/search_setup.h"

// The results table's column count, recorded with every hit row; the results
// panel's column hit test reads it.
extern int ResultsColumnCount;

// Writes one hit as the new top row of a results panel's table and counts it in
// TOTAL, as the search does for every hit it finds.
void WriteResultsHit(int results, const HitView& hit);

// Control callback of GO on the main and the compact panel.
int Go(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// Refills the element list L from the main panel's element table; Pos ends on its
// last node.
void RebuildElementList();

// The rows of an element table (main or compact panel), columns 1 to 5.
std::vector<ElementRow> ReadElementTable(int panel);

// Sets up a table column that shows one element's counts: labelled with the name,
// integer cells, 10 pixels a character of the name plus 5. The results table and
// the isotope manipulation table use the same rule.
void SetUpCountColumn(int panel, int table, int column, const std::string& name);

// The search settings as the main panel holds them.
SearchSettings ReadSearchSettings();

struct CallbackTable;
void addSearchCallbacks(CallbackTable& table);
