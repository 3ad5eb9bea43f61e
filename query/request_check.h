// The one check of a find's settings taken together: combinations that cannot
// be searched, or that ask for something nothing would use, are refused with one
// sentence each. The sentence names the settings in the words of the front end
// that asks (morvex-cli's options, the Python module's keywords, the window's
// fields), so each front end passes its words for them.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "fileio/problem.h"
#include "query/find_request.h"

namespace query {

// How a front end calls a setting, and how one gives it ("--spectrum FILE",
// "spectrum"; "--adduct '[M+H]+'", "adducts=\"[M+H]+\"").
struct SettingWords {
    std::string_view name;
    std::string_view give;
};
using SettingNames = std::array<SettingWords, static_cast<std::size_t>(Setting::Count)>;

// A front end's words as a table: each setting with its name and how it is given.
struct SettingEntry {
    Setting setting;
    std::string_view name;
    std::string_view give;
};
SettingNames MakeSettingNames(std::initializer_list<SettingEntry> entries);

// The Python module's words, which are the request's own names too: the words
// RunFind refuses with when no front end checked first.
extern const SettingNames kKeywordNames;

// Where the measured spectra of a find come from: the request (find), or the
// files each query is read from later (annotate), when an m/z tolerance is not
// refused for the spectrum's absence.
enum class SpectraFrom { Request, EachQuery };

// The first combination of `request` that cannot be searched, in `names`'
// words: its what the sentence, its where the name of the setting at fault.
std::optional<fileio::Problem> CheckFindRequest(const FindRequest& request, const SettingNames& names,
                                                SpectraFrom spectra = SpectraFrom::Request);

}  // namespace query
