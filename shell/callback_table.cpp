/*
 * Passes one table through every subsystem's registration function in turn and hands it back by
 * value; start-up installs the result before it loads the first panel.
 */
#include "shell/callback_table.h"

#include "elements/element_callbacks.h"
#include "refbuilder/ref_builder_panel.h"
#include "results/results_panel.h"
#include "search/adduct_choice.h"
#include "results/measured_peaks_menu.h"
#include "search/go.h"
#include "shell/navigation.h"

CallbackTable MorvexCallbacks() {
    CallbackTable table;
    AddSearchCallbacks(table);
    AddAdductChoiceCallbacks(table);
    AddNavigationCallbacks(table);
    AddResultsCallbacks(table);
    AddSpectrumCallbacks(table);
    AddElementCallbacks(table);
    refbuilder::AddRefBuilderCallbacks(table);
    return table;
}
