// File > Open Spectra...: the spectra of an mzML, mzXML, MGF, MSP or MassBank
// file (or a plain-text spectrum) listed in the SPECTRA panel, one row each
// (scan, retention time, MS level, precursor m/z, peak count, title). Use
// Spectrum takes the selected one as the measured spectrum, or an MS/MS
// spectrum with its precursor as the MS/MS spectrum and the precursor m/z as
// the measured mass. Only the list is held
// (spectra::ListSpectra): the chosen spectrum is read again from the file.
#pragma once

#include <string>

struct CallbackTable;

// Lists the spectra of the file at path in a new SPECTRA panel (replacing the one
// before); a file that cannot be read is told in words and nothing changes.
void OpenSpectraFile(const std::string& path);

// Use Spectrum for row `row` (from 1) of the list shown last.
void UseListedSpectrum(int row);

void OpenSpectra_callback(int menuBar, int menuItem, void* callbackData, int panel);

void AddOpenSpectraCallbacks(CallbackTable& table);
