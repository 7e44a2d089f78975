// The installer plug-in's exports. Their work arrives with the host
// detection and folder scan; until then each returns without touching the
// installer's stack.
#include "nsis_plugin_api.h"

NSIS_EXPORT(NSISDetectPhotoshopDirectory) {}
NSIS_EXPORT(NSISDetectPreviousInstall) {}
NSIS_EXPORT(NSISGetBitDepth) {}
NSIS_EXPORT(NSISGetDisplayName) {}
NSIS_EXPORT(NSISGetPluginFolder) {}
NSIS_EXPORT(NSISPopulateDirectoriesMultiple) {}
NSIS_EXPORT(NSISPopulateDirectoriesSingle) {}
NSIS_EXPORT(NSISPopulateDirectoriesSingle64) {}
