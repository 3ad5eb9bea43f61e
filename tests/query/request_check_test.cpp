// The one check of a find's settings together: each combination refused in the
// words of the front end that asks, and what is fine let through.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "query/request_check.h"

namespace {

using query::FindRequest;
using query::Setting;

search::Adduct adduct(const std::string& text) { return *search::ParseAdduct(text).adduct; }

std::shared_ptr<const results::MeasuredSpectrum> spectrum() {
    return std::make_shared<const results::MeasuredSpectrum>();
}

// A front end's words that show which word went where: name N, given as G.
const query::SettingNames kMarked = query::MakeSettingNames({
    {Setting::Charge, "N:charge", "G:charge"},
    {Setting::Adduct, "N:adduct", "G:adduct"},
    {Setting::Rules, "N:rules", "G:rules"},
    {Setting::OnlyPlausible, "N:only", "G:only"},
    {Setting::Spectrum, "N:spectrum", "G:spectrum"},
    {Setting::MzTolerance, "N:mz", "G:mz"},
    {Setting::SortScore, "N:score", "G:score"},
    {Setting::Database, "N:database", "G:database"},
    {Setting::KnownOnly, "N:known-only", "G:known-only"},
    {Setting::PreferKnown, "N:prefer", "G:prefer"},
    {Setting::Instrument, "N:instrument", "G:instrument"},
    {Setting::Resolution, "N:resolution", "G:resolution"},
    {Setting::MassAccuracy, "N:accuracy", "G:accuracy"},
    {Setting::Msms, "N:msms", "G:msms"},
});

TEST(CheckFindRequest, RefusesEachCombinationInTheCallersWords) {
    const struct {
        const char* name;
        std::function<void(FindRequest&)> ask;
        const char* what;   // empty: let through
        const char* where;
    } cases[] = {
        {"a plain find", [](FindRequest&) {}, "", ""},
        {"a tolerance without its spectrum", [](FindRequest& r) { r.mzTolerance = results::MzTolerance{}; },
         "N:mz is the measured spectrum's: give G:spectrum", "N:mz"},
        {"a tolerance with its spectrum",
         [](FindRequest& r) {
             r.mzTolerance = results::MzTolerance{};
             r.spectrum = spectrum();
         },
         "", ""},
        {"known only without a database", [](FindRequest& r) { r.knownOnly = true; },
         "N:known-only needs the known compounds' formulas: give G:database", "N:known-only"},
        {"known only with a database named, not read yet",
         [](FindRequest& r) {
             r.knownOnly = true;
             r.databases = {"hmdb"};
         },
         "", ""},
        {"a preference without the sort by score",
         [](FindRequest& r) {
             r.preferKnown = true;
             r.databases = {"hmdb"};
         },
         "N:prefer weighs the evidence N:score ranks by: give G:score", "N:prefer"},
        {"a resolving power with nothing to weigh",
         [](FindRequest& r) { query::NameInstrument(r, nullptr, 5e4, std::nullopt); },
         "N:resolution says how the evidence is weighed: give G:spectrum or G:score", "N:resolution"},
        {"a mass accuracy with the sort by score",
         [](FindRequest& r) {
             query::NameInstrument(r, nullptr, std::nullopt, 2.0);
             r.sort = query::SortKey::Score;
         },
         "", ""},
        // A charge of 0 named beside an adduct is refused as any other charge.
        {"an adduct and a charge named as 0",
         [](FindRequest& r) {
             r.adducts = {adduct("[M+H]+")};
             r.named.add(Setting::Charge);
         },
         "N:adduct and N:charge together: the adduct carries the charge; leave out N:charge", "N:charge"},
        {"only plausible on an ion",
         [](FindRequest& r) {
             r.onlyPlausible = true;
             r.charge = -2;
         },
         "N:only with N:charge -2: the rules judge a neutral molecule; name the adduct the ion was measured as, for "
         "example G:adduct, instead of the charge",
         "N:only"},
        {"the same ion twice", [](FindRequest& r) { r.adducts = {adduct("[M+Na+H]2+"), adduct("[M+H+Na]2+")}; },
         "The adduct [M+H+Na]2+ is the ion [M+Na+H]2+ again: give each adduct once.", "N:adduct"},
        {"a fragment spectrum of no charge", [](FindRequest& r) { r.msms = {spectrum()}; },
         "N:msms needs the precursor's charge: give N:charge or N:adduct", "N:msms"},
        {"three fragment spectra for two masses",
         [](FindRequest& r) {
             r.charge = 1;
             r.msms = {spectrum(), spectrum(), spectrum()};
         },
         "there are 3 MS/MS spectra for 2 measured masses: give one for all or one for each", "N:msms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FindRequest r;
        r.masses = {195.08765, 300.1};
        c.ask(r);
        const auto refused = query::CheckFindRequest(r, kMarked);
        if (std::string(c.what).empty()) {
            EXPECT_FALSE(refused) << refused->what;
            continue;
        }
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->what, c.what);
        EXPECT_EQ(refused->where, c.where);
    }
}

// annotate reads each query's spectra from its files: a tolerance given before
// them is not refused for their absence, every other combination is.
TEST(CheckFindRequest, SpectraOfEachQueryLeaveTheToleranceAlone) {
    FindRequest r;
    r.masses = {195.08765};
    r.mzTolerance = results::MzTolerance{};
    EXPECT_FALSE(query::CheckFindRequest(r, kMarked, query::SpectraFrom::EachQuery));
    r.knownOnly = true;
    EXPECT_TRUE(query::CheckFindRequest(r, kMarked, query::SpectraFrom::EachQuery));
}

}  // namespace
