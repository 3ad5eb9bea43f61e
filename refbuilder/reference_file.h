// The reference file: one m/z value per line, ascending, each with six decimals
// ("%f" style) and "\n" line ends; nothing else in the file.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace refbuilder {

// Ascending order; equal values stay as separate entries.
void SortReferenceValues(std::vector<double>& values);

// One value as a reference file line holds it, without the line end: "181.070667".
// Independent of the C locale, so a desktop set to a decimal comma still writes
// points.
std::string FormatReferenceValue(double value);

// The whole file text for values, in the order given.
std::string FormatReferenceFile(std::span<const double> values);

// Why a reference file could not be written.
struct ReferenceFileError {
    std::string path;
    std::string reason;  // the system's words, e.g. "No such file or directory"
    std::string message() const;  // a sentence naming the file and the reason
};

}  // namespace refbuilder

// Writes values, in the order given, as the reference file at path, replacing any
// file there as a whole. The text goes to a temporary file in the same directory,
// which is synced and then renamed over path, so a failed write leaves the old file
// as it was and never a partial one.
std::optional<refbuilder::ReferenceFileError> WriteReferenceFile(const std::filesystem::path& path,
                                                                 std::span<const double> values);
