#include "gui/app/shell/callback_table.h"

#include "gui/app/elements/element_callbacks.h"
#include "gui/app/refbuilder/ref_builder_panel.h"
#include "gui/app/results/results_panel.h"
#include "gui/app/main/adduct_choice.h"
#include "gui/app/main/databases_dialog.h"
#include "gui/app/results/measured_peaks_menu.h"
#include "gui/app/results/msms_menu.h"
#include "gui/app/results/fragments_view.h"
#include "gui/app/main/go.h"
#include "gui/app/shell/navigation.h"
#include "gui/app/shell/recent_menu.h"
#include "gui/app/peaks/run_file_list.h"
#include "gui/app/peaks/peak_annotation.h"
#include "gui/app/peaks/rule_codes.h"

CallbackTable MorvexCallbacks() {
    CallbackTable table;
    AddSearchCallbacks(table);
    AddAdductChoiceCallbacks(table);
    AddDatabaseCallbacks(table);
    AddNavigationCallbacks(table);
    AddResultsCallbacks(table);
    AddSpectrumCallbacks(table);
    AddMsmsCallbacks(table);
    AddFragmentsViewCallbacks(table);
    AddElementCallbacks(table);
    refbuilder::AddRefBuilderCallbacks(table);
    AddPeakAnnotationCallbacks(table);
    AddOpenSpectraCallbacks(table);
    AddRuleCodesCallbacks(table);
    AddRecentCallbacks(table);
    return table;
}
