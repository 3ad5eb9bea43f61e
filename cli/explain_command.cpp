#include "cli/explain_command.h"

#include <ostream>

#include "chemistry/formula_composition.h"
#include "chemistry/hit_ion.h"
#include "cli/explain_options.h"
#include "cli/input_files.h"
#include "fileio/problem.h"
#include "fragments/fragmentation_tree.h"
#include "fragments/tree_text.h"

namespace {

using fileio::Problem;

// The formula's counts over the set's rows: every element of the formula must be
// one of the set's, whose mass and valence its atoms then have.
std::vector<int> countsOver(const std::vector<search::ElementRow>& set, const std::string& formula,
                            const std::string& setFile) {
    std::vector<results::CompositionRow> rows;
    try {
        rows = results::CompositionFromFormula(formula);
    } catch (const Problem& refused) {
        throw Problem{"--formula " + refused.what, "--formula"};
    }
    std::vector<int> counts(set.size(), 0);
    for (const results::CompositionRow& row : rows) {
        std::size_t i = 0;
        while (i < set.size() && set[i].name != row.name) ++i;
        if (i == set.size())
            throw Problem{"--formula " + formula + " holds " + row.name + ", which " + setFile + " has no row for",
                          "--formula"};
        counts[i] += row.count;
    }
    return counts;
}

}  // namespace

int RunExplainCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        const cli::ExplainOptions options = cli::ParseExplainOptions(args);
        if (options.help) return cli::PrintText(out, err, "morvex-cli explain", cli::ExplainCommandHelp());
        const std::vector<search::ElementRow> set = cli::ReadElementSet(options.elementFile);
        const std::vector<int> counts = countsOver(set, options.formula, options.elementFile);
        const search::Adduct* adduct = options.adduct ? &*options.adduct : nullptr;
        const results::HitIon ion = results::HitIonOf(set, counts, adduct, options.charge);
        for (const results::CompositionRow& row : ion.rows)
            if (row.count < 0)
                throw Problem{"--formula " + options.formula + " cannot be " + options.adduct->text +
                                  ": it lacks the atoms the adduct takes away",
                              "--formula"};
        const fragments::SubformulaFinder finder(ion.rows, ion.charge);
        const fragments::FragmentTree tree = fragments::BuildFragmentTree(finder, options.msms->peaks);
        std::string text =
            "# " + fragments::FragmentTreeHeadline(options.formula + (adduct ? " as " + adduct->text : ""), tree) + '\n';
        text += fragments::FragmentTreeCsv(tree, ion.rows, options.msms->peaks);
        out << text;
        out.flush();
        if (!out) {
            err << "morvex-cli explain: the tree could not be written to standard output\n";
            return 1;
        }
        return 0;
    } catch (const Problem& problem) {
        err << "morvex-cli explain: " << problem.what << '\n';
        return 2;
    }
}
