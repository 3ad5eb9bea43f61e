// The bounds a row's numbers are held to where an element set is read (element
// files, the Python module's rows). A valence is the number of bonds an atom
// makes: no element has more than 8, and the catalogue's -1 marks one whose
// valence the user gives. Beyond a thousand either way a valence is a typing
// slip or a damaged file, and its products with the counts could leave the
// range a DBE is reckoned in. Counts are held only to Min 0 or more: a large Max
// is a common way of writing "no bound", and the search bounds every count by
// the measured mass anyway.
#pragma once

#include <cstdlib>
#include <string>

namespace elements {

inline constexpr int kMaxValence = 1000;

// Why the valence cannot be used, in words ("its valence 5000 is beyond ..."),
// or empty when it can.
inline std::string ValenceFault(int valence) {
    if (valence >= -kMaxValence && valence <= kMaxValence) return {};
    return "its valence " + std::to_string(valence) + " is beyond " + std::to_string(kMaxValence) +
           " either way, and no element makes more than 8 bonds";
}

}  // namespace elements
