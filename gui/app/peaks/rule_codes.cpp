/*
 * Builds the legend of the rule codes from the core's rule table and shows it in a message box.
 * The adduct choice is read at each call, so the legend follows the current setting.
 */
#include "gui/app/peaks/rule_codes.h"

#include "gui/app/main/adduct_choice.h"
#include "gui/toolkit/toolkit.h"
#include "search/plausibility_rules.h"

std::string RuleCodesText() {
    const search::RulesMode chosen = CurrentAdductChoice().rules;
    // With the rules off there is no mode to explain, so Golden stands in and the heading says
    // "common"; GoldenExtended alone gives "extended".
    const search::RulesMode mode = chosen == search::RulesMode::Off ? search::RulesMode::Golden : chosen;
    std::string text = std::string("The Rules column names each rule a hit's neutral molecule fails (Seven Golden "
                                   "Rules, Kind and Fiehn 2007), with the ") +
                       (mode == search::RulesMode::GoldenExtended ? "extended" : "common") + " ranges:\n";
    for (const search::RuleCode& code : search::RuleLegend(mode)) text += "\n" + code.code + ": " + code.meaning;
    return text;
}

void RuleCodes_callback(int, int, void*, int) { MessagePopup("Rule Codes", RuleCodesText()); }

void AddRuleCodesCallbacks(CallbackTable& table) { table.menus["RuleCodes_callback"] = RuleCodes_callback; }
