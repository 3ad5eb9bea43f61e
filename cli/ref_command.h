// `morvex-cli ref`: the reference file builder without a window. Reads formula
// lines (such as "C6,H12,O6") from a file or standard input and prints the
// reference file's lines: the m/z values, ascending, six decimals each.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// args are the words after "ref". Prints the reference file on out and returns 0;
// on bad usage, an unreadable file or invalid formula lines prints one report on
// err, nothing on out, and returns 2.
int RunRefCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err);
