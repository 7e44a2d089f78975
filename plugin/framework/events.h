// The one way into the effect: an event number and FilterContext.
#pragma once

#include "filter_context.h"

namespace vel {

enum Event : int {
    EventInit = 0,
    EventControl = 1,
    EventStart = 3,
    EventProcess = 4,
    EventFinish = 5,
};

// The effect's handlers. A null entry answers as an effect without that
// handler would: Init and Start 1, Control, Process and Finish 0.
// initialControls gives a newly made parameter block the effect's control
// values, before any dialog or script has set them; null leaves them as made.
struct EffectHandlers {
    int (*onInit)(FilterContext& context);
    int (*onControl)(FilterContext& context, int control, int code, int value);
    int (*onStart)(FilterContext& context);
    int (*onProcess)(FilterContext& context);
    int (*onFinish)(FilterContext& context);
    void (*initialControls)(ParameterBlock& block);
    // After a fault ended a handler midway: gives back what the handler had
    // taken and its own cleanup never reached. Null: nothing to give back.
    void (*releaseAfterFault)();
};

// The handlers dispatchEvent calls from now on; null detaches them.
void attachEffect(const EffectHandlers* handlers);

// Delivers one event. A fault inside a handler that describeException
// handles ends the event with -128 (and, outside the preview, makes the run's
// result -128); any other fault goes on to the entry point's guard.
int dispatchEvent(int event, FilterContext& context);

// A call ended by a fault or a host's exception: the effect gives back what
// its interrupted handler held.
void abandonEvents();

// Lets the attached effect set up the controls of a newly made block.
void applyInitialControls(ParameterBlock& block);

}  // namespace vel
