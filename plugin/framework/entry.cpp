// One host call, start to end.
#include "entry.h"

#include "dialog_lifecycle.h"
#include "error_boxes.h"
#include "events.h"
#include "fault_guard.h"
#include "plugin_globals.h"
#include "plugin_handle.h"
#include "process_request.h"
#include "resource_ids.h"
#include "run_resources.h"
#include "selectors.h"

namespace vel {

namespace {

struct EntryCall {
    ps::int16 selector;
    void* record;
    std::intptr_t* data;
    ps::int16* result;
    // Outlives a fault in the call, so the run's cleanup still finds the
    // host's record (and its buffer suite) through it.
    PluginGlobals live;
};

void dispatchSelector(ps::int16 selector) {
    switch (selector) {
    case ps::filterSelectorAbout: DoAbout(); break;
    case ps::filterSelectorParameters: DoParameters(); break;
    case ps::filterSelectorPrepare: DoPrepare(); break;
    case ps::filterSelectorStart: DoStart(); break;
    case ps::filterSelectorContinue: DoContinue(); break;
    case ps::filterSelectorFinish: DoFinish(); break;
    default: setResult(ps::filterBadParameters); break;
    }
}

// The effect's buffers, the request's scratch images and the run's
// resources of a run that did not get to its own cleanup.
void releaseInterruptedRun() {
    abandonDialog();
    abandonEvents();
    abandonRequest();
    releaseRunResources();
}

void entryBody(void* argument) {
    EntryCall& call = *static_cast<EntryCall*>(argument);
    auto* stored = static_cast<PluginGlobals*>(pluginHandleData(reinterpret_cast<void*>(*call.data)));
    if (!stored) {
        PluginHandleMaster* handle = createPluginHandle(sizeof(PluginGlobals));
        if (!handle) {
            *call.result = ps::memFullErr;
            return;
        }
        *call.data = reinterpret_cast<std::intptr_t>(handle);
        stored = static_cast<PluginGlobals*>(handle->data);
    }

    PluginGlobals& live = call.live;
    live = *stored;
    gLive = &live;
    live.gStuff = static_cast<ps::FilterRecord*>(call.record);
    live.result = ps::noErr;
    // The block of an earlier call may have been freed by the host since;
    // only this call's record says where it is now.
    gParams = call.selector == ps::filterSelectorAbout || !live.gStuff
                  ? nullptr
                  : static_cast<ParameterBlock*>(pluginHandleData(live.gStuff->parameters));

    try {
        dispatchSelector(call.selector);
    } catch (...) {
        // No C++ exception may reach the host.
        releaseInterruptedRun();
        showFrameworkError();
        live.result = 1;
    }
    if (live.result == ps::filterBadParameters) {
        showErrorString(VEL_STRING_INTERFACE_PROBLEM);
        live.result = 1;
    }

    *call.result = live.result;
    *stored = live;
    gLive = nullptr;
}

// What an interrupted call leaves behind: the run's arrays, buffers and GDI
// objects, and a live-globals pointer that must not outlive the call.
void abandonCall() {
    if (gLive) releaseInterruptedRun();
    gLive = nullptr;
}

// An exception raised in a host callback is on its way to the host's own
// handler outside this call.
void entryUnwound(void*) { abandonCall(); }

}  // namespace

void runEntry(ps::int16 selector, void* record, std::intptr_t* data, ps::int16* result) {
    if (!data || !result) return;
    EntryCall call{selector, record, data, result, {}};
    if (runGuarded(entryBody, &call, entryUnwound) != 0) {
        abandonCall();
        showFrameworkError();
        // The box already told the user; a host that pre-set 0 must not take
        // the crashed call for a success.
        *result = 1;
    }
}

}  // namespace vel
