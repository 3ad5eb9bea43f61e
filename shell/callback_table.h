// The one table that binds the resource's callback names to the program's
// functions, gathered from every subsystem.
#pragma once

#include "shell/toolkit.h"

CallbackTable MorvexCallbacks();
