// File > Export Results... (Ctrl+E) on the results panel: every hit of the table,
// not only those in view, saved whole or not at all as the CSV that morvex-cli find
// prints for the same element set and settings, so that a file from the window and
// one from a batch run can be read by the same scripts.
#pragma once

#include <string>

struct CallbackTable;
struct FileSelectRequest;

// The table's hits in its present order (a sorted table exports sorted rows), as
// morvex-cli find's CSV: header, then one line per hit. With '\t' the same table
// tab-separated, as the export writes a file named *.tsv.
std::string ResultsTableText(int results, char separator);
std::string ResultsTableCsv(int results);
// Whether the export writes `path` tab-separated: its name ends in .tsv.
bool TabSeparated(const std::string& path);
// The save dialog of an export titled `title`: CSV, or TSV when picked.
FileSelectRequest ExportFileRequest(const std::string& title);

void ExportResults(int menuBar, int menuItem, void* callbackData, int panel);

void AddExportCallbacks(CallbackTable& table);
