#include "fragments/fragment_priors.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

fragments::FragmentPriors read(const std::string& text) {
    std::istringstream in(text);
    return fragments::ReadFragmentPriors(in, "p.tsv");
}

TEST(FragmentPriors, ReadsSettingsLossesAndBins) {
    const auto p = read("# fitted\nsetting fragment_ppm 7.5\nsetting max_peaks 12\nloss H2O 1.25\n"
                        "bin loss_mass 0 -1\nbin loss_mass 50 0.5\nbin intensity 0.1 2\n");
    EXPECT_EQ(p.fragmentPpm, 7.5);
    EXPECT_EQ(p.maxPeaks, 12);
    // The tree's weight by the precursor's m/z, and 1 (the log-odds as they
    // are) without a table.
    const auto weighed = read("bin tree_weight 0 0.75\nbin tree_weight 600 0.25\n");
    EXPECT_EQ(fragments::TreeWeight(weighed, 150.0), 0.75);
    EXPECT_EQ(fragments::TreeWeight(weighed, 800.0), 0.25);
    EXPECT_EQ(fragments::TreeWeight(p, 800.0), 1.0);
    EXPECT_EQ(p.commonLoss.at("H2O"), 1.25);
    struct Case {
        double x, value;
    };
    // Below the first edge the first bin, beyond the last the last.
    for (const Case c : {Case{-5, -1}, Case{0, -1}, Case{49.9, -1}, Case{50, 0.5}, Case{1e6, 0.5}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(p.lossMass.at(c.x), c.value);
    }
    EXPECT_EQ(p.fragmentRdbe.at(3.5), 0.0);  // a table the text leaves empty
}

TEST(FragmentPriors, RefusesWhatIsNoPriorWithItsLine) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"setting fragment_ppm 10\nsetting fragment_ppm x\n", "p.tsv line 2: \"x\" is not a finite number."},
        {"setting colour 3\n", "p.tsv line 1: \"colour\" is no setting of the fragment priors."},
        {"setting mass_sigma_ppm 0\n", "p.tsv line 1: the setting mass_sigma_ppm must be above 0."},
        {"bin tree_weight 0 -0.1\n", "p.tsv line 1: a tree_weight must be 0 or more."},
        {"setting max_peaks 2.5\n", "p.tsv line 1: the setting max_peaks must be a whole number from 1 to 10000."},
        {"loss H2O 1\n\nloss H2O 2\n", "p.tsv line 3: the loss H2O is given twice."},
        {"loss H2O\n", "p.tsv line 1: a \"loss\" line has 3 fields."},
        {"bin loss_mass 10 1\nbin loss_mass 10 2\n", "p.tsv line 2: the bins of loss_mass must ascend."},
        {"bin nowhere 1 1\n", "p.tsv line 1: \"nowhere\" is no table of the fragment priors."},
        {"weights 1 2\n", "p.tsv line 1: \"weights\" starts no line of the fragment priors."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            read(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const refusal::Refusal& e) {
            // The line at fault, for a caller that points at it, beside the sentence.
            EXPECT_EQ(e.what, c.message);
            EXPECT_EQ(e.path, "p.tsv");
            EXPECT_EQ(e.where, "p.tsv line " + std::to_string(e.line));
            EXPECT_EQ(c.message.rfind(e.where + ": ", 0), 0u);
        }
    }
}

TEST(FragmentPriors, TheBuiltInPriorsRead) {
    // The fitted file is data that a fit rewrites: it must stay readable.
    const fragments::FragmentPriors& p = fragments::DefaultFragmentPriors();
    EXPECT_GT(p.fragmentPpm, 0.0);
    EXPECT_GT(p.massSigmaPpm, 0.0);
}

}  // namespace
