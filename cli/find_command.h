// `morvex-cli find`: the formula search without a window. Reads an element set
// saved by File > Save, searches each measured mass and prints the hits as CSV in
// the results table's order.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

// args are the words after "find". Prints the CSV on out and returns 0; on bad
// input prints one line on err, nothing on out, and returns 2.
int RunFindCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The same, stoppable: once `interrupted` says so (Ctrl+C), the search ends, the hits
// found so far are printed and the status is 130.
int RunFindCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const std::function<bool()>& interrupted);
