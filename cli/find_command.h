// `morvex-cli find`: the formula search without a window. Takes an element set
// (symbols or a file saved by File > Save), searches each measured mass and
// prints the hits as CSV (or TSV) in the results table's order.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/find_options.h"
#include "compounds/known_compounds.h"
#include "query/find_request.h"

// args are the words after "find". Prints the CSV on out and returns 0; on bad
// input prints one line on err, nothing on out, and returns 2.
int RunFindCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The same, stoppable: once `interrupted` says so (Ctrl+C), the search ends, the hits
// found so far are printed and the status is 130.
int RunFindCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const std::function<bool()>& interrupted);
// The same as the program runs it: `in` is what --peaks - and --spectrum - read
// (none: an empty input), and when errIsTerminal a run over a second shows its
// progress on err unless --quiet.
int RunFindCommand(const std::vector<std::string>& args, std::istream* in, std::ostream& out, std::ostream& err,
                   const std::function<bool()>& interrupted, bool errIsTerminal);

namespace cli {

// The most hits of one mass that --sort without --top holds to sort them: each
// takes about kSortedHitBytes with four elements (bench/memory_bound_bench.py,
// case S8000), more with more. Past it the run stops and names --top.
inline constexpr std::size_t kMaxSortedHits = 10'000'000;
inline constexpr std::size_t kSortedHitBytes = 70;

// The request of a search from its options and element set. The masses are
// moved, not copied: a peak list may hold millions.
query::FindRequest RequestOf(FindOptions&& options, std::vector<search::ElementRow> rows);

// The compound databases of --database, read whole before the search; their
// notes (version, what each gave) are said when the search is done.
std::shared_ptr<const compounds::KnownCompounds> ReadDatabases(const std::vector<std::string>& databases,
                                                               std::vector<std::string>& notes);

}  // namespace cli
