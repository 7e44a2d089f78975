// The event dispatcher with its own fault frame around every handler.
#include <windows.h>

#include "error_boxes.h"
#include "events.h"
#include "fault_guard.h"
#include "plugin_globals.h"

namespace vel {

namespace {

// Null until attachEffect; the table it points to is not owned here.
const EffectHandlers* gHandlers = nullptr;

struct EventCall {
    int event;
    FilterContext* context;
    int answer;
};

int deliver(int event, FilterContext& context) {
    // With no effect attached, every handler in this empty table is null, so each event takes its
    // default answer: 1 for init and start, 0 for control, process and finish.
    const EffectHandlers none{};
    const EffectHandlers& h = gHandlers ? *gHandlers : none;
    switch (event) {
    case EventInit: return h.onInit ? h.onInit(context) : 1;
    case EventControl:
        return h.onControl ? h.onControl(context, context.eventControl, context.eventCode,
                                         context.eventValue)
                           : 0;
    case EventStart: return h.onStart ? h.onStart(context) : 1;
    case EventProcess: return h.onProcess ? h.onProcess(context) : 0;
    case EventFinish: return h.onFinish ? h.onFinish(context) : 0;
    // Unknown events answer 1.
    default: return 1;
    }
}

// Adapts runGuarded's void* body to an EventCall. A fault leaves `answer` at its preset 0.
void deliverGuarded(void* argument) {
    auto* call = static_cast<EventCall*>(argument);
    call->answer = deliver(call->event, *call->context);
}

}  // namespace

void attachEffect(const EffectHandlers* handlers) { gHandlers = handlers; }

void abandonEvents() {
    if (gHandlers && gHandlers->releaseAfterFault) gHandlers->releaseAfterFault();
}

void applyInitialControls(ParameterBlock& block) {
    if (gHandlers && gHandlers->initialControls) gHandlers->initialControls(block);
}

int dispatchEvent(int event, FilterContext& context) {
    EventCall call{event, &context, 0};
    const std::uint32_t code = runGuarded(deliverGuarded, &call);
    if (code == 0) return call.answer;
    // The effect releases what the fault stranded before anything is reported.
    abandonEvents();
    // describeException false means the code is re-raised as non-continuable for an outer handler.
    if (!describeException(code)) {
        // Not ours to explain: let the entry point's guard report it.
        RaiseException(code, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    }
    // Preview runs set no result, but both paths answer userCanceledErr.
    if (context.previewMode == 0) setResult(ps::userCanceledErr);
    return ps::userCanceledErr;
}

}  // namespace vel
