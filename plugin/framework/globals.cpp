// The module's process-wide records.
#include "plugin_globals.h"

namespace vel {

FilterContext gContext;
PluginGlobals* gLive = nullptr;
ParameterBlock* gParams = nullptr;

}  // namespace vel
