// What one find asks for: the element set, the measured masses in input order and
// the settings of the search. morvex-cli find, the Python module and the GUI's
// export fill one and hand it to RunFind (query/find_run.h).
//
// A feature beyond the plain search adds its field at the end of FindRequest,
// defaulting to "off", so that a request that does not use it finds exactly what
// it found before:
//   - adducts: the adduct list (each its own window around the measured m/z),
//     the plausibility rules and only-plausible;
//   - isotope scoring: the measured spectrum, the sort key and the top N per mass;
//   - known compounds: the table of compound lists, known-only.
//   - MS/MS evidence: the fragment spectra each hit's fragmentation tree is built from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chemistry/instrument_model.h"
#include "chemistry/isotope_score.h"
#include "chemistry/measured_peaks.h"

#include "compounds/known_compounds.h"
#include "search/adduct.h"
#include "search/plausibility_rules.h"
#include "search/search_setup.h"

namespace query {

// The order of each measured mass's hits: None keeps the results table's (newest
// hit first); Error and Mass ascend as the table sorts those columns, AbsError
// ascends by |error|; equal keys keep the results table's order. Score puts the
// hit best supported by all the evidence first (query/evidence_terms.h), equal
// evidence by |error|, then by formula.
enum class SortKey { None, Error, AbsError, Score, Mass };

// "error", "abs-error", "score", "mass"; nullopt for anything else.
std::optional<SortKey> ParseSortKey(std::string_view text);

// The settings of a find that a refusal names (query/request_check.h); each
// front end has its own words for them.
enum class Setting : unsigned {
    Charge, Adduct, Rules, OnlyPlausible, Spectrum, MzTolerance, SortScore, Database, KnownOnly, PreferKnown,
    Instrument, Resolution, MassAccuracy, Msms, FormulaPrior,
    Count
};

// The settings a caller named, whatever it gave them: a charge of 0 or the
// default resolving power is named all the same. The check of a request goes by
// it where a value cannot tell (a setting that needs another is refused when
// named without it).
class NamedSettings {
public:
    void add(Setting setting) { bits_ |= bit(setting); }
    bool has(Setting setting) const { return (bits_ & bit(setting)) != 0; }

private:
    static std::uint32_t bit(Setting setting) { return std::uint32_t{1} << static_cast<unsigned>(setting); }
    std::uint32_t bits_ = 0;
};

struct FindRequest {
    std::vector<search::ElementRow> elements;  // in table order: the order of the count columns
    std::vector<double> masses;        // measured masses, searched and reported in this order
    double ppm = search::kDefaultPpm;
    int charge = 0;
    search::AcceptanceSettings acceptance;
    unsigned jobs = 0;   // threads to search and format with; 0: every core
    bool exact = false;  // writers print reals in shortest round-trip form

    // Adducts: each measured m/z is searched once per adduct, for the neutral
    // molecules M that ion is made of (the charge stays 0: the adduct carries
    // it). Empty: the plain search at `charge`.
    std::vector<search::Adduct> adducts;
    // The plausibility rules, judged on the neutral molecule; onlyPlausible drops
    // the hits that fail (by the common ranges when `rules` is Off).
    search::RulesMode rules = search::RulesMode::Off;
    bool onlyPlausible = false;

    // Isotope scoring: the measured spectrum every hit's isotope pattern is scored
    // against (none: no scores). The instrument that measured the spectrum and
    // the masses: its spreads weigh every piece of evidence, its resolving power
    // says what fine structure it shows as one peak. An m/z tolerance, when
    // given, is how far an isotope peak may lie from its place and, unless a
    // resolving power is given too, what merges, as it always was.
    std::shared_ptr<const results::MeasuredSpectrum> spectrum;
    std::optional<results::MzTolerance> mzTolerance;
    chemistry::InstrumentModel instrument = chemistry::DefaultInstrumentModel();
    bool resolutionGiven = false;
    // Ranking, after every other stage: the order of each mass's hits, and how
    // many of the first are kept (0: all).
    SortKey sort = SortKey::None;
    std::size_t top = 0;

    // MS/MS evidence: the fragment spectrum of each measured mass's precursor,
    // from which every hit's fragmentation tree is built. Empty: no trees; one:
    // the same spectrum for every mass; else one per mass, in the masses' order
    // (a spectrum without peaks gives every hit of its mass the root alone).
    std::vector<std::shared_ptr<const results::MeasuredSpectrum>> msms;

    // Each mass's hits from the bottom row of its table up (unsorted: in the order
    // the search finds them), for a table that puts every new row on top, as the
    // GUI's results table does. A find stopped early has then delivered the first
    // hits the search found, and a consumer that keeps only the first N keeps
    // those of the walk.
    bool bottomRowFirst = false;

    // Each mass's hits handed over piece by piece as its search finds them, in no
    // set order, when stages keep them (adducts, rules, a score) and no top N is
    // asked: a stop then hands over every hit found until then. The stages that
    // need all of a mass's hits at once are left to the taker: the shares of the
    // score (the score column holds each hit's ln-likelihood) and the sort. For a
    // table that shows rows as they come and sorts them itself, as the GUI's does.
    bool asFound = false;

    // Known compounds: the table each hit's neutral formula is looked up in (none:
    // no lookup, and no Known columns), and whether only the hits whose formula
    // is a known compound's are kept.
    std::shared_ptr<const compounds::KnownCompounds> known;
    // The compound lists `known` is read from ("hmdb" or a list's path), as named.
    std::vector<std::string> databases;
    bool knownOnly = false;
    // With the sort by score, a known formula's evidence gains the fitted
    // preference (compounds/known_preference.h): it wins a near tie.
    bool preferKnown = false;
    // With the sort by score, the formula prior (chemistry/formula_prior.h) is
    // part of the evidence: a formula shaped as real compounds' are wins over one
    // that is not, unless the spectrum says otherwise. On unless turned off.
    bool formulaPrior = true;

    // The settings the caller named (the check of the request reads it).
    NamedSettings named;
};

// The instrument a caller named: a preset (none: the default spreads), and a
// resolving power and a mass accuracy over it. A preset or a resolving power
// says what merges even beside an m/z tolerance.
void NameInstrument(FindRequest& request, const chemistry::InstrumentModel* preset, std::optional<double> resolution,
                    std::optional<double> massAccuracyPpm);

// The acceptance a command line or a script asks for by the words "radicals" and
// "show all": show all accepts every DBE up to the maximum, the radicals' among
// them, so both together are show all. (The window's two boxes keep their own
// rule, under which "Allow radicals" narrows "Show all" to DBE 0 and above.)
search::AcceptanceSettings AcceptanceAsNamed(double maxDbe, bool radicals, bool showAll);

// The settings of the search of one measured mass of the request.
search::SearchSettings SettingsFor(const FindRequest& request, double mass);

// The number of threads `jobs` asks for: itself, or the machine's cores for 0.
unsigned ThreadsFor(unsigned jobs);

}  // namespace query
