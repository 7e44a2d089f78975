// TPSFilterHost: the editor's filter host. Loads the module an entry names,
// plays the host side of the filter protocol on the target bitmap through
// the portable core, draws the plug-in's preview pixels and keeps the
// floating-point state as it found it.
#pragma once

#include "bitmap32.h"
#include "filter_host_core.h"
#include "global_memory.h"
#include "plugin_module.h"

#include <windows.h>

#include <functional>

namespace pshost {

using TColorServicesInfo = ps::ColorServicesInfo;

class TPSFilterHost {
public:
    TPSFilterHost();
    ~TPSFilterHost();
    TPSFilterHost(const TPSFilterHost&) = delete;
    TPSFilterHost& operator=(const TPSFilterHost&) = delete;

    // published properties
    bool DisplayOutput = false;
    std::function<void(TPSFilterHost* sender)> OnAdvanceState;
    std::function<void(TPSFilterHost* sender, int done, int total)> OnProgress;
    std::function<void(TPSFilterHost* sender, bool& abort)> OnTestAbort;
    std::function<void(TPSFilterHost* sender, TColorServicesInfo& info)> OnColorServices;
    const MaskView* Mask = nullptr;  // one byte per pixel of the bitmap, or none
    COLORREF ForeColor = 0;
    COLORREF BackColor = 0;
    bool ExecuteLastFilter = false;
    short FilterCase = 3;  // kept with the form; a run does not read it

    // The document's bitmap; the caller copies it into Backup() before a run.
    Bitmap32* Bitmap = nullptr;
    Bitmap32& Backup() { return backup_; }
    // Called with the rectangle of each written tile when DisplayOutput is set.
    std::function<void(const RECT& changed)> OnChanged;

    bool LoadPlugin(const TPSPluginInfo& entry);
    // True when the run completed, false when cancelled (pixels from before
    // are back); raises EPhotoshopError for an error result.
    bool Execute();
    void ShowAbout();
    void UnloadPlugin();
    void SetParentWindow(HWND window);

    FilterHostCore& core() { return core_; }

private:
    GlobalMemory memory_;
    FilterHostCore core_{memory_};
    PluginModule module_;
    TPSPluginInfo entry_;
    Bitmap32 backup_;
};

}  // namespace pshost
