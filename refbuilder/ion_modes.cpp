#include "refbuilder/ion_modes.h"

#include <array>

namespace refbuilder {

namespace {

constexpr std::array<IonModeName, 5> kModes{{
    {"neutral", IonMode::Neutral, "neutral mass M"},
    {"esi+", IonMode::EsiPositive, "ESI positive, protonated ion (M + z(H - e)) / z"},
    {"esi-", IonMode::EsiNegative, "ESI negative, deprotonated ion (M - z(H - e)) / z"},
    {"rad+", IonMode::RadicalPositive, "radical positive, electrons removed (M - z e) / z"},
    {"rad-", IonMode::RadicalNegative, "radical negative, electrons added (M + z e) / z"},
}};

}  // namespace

std::span<const IonModeName> IonModeNames() { return kModes; }

std::optional<IonMode> IonModeNamed(std::string_view name) {
    for (const IonModeName& mode : kModes)
        if (mode.name == name) return mode.mode;
    return std::nullopt;
}

std::string IonModeNameList() {
    std::string names;
    for (const IonModeName& mode : kModes) {
        if (!names.empty()) names += '|';
        names += mode.name;
    }
    return names;
}

}  // namespace refbuilder
