// Finds with adducts and plausibility rules through the pipeline: the columns
// they add, the order of several adducts' hits, only-plausible, and the requests
// that cannot be answered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "compounds/known_preference.h"
#include "query/find_run.h"
#include "query/hit_csv.h"
#include "tests/test_helpers.h"

namespace {

using query::FindRequest;

std::vector<search::ElementRow> chno() {
    return {{"Carbon", 4, 12.0, 0, -1}, {"Hydrogen", 1, 1.00782504, 0, -1}, {"Nitrogen", 3, 14.003074, 0, -1},
            {"Oxygen", 2, 15.994915, 0, -1}};
}

search::Adduct adduct(const char* text) { return *search::ParseAdduct(text).adduct; }

struct Found {
    query::FindOutcome outcome;
    std::string csv;
};

Found run(const FindRequest& r) {
    Found d;
    const query::HitCsvWriter writer(r);
    query::BatchConsumer consumer;
    consumer.begin = [&] {
        writer.header(d.csv);
        return true;
    };
    consumer.prepare = [&writer](query::HitBatch& batch) { writer.rows(batch, batch.text); };
    consumer.deliver = [&](query::HitBatch& batch) {
        d.csv += batch.text;
        return true;
    };
    d.outcome = query::RunFind(r, consumer);
    return d;
}

using test_helpers::Lines;

TEST(FindWithAdducts, ColumnsOfTheNeutralMoleculeAfterTheIonsFormula) {
    FindRequest r;
    r.elements = chno();
    r.masses = {195.08765};
    r.ppm = 5;
    r.adducts = {adduct("[M+H]+")};
    const Found d = run(r);
    ASSERT_TRUE(d.outcome.ok()) << d.outcome.error;
    EXPECT_EQ(d.csv,
              "Measured Mass,Error (ppm),DBE,Formula Mass,Carbon,Hydrogen,Nitrogen,Oxygen,Formula,Adduct,Neutral Formula,"
              "Neutral Mass\n"
              "195.087650,-0.01462,6.00,195.087653,8,10,4,2,C8H11N4O2,[M+H]+,C8H10N4O2,194.080376\n");
}

TEST(FindWithAdducts, SeveralAdductsInTheOrderGivenEachNewestFirst) {
    FindRequest r;
    r.elements = chno();
    r.masses = {195.08765, 217.06959};
    r.ppm = 20;
    r.adducts = {adduct("[M+Na]+"), adduct("[M+H]+")};
    const std::vector<std::string> rows = Lines(run(r).csv);
    // Per mass: every [M+Na]+ hit, then every [M+H]+ hit, each as its own search
    // lists them.
    std::vector<std::string> want{rows[0]};
    for (double mass : r.masses) {
        for (const search::Adduct& a : r.adducts) {
            FindRequest one = r;
            one.masses = {mass};
            one.adducts = {a};
            const std::vector<std::string> own = Lines(run(one).csv);
            want.insert(want.end(), own.begin() + 1, own.end());
        }
    }
    EXPECT_EQ(rows, want);
    // Caffeine is there as both ions.
    EXPECT_NE(std::find(rows.begin(), rows.end(), "195.087650,-0.01462,6.00,195.087653,8,10,4,2,C8H11N4O2,[M+H]+,C8H10N4O2,194.080376"),
              rows.end());
    EXPECT_NE(std::find_if(rows.begin(), rows.end(),
                           [](const std::string& row) { return row.find(",8,10,4,2,C8H10N4NaO2,[M+Na]+,C8H10N4O2,") != std::string::npos; }),
              rows.end());
}

TEST(FindWithRules, RulesColumnAndOnlyPlausibleKeepTheRest) {
    FindRequest r;
    r.elements = chno();
    r.masses = {194.08038, 300.1};
    r.ppm = 20;
    r.acceptance.showAll = true;  // negative and half-integer DBE too, so that LEWIS and SENIOR fail
    r.rules = search::RulesMode::Golden;
    const std::vector<std::string> judged = Lines(run(r).csv);
    ASSERT_GT(judged.size(), 1u);
    EXPECT_EQ(judged[0].substr(judged[0].size() - 14), ",Formula,Rules");
    r.onlyPlausible = true;
    const std::vector<std::string> plausible = Lines(run(r).csv);
    // Only-plausible keeps the rows whose Rules cell is empty, in their order.
    std::vector<std::string> want{judged[0]};
    int failing = 0;
    for (std::size_t i = 1; i < judged.size(); ++i) {
        if (judged[i].back() == ',')
            want.push_back(judged[i]);
        else
            ++failing;
    }
    EXPECT_GT(failing, 0);
    EXPECT_EQ(plausible, want);
    // Caffeine passes every rule.
    EXPECT_NE(std::find(judged.begin(), judged.end(), "194.080380,0.01855,6.00,194.080376,8,10,4,2,C8H10N4O2,"), judged.end());
}

TEST(FindWithRules, RefusesWhatCannotBeJudged) {
    FindRequest r;
    r.elements = chno();
    r.masses = {195.08765};
    r.ppm = 5;
    r.charge = 1;
    r.adducts = {adduct("[M+H]+")};
    EXPECT_NE(run(r).outcome.error.find("adducts and charge together: the adduct carries the charge"), std::string::npos);
    r.charge = 0;
    // The same ion twice would print each of its hits twice (and take twice the
    // memory); written another way it is still the same ion.
    const struct {
        std::vector<search::Adduct> adducts;
        const char* says;
    } repeated[] = {
        {{adduct("[M+H]+"), adduct("[M+Na]+"), adduct("[M+H]+")}, "The adduct [M+H]+ is given twice: give each adduct once."},
        {{adduct("[M+H+Na]2+"), adduct("[M+Na+H]2+")}, "The adduct [M+Na+H]2+ is the ion [M+H+Na]2+ again"},
    };
    for (const auto& c : repeated) {
        r.adducts = c.adducts;
        const Found twice = run(r);
        EXPECT_NE(twice.outcome.error.find(c.says), std::string::npos) << twice.outcome.error;
        EXPECT_EQ(twice.csv, "");
    }
    r.charge = 1;
    r.adducts.clear();
    r.rules = search::RulesMode::Golden;
    const Found charged = run(r);
    EXPECT_NE(charged.outcome.error.find("name the adduct"), std::string::npos) << charged.outcome.error;
    EXPECT_EQ(charged.csv, "");
    r.rules = search::RulesMode::Off;
    r.onlyPlausible = true;
    EXPECT_NE(run(r).outcome.error.find("name the adduct"), std::string::npos);
    // With the adduct named, the rules judge its neutral molecule.
    r.charge = 0;
    r.adducts = {adduct("[M+H]+")};
    r.rules = search::RulesMode::Golden;
    r.onlyPlausible = false;
    const Found named = run(r);
    ASSERT_TRUE(named.outcome.ok()) << named.outcome.error;
    EXPECT_EQ(Lines(named.csv).back(), "195.087650,-0.01462,6.00,195.087653,8,10,4,2,C8H11N4O2,[M+H]+,C8H10N4O2,194.080376,");
}

// A find over CHNO at `mass` whose hits are looked up among `compounds`.
FindRequest knownFind(std::vector<compounds::Compound> compounds, double mass, double ppm) {
    compounds::CompoundList list;
    list.compounds = std::move(compounds);
    auto known = std::make_shared<compounds::KnownCompounds>();
    known->add(std::move(list));
    FindRequest r;
    r.elements = chno();
    r.masses = {mass};
    r.ppm = ppm;
    r.known = std::move(known);
    return r;
}

// Known compounds: the two columns last, each hit looked up by its neutral
// formula, names quoted as the separator needs, and known-only keeping only the
// known hits, on one thread as on several.
TEST(FindWithKnownCompounds, ColumnsQuotedForEachSeparatorAndKnownOnly) {
    FindRequest r = knownFind({{"C8H10N4O2", "Caffeine, 1,3,7-trimethyl", "HMDB0001847", "", ""},
                               {"C8H10N4O2", "tab\tname", "", "", ""}},
                              194.08038, 30);
    const compounds::KnownCompounds& known = *r.known;
    const auto tail = [](const std::string& row) { return row.substr(row.find(",C8H10N4O2,") + 11); };
    for (unsigned jobs : {1u, 4u}) {
        SCOPED_TRACE(jobs);
        r.jobs = jobs;
        r.knownOnly = false;
        const Found all = run(r);
        ASSERT_TRUE(all.outcome.ok()) << all.outcome.error;
        const std::vector<std::string> rows = Lines(all.csv);
        ASSERT_GT(rows.size(), 2u);
        EXPECT_TRUE(rows[0].ends_with(",Formula,Known,Known As")) << rows[0];
        const auto caffeine = std::find_if(rows.begin(), rows.end(), [](const std::string& row) {
            return row.find(",C8H10N4O2,") != std::string::npos;
        });
        ASSERT_NE(caffeine, rows.end());
        EXPECT_EQ(tail(*caffeine), "2,\"Caffeine, 1,3,7-trimethyl (HMDB0001847); tab\tname\"");
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& row) { return row.ends_with(",0,"); }),
                  static_cast<long>(rows.size()) - 2);

        r.knownOnly = true;
        const Found only = run(r);
        ASSERT_TRUE(only.outcome.ok()) << only.outcome.error;
        EXPECT_EQ(Lines(only.csv), (std::vector<std::string>{rows[0], *caffeine}));
    }
    // Tab-separated, the tab in the name is what is quoted, and the comma is not.
    const query::HitCsvWriter tsv(r, '\t');
    query::HitBatch batch;
    batch.reset(0, 194.08038, 4);
    batch.append(search::HitView{194.08038, 0.01855, 6.0, 194.080376, std::vector<int>{8, 10, 4, 2}});
    batch.known.push_back(known.find("C8H10N4O2"));
    std::string text;
    tsv.rows(batch, text);
    EXPECT_TRUE(text.ends_with("\tC8H10N4O2\t2\t\"Caffeine, 1,3,7-trimethyl (HMDB0001847); tab\tname\"\n")) << text;
}

// --prefer-known: a known formula's evidence gains the fitted ln K, so each hit's
// share is its share without the preference, times K when it is known, over the
// same sum; the order follows the shares. The second and third candidates of
// protonated caffeine are made known, the first is not.
TEST(FindWithKnownCompounds, PreferKnownAddsTheFittedOddsToTheEvidence) {
    FindRequest r = knownFind({{"C7H14O6", "second", "", "", ""}, {"C4H6N10", "third", "", "", ""}}, 195.08765, 20);
    r.adducts = {adduct("[M+H]+")};
    r.sort = query::SortKey::Score;
    r.exact = true;
    struct Row {
        std::string formula;
        double score;
        bool known;
    };
    const auto rowsOf = [](const std::string& csv) {
        std::vector<Row> rows;
        const std::vector<std::string> lines = Lines(csv);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            std::vector<std::string> fields;  // the names hold no comma
            for (std::size_t at = 0, end = 0; end != std::string::npos; at = end + 1) {
                end = lines[i].find(',', at);
                fields.push_back(lines[i].substr(at, end == std::string::npos ? std::string::npos : end - at));
            }
            // ... Neutral Formula, Neutral Mass, Score, Known, Known As
            rows.push_back({fields[fields.size() - 5], std::stod(fields[fields.size() - 3]), fields[fields.size() - 2] != "0"});
        }
        return rows;
    };
    const std::vector<Row> plain = rowsOf(run(r).csv);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[0].formula, "C8H10N4O2");
    r.preferKnown = true;
    const Found preferred = run(r);
    ASSERT_TRUE(preferred.outcome.ok()) << preferred.outcome.error;
    const double k = std::exp(compounds::KnownPreferenceLogOdds());
    double total = 0.0;
    for (const Row& row : plain) total += row.score * (row.known ? k : 1.0);
    std::vector<Row> want = plain;
    for (Row& row : want) row.score = row.score * (row.known ? k : 1.0) / total;
    std::stable_sort(want.begin(), want.end(), [](const Row& a, const Row& b) { return a.score > b.score; });
    const std::vector<Row> got = rowsOf(preferred.csv);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].formula);
        EXPECT_EQ(got[i].formula, want[i].formula);
        EXPECT_NEAR(got[i].score, want[i].score, 1e-9);
    }

    // It weighs the evidence of the sort by score, and needs a database.
    r.sort = query::SortKey::AbsError;
    EXPECT_NE(run(r).outcome.error.find("prefer_known weighs the evidence sort=\"score\" ranks by"), std::string::npos);
    r.sort = query::SortKey::Score;
    r.known = nullptr;
    EXPECT_NE(run(r).outcome.error.find("prefer_known needs the known compounds' formulas"), std::string::npos);
}

TEST(FindWithKnownCompounds, KnownOnlyNeedsADatabase) {
    FindRequest r;
    r.elements = chno();
    r.masses = {194.08038};
    r.knownOnly = true;
    const Found d = run(r);
    EXPECT_NE(d.outcome.error.find("known_only needs the known compounds' formulas"), std::string::npos) << d.outcome.error;
    EXPECT_EQ(d.csv, "");
}

}  // namespace
