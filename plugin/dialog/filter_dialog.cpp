// Until the dialog's window procedure exists, the dialog closes at once as
// if the user had pressed OK without changing anything, so a Start that asks
// for the dialog runs with the stored values.
#include "filter_dialog.h"

#include <windows.h>

namespace vel {

int runFilterDialog(PluginGlobals&) { return IDOK; }

}  // namespace vel
