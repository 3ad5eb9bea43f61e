// morvex-cli with an MS/MS spectrum: find's tree columns and ranking, explain's
// tree, and the bad inputs of both, each exit status 2 with nothing on stdout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "chemistry/formula_composition.h"
#include "cli/explain_command.h"
#include "fragments/fragment_priors.h"
#include "search/enumeration.h"
#include "tests/test_helpers.h"

namespace {

using test_helpers::CliRun;
using test_helpers::Find;

CliRun Explain(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunExplainCommand(args, out, err);
    return {status, out.str(), err.str()};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The m/z of a singly charged ion of the formula.
double ionMz(const std::string& formula) {
    double mass = 0.0;
    for (const auto& row : results::CompositionFromFormula(formula)) mass += row.exactMass * row.count;
    return search::MassToCharge(mass, 1);
}

class CliMsms : public ScratchFolder {
protected:
    // Protonated metamitron-desamino (C10H9N3O) and its CID fragments, with a
    // noise peak between them.
    std::string spectrum() const {
        const struct {
            const char* ion;
            double intensity;
        } peaks[] = {{"C6H5", 60}, {"C7H6N", 870}, {"C7H7N2", 1500}, {"C9H10N3", 11000}, {"C10H10N3O", 990}};
        std::string text = "# m/z intensity\n";
        for (const auto& p : peaks) {
            char line[64];
            std::snprintf(line, sizeof line, "%.6f %.1f\n", ionMz(p.ion), p.intensity);
            text += line;
        }
        return write("ms2.txt", text + "150.50000 400.0\n");
    }
    std::string elements() const {
        return write("chnops.csv", "Carbon,4,12.0,0,-1\nHydrogen,1,1.00782504,0,-1\nNitrogen,3,14.003074,0,-1\n"
                                   "Oxygen,2,15.994915,0,-1\nPhosphorus,3,30.9737634,0,-1\nSulphur,2,31.972074,0,-1\n");
    }
    std::vector<std::string> find() const {
        char mass[32];
        std::snprintf(mass, sizeof mass, "%.5f", ionMz("C10H10N3O"));
        return {"--elements", elements(), "--mass", mass, "--ppm", "30", "--adduct", "[M+H]+", "--rules", "golden"};
    }
};

TEST_F(CliMsms, TreeColumnsComeLastAndRankTheCandidates) {
    std::vector<std::string> args = find();
    args.insert(args.end(), {"--msms", spectrum(), "--sort", "score"});
    const CliRun run = Find(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = Lines(run.out);
    ASSERT_GE(rows.size(), 3u);  // the true formula and at least one other candidate
    EXPECT_EQ(rows[0], "Measured Mass,Error (ppm),DBE,Formula Mass,Carbon,Hydrogen,Nitrogen,Oxygen,Phosphorus,"
                       "Sulphur,Formula,Adduct,Neutral Formula,Neutral Mass,Rules,Score,MS/MS Score,Explained Peaks,"
                       "Explained Intensity");
    // The true formula explains every peak but the noise: 5 of 6, 14420 of 14820.
    EXPECT_NE(rows[1].find(",C10H9N3O,"), std::string::npos) << rows[1];
    EXPECT_NE(rows[1].find(",5,0.9730"), std::string::npos) << rows[1];
    // Ranked by all the evidence, the tree's log-odds with the m/z error: the
    // Score column (before the three of the tree) falls from row to row.
    double last = 1e300;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        std::string before = rows[i];
        for (int k = 0; k < 3; ++k) before = before.substr(0, before.rfind(','));
        const double value = std::stod(before.substr(before.rfind(',') + 1));
        EXPECT_LE(value, last) << rows[i];
        last = value;
    }
}

TEST_F(CliMsms, TheTreeWeighsByItsFittedWeightBesideTheMzError) {
    // Two candidates' shares of the evidence: exp(w T - (e / sigma)^2 / 2) each,
    // T the MS/MS Score, e the m/z error, w the priors' tree weight at the m/z;
    // the formula prior left out, so that those two are all the evidence.
    std::vector<std::string> args = find();
    args.insert(args.end(), {"--msms", spectrum(), "--sort", "score", "--mass-accuracy", "30", "--formula-prior", "off"});
    const CliRun run = Find(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = Lines(run.out);
    ASSERT_GE(rows.size(), 3u);
    struct Row {
        double error, score, tree;
    };
    const auto read = [](const std::string& line) {
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
        const std::size_t n = fields.size();  // ..., Score, MS/MS Score, Explained Peaks, Explained Intensity
        return Row{std::stod(fields[1]), std::stod(fields[n - 4]), std::stod(fields[n - 3])};
    };
    const Row first = read(rows[1]), second = read(rows[2]);
    ASSERT_GT(second.score, 0.002) << rows[2];  // a share the four decimals still tell
    const double weight = fragments::TreeWeight(fragments::DefaultFragmentPriors(), ionMz("C10H10N3O"));
    const double expected = weight * (first.tree - second.tree) -
                            0.5 * (first.error * first.error - second.error * second.error) / 900.0;
    EXPECT_NEAR(std::log(first.score / second.score), expected, 0.03);
}

TEST_F(CliMsms, ExplainPrintsTheTreeOfOneCandidate) {
    const CliRun run = Explain({"--elements", elements(), "--formula", "C10H9N3O", "--adduct", "[M+H]+", "--msms", spectrum()});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].rfind("# C10H9N3O as [M+H]+: MS/MS Score ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(", Explained Peaks 5, Explained Intensity 0.9730"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "m/z,Intensity,Fragment,Error (ppm),Loss");
    EXPECT_EQ(lines[2].substr(lines[2].find(',') + 1), "990,C10H10N3O,0.00,");  // the precursor, losing nothing
    // Every fragment but the noise, heaviest first, each with the loss from its parent.
    EXPECT_EQ(lines[3].substr(lines[3].find(',') + 1), "11000,C9H10N3,0.00,CO");
    EXPECT_EQ(run.out.find("150.5"), std::string::npos);
    for (std::size_t i = 4; i < lines.size(); ++i) EXPECT_NE(lines[i].back(), ',') << lines[i];
}

TEST_F(CliMsms, BadInputIsRefused) {
    const std::string set = elements();
    const std::string bad = write("bad.txt", "100.1 20\n100.2 abc\n");
    const std::string missing = path("missing.txt");
    const std::string good = spectrum();
    const struct Case {
        bool explain;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {false, {"--msms", bad}, "morvex-cli find: --msms " + bad + " line 2: intensity \"abc\": not a finite number"},
        {false, {"--msms", missing}, "morvex-cli find: --msms " + missing + ": cannot be opened"},
        {true, {"--elements", set, "--formula", "C10H9N3O", "--adduct", "[M+H]+", "--msms", bad},
         "morvex-cli explain: --msms " + bad + " line 2: intensity \"abc\": not a finite number"},
        {true, {"--elements", set, "--formula", "C10H9N3O", "--adduct", "[M+H]+"},
         "morvex-cli explain: --msms is required: FILE (see morvex-cli explain --help)"},
        {true, {"--elements", set, "--formula", "C10H9N3O", "--msms", good},
         "morvex-cli explain: the precursor is an ion: give --adduct ION, or --charge Z when the formula is the ion itself"},
        {true, {"--elements", set, "--formula", "C10H9N3O", "--adduct", "[M+H]+", "--charge", "1", "--msms", good},
         "morvex-cli explain: --adduct and --charge together: the adduct carries the charge; leave out --charge"},
        {true, {"--elements", set, "--formula", "C10H9BrN3O", "--adduct", "[M+H]+", "--msms", good},
         "morvex-cli explain: --formula C10H9BrN3O holds Bromine, which " + set + " has no row for"},
        {true, {"--elements", set, "--formula", "C60", "--adduct", "[M-H]-", "--msms", good},
         "morvex-cli explain: --formula C60 cannot be [M-H]-: it lacks the atoms the adduct takes away"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = c.explain ? c.args : find();
        if (!c.explain) args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = c.explain ? Explain(args) : Find(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.message + "\n");
    }
}

TEST_F(CliMsms, APlainSearchNeedsTheCharge) {
    const CliRun run = Find({"--elements", elements(), "--mass", "188.0818", "--msms", spectrum()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "morvex-cli find: --msms needs the precursor's charge: give --charge or --adduct\n");
}

}  // namespace
