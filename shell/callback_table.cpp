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
    addSearchCallbacks(table);
    addAdductChoiceCallbacks(table);
    addNavigationCallbacks(table);
    addResultsCallbacks(table);
    addSpectrumCallbacks(table);
    addElementCallbacks(table);
    refbuilder::addRefBuilderCallbacks(table);
    return table;
}
