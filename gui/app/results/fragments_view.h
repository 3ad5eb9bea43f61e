// The fragments view of a results panel: for the selected hit, the
// fragmentation tree that explains the MS/MS spectrum the search was run with
// (the tree morvex-cli explain prints): the spectrum with the explained peaks
// marked and labelled with their fragments' formulas, and a row per explained
// peak with its m/z, intensity, fragment, error and loss; the plot copies as an
// image, the rows as explain's text.
#pragma once

struct CallbackTable;

// Control callback of FRAGMENTS on the results panel.
int Fragments_Callback(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
// Control callback of COPYIMAGE and COPYTEXT on the fragments view.
int CopyFragments_Callback(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

void AddFragmentsViewCallbacks(CallbackTable& table);
