#include "refbuilder/reference_file.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "fileio/atomic_write.h"

namespace refbuilder {

void SortReferenceValues(std::vector<double>& values) { std::stable_sort(values.begin(), values.end()); }

std::string FormatReferenceValue(double value) {
    // to_chars with six fixed decimals gives the digits printf's "%f" gives, but
    // never a locale's decimal comma.
    char buffer[400];  // enough for any finite double in fixed notation
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

std::string FormatReferenceFile(std::span<const double> values) {
    std::string text;
    for (double value : values) {
        text += FormatReferenceValue(value);
        text += '\n';
    }
    return text;
}

std::string ReferenceFileError::message() const {
    return "The reference file \"" + path + "\" could not be written: " + reason + ".";
}

}  // namespace refbuilder

std::optional<refbuilder::ReferenceFileError> WriteReferenceFile(const std::filesystem::path& path,
                                                                 std::span<const double> values) {
    const int error = fileio::ReplaceFileWhole(path, refbuilder::FormatReferenceFile(values));
    if (error == 0) return std::nullopt;
    return refbuilder::ReferenceFileError{path.string(), fileio::DescribeSaveError(error)};
}
