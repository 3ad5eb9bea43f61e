#include "shell/callback_table.h"

#include "search/go.h"
#include "shell/navigation.h"

CallbackTable MorvexCallbacks() {
    CallbackTable table;
    addSearchCallbacks(table);
    addNavigationCallbacks(table);
    return table;
}
