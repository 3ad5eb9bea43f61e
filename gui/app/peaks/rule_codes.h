// Help > Rule Codes... of the results and the PEAKS panel: what each code of the
// Rules column (PSN, H/C, LEWIS, ...) stands for, from the rules' own table in
// the core, with the numbers of the rules the adduct choice uses.
#pragma once

#include <string>

struct CallbackTable;

// The legend, one code a line: for the rules of the current adduct choice, the
// common ranges when the rules are off.
std::string RuleCodesText();

void RuleCodes_callback(int menuBar, int menuItem, void* callbackData, int panel);

void AddRuleCodesCallbacks(CallbackTable& table);
