#include "shell/callback_table.h"

#include "elements/element_callbacks.h"
#include "search/go.h"
#include "shell/navigation.h"

CallbackTable MorvexCallbacks() {
    CallbackTable table;
    addSearchCallbacks(table);
    addNavigationCallbacks(table);
    addElementCallbacks(table);
    return table;
}
