// The electron's mass, in u: an ion's m/z is its formula's mass less (cation) or
// plus (anion) one electron per charge. The search, the adducts and the reference
// builder all take it from here, so their masses cannot drift apart.
#pragma once

namespace search {

inline constexpr double kElectronMass = 0.00054858;

}  // namespace search
