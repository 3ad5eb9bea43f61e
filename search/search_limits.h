// The limits and defaults of a search, stated once for every front end: the
// command line's options and their help, the Python module's keywords, and the
// checks in the core.
#pragma once

namespace search {

// The tolerance when none is given, in ppm.
inline constexpr double kDefaultPpm = 10.0;
// The widest tolerance: beyond it the window around a mass is wider than the
// mass itself, and a search over it walks every composition below twice the mass.
inline constexpr double kMaxPpm = 1e6;
// The largest DBE a hit may have when no maximum is given.
inline constexpr double kDefaultMaxDbe = 100.0;
// The largest |charge| of an ion: the charge field's range, and an adduct's.
inline constexpr int kMaxCharge = 20;

}  // namespace search
