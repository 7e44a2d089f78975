// Until the pane draws the effect's result, a refresh only counts itself and
// invalidates the preview item, so the dialog's timing can be observed.
#include "preview_pane.h"

#include <windows.h>

#include "dialog_state.h"
#include "resource_ids.h"

namespace vel {

namespace {
int gRefreshes = 0;
}

void refreshPreview() {
    ++gRefreshes;
    if (gDialog.window) InvalidateRect(GetDlgItem(gDialog.window, VEL_ITEM_PREVIEW), nullptr, FALSE);
}

void rebuildPreview() {}

int previewRefreshCount() { return gRefreshes; }

}  // namespace vel
