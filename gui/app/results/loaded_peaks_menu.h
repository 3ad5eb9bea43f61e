// One of the run's two loaded spectra, the measured (survey) one every search
// scores its isotope patterns against and the MS/MS one it explains fragments
// by: File > Load and Unload, the main panel's line naming it, and, for a file
// of several spectra of its level, the list the user picks one from.
#pragma once

#include <string>

#include "chemistry/loaded_peaks.h"
#include "gui/app/shell/recent_files.h"

struct SpectrumSlot {
    const char* dialogTitle;  // of the file dialog and of the list to choose from
    const char* fileFilter;
    const char* noun;         // "measured spectrum", "MS/MS spectrum"
    const char* levelName;    // "MS1", "MS/MS": of a file's spectra in the list's words
    const char* choosePrompt; // after "NAME holds N ... spectra. "
    int msLevel;              // the spectra of the file it takes: 1 survey scans, 2 MS/MS
    int control;              // its line on the main panel
    // What the panel's line says of a loaded spectrum, after the file and its peaks.
    const char* lineEnd;
    const LoadedSpectrum& (*current)();
    void (*set)(LoadedSpectrum);
    void (*clear)();
    RecentKind recent;  // how File > Recent lists a file it loaded
};

// Loads the slot's spectrum from `path` as the menu does once the file is
// chosen: a file of several asks which; what cannot be loaded is said and the
// spectrum loaded before stays.
void LoadSpectrumInto(const SpectrumSlot& slot, const std::string& path);
// Asks for a file and loads it; nothing changes when the dialog is cancelled.
void ChooseSpectrumFor(const SpectrumSlot& slot);
// Takes `loaded` (chosen elsewhere, File > Open Spectra) and names it.
void UseSpectrumIn(const SpectrumSlot& slot, LoadedSpectrum loaded);
void UnloadSpectrumFrom(const SpectrumSlot& slot);
