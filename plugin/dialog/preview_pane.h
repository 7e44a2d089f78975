// The preview's part in the dialog as the window procedure sees it: its
// rectangle, its source and its refresh. The pane's drawing, panning and
// zoom live behind these calls.
#pragma once

namespace vel {

// Runs the effect over the preview source and invalidates the preview.
void refreshPreview();

// Recomputes the preview rectangle and sets up its source at the current zoom.
void rebuildPreview();

// How many times the preview was refreshed since the module was loaded.
int previewRefreshCount();

}  // namespace vel
