// The files of the last runs, for File > Recent on the main panel: element sets,
// measured spectra, annotated peak lists and opened files of spectra, newest
// first, kept with the remembered settings. Each command that opens a file well
// remembers it here; the menu's items are labelled from this list.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class RecentKind { ElementSet, Spectrum, PeakList, SpectraFile, Msms };

struct RecentFile {
    RecentKind kind;
    std::string path;  // absolute
};

// As many as File > Recent has items.
inline constexpr std::size_t kRecentFiles = 6;

// The list, newest first; entries of an unknown kind are passed over.
std::vector<RecentFile> RecentFiles();
// Puts the file first (once, whatever it was opened as before), keeps the
// newest kRecentFiles, and labels the menu afresh. Never throws: short of
// memory, the list stays as it was.
void RememberRecentFile(RecentKind kind, const std::string& path);
// Takes the file off the list (one that is no longer there), and labels the menu.
void ForgetRecentFile(const std::string& path);
// Labels File > Recent's items on the main panel's menu bar from the list: one
// item a file ("1 chno.csv (element set)"), the rest hidden.
void ShowRecentFiles();
// The menu items of File > Recent, in order.
const std::vector<int>& RecentMenuItems();
