// The one shape in which the core says that something the user gave cannot be used:
// a setting, a table row, a file, a line of it, an option of morvex-cli. A function
// that may refuse returns it as an optional (or a result holds one), and the window
// or morvex-cli shows `what` as it is.
#pragma once

#include <string>

namespace fileio {

struct Problem {
    // The whole sentence for the user; it names the place in its own words.
    std::string what;
    // The place alone, for a caller that points at it: a file's path ("set.csv"),
    // a line of it ("set.csv line 3"), an element's name, a setting ("ppm") or an
    // option ("--ppm"); empty when the fault is the whole input's.
    std::string where;
};

}  // namespace fileio
