#include "chemistry/instrument_model.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace chemistry {

// The presets file, embedded at build time (chemistry/CMakeLists.txt).
extern const char* const kInstrumentPresetsCsv;

namespace {

double field(std::string_view text, const std::string& line) {
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0.0)
        throw std::logic_error("instrument presets: a field that is no number in \"" + line + "\"");
    return value;
}

// "#" lines are comments; the first other line names the columns, in the order
// below, and each further line is one preset. The file is ours, built in: a fault
// in it is a fault of the build, caught by the tests at the first use.
std::vector<InstrumentModel> parse(std::string_view csv) {
    std::vector<InstrumentModel> presets;
    bool header = true;
    while (!csv.empty()) {
        const std::size_t newline = csv.find('\n');
        std::string_view line = csv.substr(0, newline);
        csv.remove_prefix(newline == std::string_view::npos ? csv.size() : newline + 1);
        if (line.empty() || line.front() == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string_view> fields;
        for (std::size_t comma; (comma = line.find(',')) != std::string_view::npos; line.remove_prefix(comma + 1))
            fields.push_back(line.substr(0, comma));
        fields.push_back(line);
        if (fields.size() != 12) throw std::logic_error("instrument presets: a line without 12 fields");
        const std::string text(fields[0]);
        InstrumentModel m;
        m.name = text;
        m.resolution = field(fields[1], text);
        m.resolutionPower = field(fields[2], text);
        m.massAccuracyPpm = field(fields[3], text);
        m.isotopeMzPpm = field(fields[4], text);
        m.isotopeMzFloor = field(fields[5], text);
        m.intensityBias = field(fields[6], text);
        m.intensityRelative = field(fields[7], text);
        m.intensityFloor = field(fields[8], text);
        m.strayFraction = field(fields[9], text);
        m.dropout = field(fields[10], text);
        presets.push_back(std::move(m));
    }
    if (presets.empty() || presets.front().name != "default")
        throw std::logic_error("instrument presets: the first preset is not \"default\"");
    return presets;
}

}  // namespace

double InstrumentModel::resolvingPowerAt(double mz) const {
    if (resolutionPower == 0.0) return resolution;  // the same, without a pow per peak
    return resolution * std::pow(200.0 / std::max(mz, 1.0), resolutionPower);
}

double InstrumentModel::peakWidthAt(double mz) const { return std::fabs(mz) / resolvingPowerAt(mz); }

const std::vector<InstrumentModel>& InstrumentPresets() {
    static const std::vector<InstrumentModel> presets = parse(kInstrumentPresetsCsv);
    return presets;
}

const InstrumentModel& DefaultInstrumentModel() { return InstrumentPresets().front(); }

const InstrumentModel* FindInstrumentPreset(std::string_view name) {
    for (const InstrumentModel& m : InstrumentPresets())
        if (m.name == name) return &m;
    return nullptr;
}

std::string InstrumentPresetNames() {
    std::string names;
    for (const InstrumentModel& m : InstrumentPresets()) {
        if (m.name == "default") continue;
        if (!names.empty()) names += ", ";
        names += m.name;
    }
    return names;
}

}  // namespace chemistry
