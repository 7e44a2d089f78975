// Cancel and progress for the effect.
#include "run_services.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "dialog_services.h"
#include "plugin_globals.h"

namespace vel {

namespace {

constexpr int kProgressBarItem = 1040;
constexpr int kProgressControl = 250;

std::int16_t currentResult() { return gLive ? gLive->result : ps::noErr; }

bool hostCancelled() {
    const ps::FilterRecord* record = gStuff();
    return record && record->abortProc && record->abortProc();
}

std::int16_t previewKeyAnswer() {
    MSG message;
    if (!PeekMessageA(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) return currentResult();
    switch (message.wParam) {
    case VK_ESCAPE: return ps::userCanceledErr;
    case VK_PAUSE:
        return messageBox(MB_YESNO | MB_ICONQUESTION, "Pause", "Continue?") == IDNO ? ps::userCanceledErr : ps::noErr;
    default: return ps::noErr;
    }
}

}  // namespace

std::int16_t checkAbort() {
    if (gContext.previewMode) return previewKeyAnswer();
    if (hostCancelled()) setResult(ps::userCanceledErr);
    return currentResult();
}

std::int16_t reportProgress(std::int32_t done, std::int32_t total) {
    total = std::max(total, 1);
    if (gContext.previewMode) {
        const auto percent = std::int32_t(std::int64_t(done) * 100 / total);
        // Rows come far faster than the percentage moves: the bar and the
        // keys are looked at when it does, so that the preview is not slowed
        // by a message round trip per row.
        if (percent == gContext.ctl[kProgressControl] && done != 0) return currentResult();
        SendDlgItemMessageA(static_cast<HWND>(gContext.dialogWindow), kProgressBarItem, PBM_SETPOS,
                            WPARAM(percent), 0);
        gContext.ctl[kProgressControl] = percent;
        return checkAbort();
    }
    const ps::FilterRecord* record = gStuff();
    if (record && record->progressProc) record->progressProc(done, total);
    if (hostCancelled()) setResult(ps::userCanceledErr);
    return currentResult();
}

}  // namespace vel
