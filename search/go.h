// The search command behind the Go buttons: reads the settings and the element
// table from the main panel, runs the search into a fresh results panel and puts
// that panel where the calling panel stood.
#pragma once

#include <string>
#include <vector>

#include "search/search_setup.h"

// Control callback of GO on the main and the compact panel.
int Go(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// Refills the element list L from the main panel's element table; Pos ends on its
// last node.
void RebuildElementList();

// The rows of an element table (main or compact panel), columns 1 to 5.
std::vector<search::ElementRow> ReadElementTable(int panel);

// The search settings as the main panel holds them.
search::SearchSettings ReadSearchSettings();

struct CallbackTable;
void addSearchCallbacks(CallbackTable& table);
