// File > Recent on the main panel: opens a file of the last runs again as it was
// opened then (an element set loaded, a measured spectrum loaded, a peak list
// annotated, a file of spectra listed). A file that is gone is said so and
// taken off the list.
#pragma once

struct CallbackTable;

void Recent_callback(int menuBar, int menuItem, void* callbackData, int panel);

void AddRecentCallbacks(CallbackTable& table);
