// Selector handlers.
#include "selectors.h"

#include <windows.h>

#include <cstring>

#include "about_box.h"
#include "context_setup.h"
#include "error_boxes.h"
#include "events.h"
#include "filter_dialog.h"
#include "module_file.h"
#include "plugin_globals.h"
#include "pixel_accessors.h"
#include "plugin_handle.h"
#include "process_request.h"
#include "resource_ids.h"
#include "run_resources.h"
#include "script_parameters.h"
#include "whole_image_run.h"

namespace vel {

namespace {

SystemColors currentSystemColors() {
    return {std::uint32_t(GetSysColor(COLOR_BTNFACE)), std::uint32_t(GetSysColor(COLOR_WINDOWTEXT))};
}

bool resultSet() { return gLive->result != ps::noErr; }

}  // namespace

void ensureParameterBlock() {
    ps::FilterRecord* record = gStuff();
    // A handle without our tag is not a block we made (a host that mixed up
    // its handles, or one from another module): start from the defaults
    // rather than read foreign bytes as settings.
    void* data = pluginHandleData(record->parameters);
    if (!data) {
        PluginHandleMaster* handle = createPluginHandle(sizeof(ParameterBlock));
        if (!handle) {
            gParams = nullptr;
            setResult(ps::memFullErr);
            return;
        }
        record->parameters = reinterpret_cast<ps::Handle>(handle);
        data = handle->data;
        fillParameterDefaults(*static_cast<ParameterBlock*>(data), currentSystemColors());
        // Only here, once: values a dialog or a script stored later must stand.
        applyInitialControls(*static_cast<ParameterBlock*>(data));
    }
    gParams = static_cast<ParameterBlock*>(data);
}

// A box that could not open is no success: the host hears of it.
void DoAbout() {
    if (!showAbout(0)) setResult(ps::paramErr);
}

void DoParameters() {
    ensureParameterBlock();
    if (!resultSet()) gParams->queryForParameters = 1;
}

void DoPrepare() {
    ensureParameterBlock();
    if (resultSet()) return;
    ps::FilterRecord* record = gStuff();
    traceMessage("DoPrepare:\n gStuff->bufferSpace = %d\n (before setting it to 0)",
                 int(record->bufferSpace));
    record->bufferSpace = 0;
}

void initialiseRun() {
    const ps::FilterRecord& record = *gStuff();
    resetContextForRun(gContext);
    gContext.dialogWindow = nullptr;
    restartRandomSequence();
    copyControlValues(gContext, *gParams);
    snapshotHost(gContext, record, *gParams, modulePath());
    installAccessors(gContext, record.imageMode, record.hostSig, sizeof(void*) == 4);
    armScratchReports();
    // A request cut short by a fault the entry point caught never finished.
    gRequest.nesting = 0;
}

void loadControlValues() {
    restartRandomSequence();
    copyControlValues(gContext, *gParams);
    dispatchEvent(EventStart, gContext);
}

void DoStart() {
    ensureParameterBlock();
    if (resultSet()) return;
    ps::FilterRecord* record = gStuff();
    traceMessage("DoStart:\n gParams->queryForParameters = %#x", gParams->queryForParameters);

    initialiseRun();
    prepareRunResources(*record);
    std::memset(&gScript, 0, sizeof gScript);

    // Without advanceState nothing of the image can be read or written: the
    // host hears of a failed run rather than a success that changed nothing.
    if (!record->advanceState) {
        showErrorString(VEL_STRING_NO_ADVANCE_STATE);
        setResult(1);
        releaseRunResources();
        return;
    }

    bool showDialog = false;
    std::int32_t readCount = 0;
    const ps::OSErr scriptError = readScriptParameters(*record, *gParams, gScript, showDialog, readCount);
    if (scriptError != ps::noErr) {
        setResult(scriptError);
        releaseRunResources();
        return;
    }
    gContext.showDialog = showDialog ? 1 : 0;
    gContext.scriptedCount = readCount;

    if (showDialog) {
        // Such a host only loses the preview: Cancel still leaves the image.
        if (!record->displayPixels) showErrorString(VEL_STRING_NO_DISPLAY_PIXELS);
        const int endCode = runFilterDialog(*gLive);
        if (endCode == IDCANCEL || endCode == -1) setResult(1);
        if (resultSet()) {
            releaseRunResources();
            return;
        }
        gParams->queryForParameters = 0;
    } else if (readCount > 0) {
        for (int i = 0; i < kControlCount; ++i) {
            if (!gScript.recorded[i]) continue;
            gParams->controls[i].value = gScript.values[i];
            gContext.ctl[i] = gScript.values[i];
        }
    }

    gContext.previewMode = 0;
    loadControlValues();
    if (!resultSet()) StartWithAdvanceState();
    // A run that was cancelled or failed is tidied up as any other; what
    // ended it stays the result the host sees.
    const ps::int16 runResult = gLive->result;
    dispatchEvent(EventFinish, gContext);
    savePersistentData(gContext, *gParams);
    if (runResult != ps::noErr) setResult(runResult);
    if (resultSet()) releaseRunResources();
}

void DoContinue() {
    traceMessage("DoContinue:\n Didn't expect to come here!");
    ps::FilterRecord* record = gStuff();
    if (record->abortProc && record->abortProc()) {
        setResult(1);
        return;
    }
    if (!record->advanceState) DoFilterRectNoAdvanceState();
    if (record->advanceState || !DoNextRect()) {
        // Empty rectangles end the host's loop.
        record->inRect = ps::Rect16{};
        record->outRect = ps::Rect16{};
    }
}

// The pixels are written by now: a recording that fails loses the recording,
// not the run, which a host would otherwise roll back.
void DoFinish() {
    traceMessage("DoFinish:\n Nothing much to do!");
    const ps::OSErr scriptError = writeScriptParameters(*gStuff(), gScript);
    if (scriptError != ps::noErr) traceMessage("DoFinish:\n the recording failed (%d)", int(scriptError));
    releaseRunResources();
}

}  // namespace vel
