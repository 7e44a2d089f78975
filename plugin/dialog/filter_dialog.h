// The filter's modal dialog on the host's window.
#pragma once

#include "plugin_globals.h"

namespace vel {

// Runs the "FILTERPARAM" dialog; 1 for OK, 2 for Cancel, -1 when it could
// not be opened.
int runFilterDialog(PluginGlobals& globals);

}  // namespace vel
