// The command line of `morvex-cli annotate FILE...`: find's search options, the
// files of spectra, and the output format. The masses, the measured spectra and
// the MS/MS spectra come from the files, so find's --mass, --peaks, --charge,
// --spectrum, --msms and their choices are not among them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/find_options.h"

namespace cli {

struct AnnotateOptions {
    FindOptions find;                 // the search settings, as find reads them
    std::vector<std::string> files;   // in the order given
    bool help = false;
    bool progress = false;            // --progress: the progress line even off a terminal
};

std::unique_ptr<CommandLine> AnnotateCommandLine(AnnotateOptions& options);

// args are the words after "annotate". A bad option or value throws
// fileio::Problem in words for the user.
AnnotateOptions ParseAnnotateOptions(const std::vector<std::string>& args);

const char* AnnotateCommandHelp();

}  // namespace cli
