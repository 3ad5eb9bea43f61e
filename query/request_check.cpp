/*
 * Refuses a find request whose settings contradict each other or lack something they depend on,
 * and words the refusal in the caller's own setting names. CheckFindRequest runs its checks in a
 * fixed order and returns at the first that fails, so a request with several faults reports one at
 * a time. The texts come from a SettingNames table indexed by Setting, which lets another front
 * end pass its own table to the same checks. Repeated adducts are found by comparing a text key of
 * each ion.
 */
#include "query/request_check.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace query {

namespace {

constexpr std::size_t at(Setting setting) { return static_cast<std::size_t>(setting); }

// What makes an adduct the ion it is, however it was written ("[M+H+Na]2+" and
// "[M+Na+H]2+" are one ion): its multiplier, charge, kind and net atoms.
std::string ionIdentity(const search::Adduct& adduct) {
    std::vector<search::AtomCount> net = adduct.net;
    // Sorts a copy, so the request's adduct keeps its order. With multiplier 1, charge 2 and net
    // atoms Na 1 and H 1, the key becomes "1 2 H1 Na1" whichever atom was written first. Sorting
    // by symbol alone settles the order only if net holds each symbol once.
    std::sort(net.begin(), net.end(), [](const auto& a, const auto& b) { return a.symbol < b.symbol; });
    std::string identity = std::to_string(adduct.multiplier) + ' ' + std::to_string(adduct.charge) +
                           (adduct.preCharged ? " pre" : "") + (adduct.radical ? " radical" : "");
    for (const search::AtomCount& atoms : net) identity += ' ' + atoms.symbol + std::to_string(atoms.count);
    return identity;
}

// The first adduct that is the same ion as one before it, in words: it would
// search the same molecules again and print each of their hits twice.
std::string repeatedAdduct(const std::vector<search::Adduct>& adducts) {
    std::map<std::string, std::size_t> seen;
    for (std::size_t a = 0; a < adducts.size(); ++a) {
        // emplace leaves an existing entry alone, so before->second stays the index of the ion's
        // first appearance. If the adducts at 0 and 2 are one ion, the message at a = 2 names the
        // text of adduct 0.
        const auto [before, fresh] = seen.emplace(ionIdentity(adducts[a]), a);
        if (fresh) continue;
        const std::string& first = adducts[before->second].text;
        return "The adduct " + adducts[a].text + (adducts[a].text == first ? " is given twice" : " is the ion " + first + " again") +
               ": give each adduct once.";
    }
    // An empty text means that no ion repeats; the caller tests for exactly that.
    return {};
}

}  // namespace

// Fills the table by enumerator, so the entries may come in any order and a later entry for the
// same setting replaces an earlier one. A setting left out keeps its value-initialized slot, and
// messages about it would lack its name.
SettingNames MakeSettingNames(std::initializer_list<SettingEntry> entries) {
    SettingNames names{};
    for (const SettingEntry& entry : entries) names[at(entry.setting)] = {entry.name, entry.give};
    return names;
}

// The first text names a setting; the second is what a message tells the user to give. They differ
// for adducts, where the advice shows a complete example value.
const SettingNames kKeywordNames = MakeSettingNames({
    {Setting::Charge, "charge", "charge"},
    {Setting::Adduct, "adducts", "adducts=\"[M+H]+\""},
    {Setting::Rules, "rules", "rules"},
    {Setting::OnlyPlausible, "only_plausible", "only_plausible"},
    {Setting::Spectrum, "spectrum", "spectrum"},
    {Setting::MzTolerance, "mz_tolerance", "mz_tolerance"},
    {Setting::SortScore, "sort=\"score\"", "sort=\"score\""},
    {Setting::Database, "database", "database"},
    {Setting::KnownOnly, "known_only", "known_only"},
    {Setting::PreferKnown, "prefer_known", "prefer_known"},
    {Setting::Instrument, "instrument", "instrument"},
    {Setting::Resolution, "resolution", "resolution"},
    {Setting::MassAccuracy, "mass_accuracy", "mass_accuracy"},
    {Setting::Msms, "msms", "msms"},
    {Setting::FormulaPrior, "formula_prior", "formula_prior"},
});

// Returns nullopt when every check passes. Later checks may rely on what earlier ones have ruled
// out, so their order matters.
std::optional<fileio::Problem> CheckFindRequest(const FindRequest& r, const SettingNames& names, SpectraFrom spectra) {
    const auto name = [&names](Setting setting) { return std::string(names[at(setting)].name); };
    const auto give = [&names](Setting setting) { return std::string(names[at(setting)].give); };
    const auto refuse = [&](Setting setting, std::string what) {
        return std::optional<fileio::Problem>(fileio::Problem{std::move(what), name(setting)});
    };
    const bool spectraKnown = spectra == SpectraFrom::Request;
    const bool byScore = r.sort == SortKey::Score;

    // Applies only when the spectra come with the request itself; otherwise an absent r.spectrum
    // is not held against the tolerance.
    if (spectraKnown && r.mzTolerance && !r.spectrum)
        return refuse(Setting::MzTolerance,
                      name(Setting::MzTolerance) + " is the measured spectrum's: give " + give(Setting::Spectrum));
    // Known compounds count as given whether they are already at hand or only named as databases.
    const bool database = r.known != nullptr || !r.databases.empty();
    for (const Setting asked : {Setting::KnownOnly, Setting::PreferKnown})
        if ((asked == Setting::KnownOnly ? r.knownOnly : r.preferKnown) && !database)
            return refuse(asked, name(asked) + " needs the known compounds' formulas: give " + give(Setting::Database));
    if (r.preferKnown && !byScore)
        return refuse(Setting::PreferKnown, name(Setting::PreferKnown) + " weighs the evidence " +
                                                name(Setting::SortScore) + " ranks by: give " + give(Setting::SortScore));
    // Tests whether the setting was named, not its value, so naming it without the score sort is
    // refused whatever it was set to.
    if (r.named.has(Setting::FormulaPrior) && !byScore)
        return refuse(Setting::FormulaPrior, name(Setting::FormulaPrior) + " weighs the evidence " +
                                                 name(Setting::SortScore) + " ranks by: give " + give(Setting::SortScore));
    if (!r.spectrum && !byScore)
        for (const Setting asked : {Setting::Instrument, Setting::Resolution, Setting::MassAccuracy})
            if (r.named.has(asked))
                return refuse(asked, name(asked) + " says how the evidence is weighed: give " + give(Setting::Spectrum) +
                                         " or " + give(Setting::SortScore));
    // A charge named explicitly is refused beside adducts even when it is 0.
    if (!r.adducts.empty() && (r.charge != 0 || r.named.has(Setting::Charge)))
        return refuse(Setting::Charge, name(Setting::Adduct) + " and " + name(Setting::Charge) +
                                           " together: the adduct carries the charge; leave out " + name(Setting::Charge));
    if ((r.rules != search::RulesMode::Off || r.onlyPlausible) && r.adducts.empty() && r.charge != 0) {
        // When both settings are on, the rules are blamed; only_plausible is named only if the
        // rules are off.
        const Setting asked = r.rules == search::RulesMode::Off ? Setting::OnlyPlausible : Setting::Rules;
        return refuse(asked, name(asked) + " with " + name(Setting::Charge) + " " + std::to_string(r.charge) +
                                 ": the rules judge a neutral molecule; name the adduct the ion was measured as, for "
                                 "example " + give(Setting::Adduct) + ", instead of the charge");
    }
    if (std::string repeated = repeatedAdduct(r.adducts); !repeated.empty())
        return refuse(Setting::Adduct, std::move(repeated));
    // A charge of 0 counts as none here, even if it was named.
    if (!r.msms.empty() && r.adducts.empty() && r.charge == 0)
        return refuse(Setting::Msms, name(Setting::Msms) + " needs the precursor's charge: give " + name(Setting::Charge) +
                                         " or " + name(Setting::Adduct));
    // For 3 masses, 1 or 3 spectra pass and 2 are refused. A single spectrum passes for any number
    // of masses.
    if (r.msms.size() > 1 && r.msms.size() != r.masses.size())
        return refuse(Setting::Msms, "there are " + std::to_string(r.msms.size()) + " MS/MS spectra for " +
                                         std::to_string(r.masses.size()) +
                                         " measured masses: give one for all or one for each");
    return std::nullopt;
}

}  // namespace query
