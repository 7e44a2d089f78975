// The modal dialog on the host's window, made from the "FILTERPARAM"
// template and driven by the filter dialog's procedure.
#include "filter_dialog.h"

#include <windows.h>

#include "dialog_procedure.h"
#include "module_file.h"
#include "pi_filter.h"
#include "pi_suites.h"

namespace vel {

int runFilterDialog(PluginGlobals& globals) {
    HWND owner = nullptr;
    if (globals.gStuff && globals.gStuff->platformData)
        owner = reinterpret_cast<HWND>(static_cast<ps::PlatformData*>(globals.gStuff->platformData)->hwnd);
    const INT_PTR result = DialogBoxParamA(moduleInstance(), "FILTERPARAM", owner, filterDialogProcedure,
                                           reinterpret_cast<LPARAM>(&globals));
    return int(result);
}

}  // namespace vel
