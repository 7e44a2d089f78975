/*
 * Connects the editor's form-style properties to FilterHostCore. The constructor routes the core's
 * events to the published callbacks, to preview drawing and to floating-point re-masking.
 * LoadPlugin loads the module and hands the core a guarded entry. Execute describes a run over
 * Bitmap and backup_, then calls the core under a FloatingPointGuard. memory_ is declared before
 * core_, so it is constructed first and can be passed to the core.
 */
#include "ps_filter_host.h"

#include "plugin_call_guard.h"

namespace pshost {
namespace {

// Draws a bitmap unscaled with its top-left corner at (x, y).
void drawBitmap(const Bitmap32& pixels, int x, int y, HDC dc) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.Width();
    info.bmiHeader.biHeight = -pixels.Height();  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Source rows start at 0 and cover the full height, so the bitmap is drawn at its own size
    // with no stretching.
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(pixels.Width()), static_cast<DWORD>(pixels.Height()), 0, 0, 0,
                      static_cast<UINT>(pixels.Height()), pixels.PixelPtr(0, 0), &info, DIB_RGB_COLORS);
}

// Dispatches only WM_PAINT messages already queued, so areas invalidated through OnChanged repaint
// during the run without handing other input to the application.
void deliverPendingPaints() {
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&message);
}

}  // namespace

TPSFilterHost::TPSFilterHost() {
    core_.events.onAdvanceState = [this] {
        if (OnAdvanceState) OnAdvanceState(this);
    };
    core_.events.onProgress = [this](ps::int32 done, ps::int32 total) {
        if (OnProgress) OnProgress(this, done, total);
    };
    // Drawing happens only when the core passes a device context; a null context is ignored.
    core_.events.drawPixels = [](const Bitmap32& pixels, ps::int32 column, ps::int32 row, void* context) {
        if (context) drawBitmap(pixels, column, row, static_cast<HDC>(context));
    };
    // Masks the exceptions again after each plug-in call, so a plug-in that unmasked them cannot
    // make the host's arithmetic trap later in the run.
    core_.events.afterPluginCall = [] { FloatingPointGuard::maskAll(); };
    core_.events.onOutputWritten = [this](const ps::Rect16& r) {
        if (OnChanged) OnChanged(RECT{r.left, r.top, r.right, r.bottom});
        deliverPendingPaints();
    };
}

TPSFilterHost::~TPSFilterHost() = default;

bool TPSFilterHost::LoadPlugin(const TPSPluginInfo& entry) {
    // The host keeps its own copy, so the pointer the core is given stays valid after the caller's
    // entry is gone.
    entry_ = entry;
    const bool found = module_.load(entry.FileName, entry.EntryPoint) == PluginModule::LoadResult::Loaded;
    // On failure the core gets a null entry, so a plug-in loaded earlier is no longer called;
    // module_.load has already unloaded it.
    core_.setPlugin(found ? GuardedEntry(module_.entry()) : nullptr, &entry_);
    return found;
}

bool TPSFilterHost::Execute() {
    if (!Bitmap) return false;
    // The abort and colour-services events are bound anew on each run, so clearing a property
    // between runs also clears the core's handler.
    if (OnTestAbort) {
        core_.events.onTestAbort = [this](bool& abort) { OnTestAbort(this, abort); };
    } else {
        core_.events.onTestAbort = nullptr;
    }
    if (OnColorServices) {
        core_.events.onColorServices = [this](ps::ColorServicesInfo& info) { OnColorServices(this, info); };
    } else {
        core_.events.onColorServices = nullptr;
    }
    RunTarget run;
    run.target = Bitmap->rgbView();
    // a backup of another size would be read past its end
    if (backup_.Width() != Bitmap->Width() || backup_.Height() != Bitmap->Height()) backup_ = *Bitmap;
    run.backup = backup_.rgbView();
    // A mask without values counts as no mask.
    run.mask = (Mask && Mask->values) ? Mask : nullptr;
    run.foreColor = ForeColor;
    run.backColor = BackColor;
    core_.executeLastFilter = ExecuteLastFilter;
    core_.displayOutput = DisplayOutput;
    // Lives until execute returns or throws, restoring the caller's floating-point state either
    // way.
    FloatingPointGuard floatingPoint;
    return core_.execute(run);
}

void TPSFilterHost::ShowAbout() {
    FloatingPointGuard floatingPoint;
    core_.showAbout();
}

void TPSFilterHost::UnloadPlugin() {
    // The core drops the entry before the library is freed, so it never holds a procedure address
    // from an unloaded module.
    core_.setPlugin(nullptr, &entry_);
    module_.unload();
}

void TPSFilterHost::SetParentWindow(HWND window) {
    core_.platformData.hwnd = reinterpret_cast<std::intptr_t>(window);
}

}  // namespace pshost
