// fileio::Problem is the core's refusal (refusal/refusal.h) under the name its
// first users gave it.
#pragma once

#include "refusal/refusal.h"

namespace fileio {

using Problem = refusal::Refusal;

}  // namespace fileio
