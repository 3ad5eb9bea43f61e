// File > Databases...: the compound databases every search looks its hits up
// in (compound lists of the user's, TSV or CSV, and HMDB where openms-common is
// installed), whether only known formulas are kept, and whether a known formula
// wins a near tie of the sort by score; remembered from one run to the next.
// The lists are read once and kept until the choice or a file changes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "compounds/known_compounds.h"

struct DatabaseChoice {
    std::vector<std::string> lists;  // the compound lists' paths, in the order given
    bool hmdb = false;
    bool knownOnly = false;
    bool preferKnown = false;
    // Whether a search looks its hits up at all; without, Go searches as before.
    bool active() const { return hmdb || !lists.empty(); }
};
const DatabaseChoice& CurrentDatabaseChoice();

// Reads the choice remembered by the last run (at start-up); nothing chosen when
// none was.
void RestoreDatabaseChoice();

// The table of the chosen databases, read when first asked for or when the choice
// or a file changed since; null with `problem` (the sentence to show) when one
// of them cannot be read, and null without one when nothing is chosen.
struct ChosenCompounds {
    std::shared_ptr<const compounds::KnownCompounds> known;
    std::string problem;
};
ChosenCompounds ChosenKnownCompounds();

// Menu callback of File > Databases...; control and panel callbacks of its panel.
void Databases_callback(int menuBar, int menuItem, void* callbackData, int panel);
int DatabasesControl_Callback(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int DatabasesPanel_Callback(int panel, int event, void* callbackData, int eventData1, int eventData2);

struct CallbackTable;
void AddDatabaseCallbacks(CallbackTable& table);
