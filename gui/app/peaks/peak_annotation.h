// File > Annotate Peak List...: every measured mass of a peak list (or a file of
// spectra, spectra/annotation_masses.h) searched as Go searches one, with the
// main panel's elements, tolerance, charge or adducts, rules and measured
// spectrum, each mass's best hits by score in one table of the PEAKS panel, the
// measured mass first. The find runs off the GUI thread behind the busy window,
// whose Cancel keeps what was found; File > Export Annotation saves the table as
// morvex-cli find --peaks LIST --sort score --top N writes it.
#pragma once

#include <cstddef>
#include <string>

struct CallbackTable;

// The best hits kept for each mass, as morvex-cli annotate keeps by default.
inline constexpr std::size_t kAnnotationTop = 5;

// Annotates the masses of the file at path into a new PEAKS panel (replacing the
// one before); a file that gives no mass, or settings that cannot be searched,
// are told in a message and leave the panels as they were.
void AnnotatePeakListFile(const std::string& path);

// The annotation's table as morvex-cli find's CSV (separator ',') or TSV ('\t'):
// header, then one line per hit in the table's order; empty when `panel` is not
// the annotation shown last.
std::string PeakAnnotationText(int panel, char separator);

// Menu callback of the main panel's File > Annotate Peak List...
void AnnotatePeakList_callback(int menuBar, int menuItem, void* callbackData, int panel);
// Menu callback of File > Export Annotation... on the PEAKS panel.
void ExportPeakAnnotation(int menuBar, int menuItem, void* callbackData, int panel);

void AddPeakAnnotationCallbacks(CallbackTable& table);
