// `morvex-cli annotate FILE...`: every MS/MS spectrum with a precursor in the
// files, annotated as find annotates one precursor (query/annotate_run.h).
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

// args are the words after "annotate". Prints the rows on out; a spectrum that
// cannot be annotated is one line on err and the status is 3 at the end; bad
// input is one line on err, nothing on out, and status 2. `interrupted` (Ctrl+C)
// ends the run with the rows found so far and status 130. When errIsTerminal
// (or with --progress) a run over a second shows its progress on err, unless
// --quiet.
int RunAnnotateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       const std::function<bool()>& interrupted = {}, bool errIsTerminal = false);
