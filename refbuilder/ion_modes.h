// The ion modes by the names scripts use for them ("esi+"), with what each means.
// One table for every front end that takes a mode by name.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "refbuilder/formula_text.h"

namespace refbuilder {

struct IonModeName {
    std::string_view name;
    IonMode mode;
    std::string_view meaning;
};

// The builder's five buttons, in the order a help text lists them.
std::span<const IonModeName> IonModeNames();

// The mode of a name (exact match), or nothing.
std::optional<IonMode> IonModeNamed(std::string_view name);

// "neutral|esi+|esi-|rad+|rad-".
std::string IonModeNameList();

}  // namespace refbuilder
