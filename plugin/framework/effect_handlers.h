// The softening effect's dialog side: the controls and look it builds at the
// first opening, what it prepares before every run, its reactions to the
// controls and the tidying after each run.
#pragma once

#include "filter_context.h"

namespace vel {

int onEffectInit(FilterContext& context);
int onEffectControl(FilterContext& context, int control, int code, int value);
int onEffectStart(FilterContext& context);
int onEffectFinish(FilterContext& context);

// Shows one of the progress pictures on control 43 while the dialog is open.
void showProgressPicture(const char* name);

// The web link's query as the last Start built it.
const char* webLinkQuery();

}  // namespace vel
