// Hosts that lack a service or answer a call in their own way: the filter
// still honours the user's Cancel, says when it cannot run, replays what
// was recorded and keeps a run whose pixels are written.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "preview_fixture.h"
#include "script_keys.h"
#include "waiting.h"

namespace vel::test {
namespace {

constexpr char kNeedsDisplayPixels[] = "This plug-in requires Adobe Photoshop 2.5.2 or later functionality";
constexpr char kCannotRun[] =
    "This host program cannot run this filter: it does not let filters read and change the image.";

using HostQuirks = PreviewDialogTest;

// Each row starts from the unfiltered image with no boxes seen, removes one host service or arms a
// descriptor error, then runs the host's calls. It checks the result, whether the pixels changed
// and the exact list of box texts, in order. The two callbacks are put back from `sound`
// afterwards, so a row never inherits a removed service.
TEST_F(HostQuirks, EachQuirkEndsTheRunAsTheUserAndTheHostExpect) {
    host.loadImage(96, 80, coffeeCorner(96, 80).rgb);
    // A copy taken before any row clears a callback; it is the source the loop restores from.
    const ps::FilterRecord sound = host.record();
    struct Row {
        const char* name;
        std::function<void()> arrange;
        // Runs the host's calls for one use of the filter; answers the result
        // the host is left with.
        std::function<ps::int16()> use;
        ps::int16 result;
        bool filtered;
        std::vector<std::string> boxes;
    };
    auto inDialog = [&](int command) {
        // A dialog that never opens answers -99, which no row expects, so the row fails on its
        // result instead of waiting.
        if (!open()) return ps::int16(-99);
        PostMessageA(dialog_, WM_COMMAND, WPARAM(command), 0);
        return waitForEnd();
    };
    // Plays back 60 for the first control with the dialog suppressed, so Start filters without
    // opening it. The read close's answer is reset straight after Start, so only that close sees
    // the injected error.
    auto replay = [&](ps::OSErr closeAnswer) {
        host.descriptors().closeReadError = closeAnswer;
        host.descriptors().play({{scriptKey("0000"), 60}}, ps::plugInDialogDontDisplay);
        const ps::int16 result = host.call(ps::filterSelectorStart);
        host.descriptors().closeReadError = ps::noErr;
        EXPECT_EQ(host.parameterBlock()->controls[0].value, 60);
        return result;
    };
    // `fails` picks which descriptor error Finish meets; the error is set only around Finish and
    // cleared after it. The image after Start is the reference, so a Finish that rewrote the
    // pixels would fail the check.
    auto finishFailing = [&](ps::OSErr FakeDescriptors::*fails) {
        const ps::int16 started = replay(ps::noErr);
        EXPECT_EQ(started, 0);
        const std::vector<std::uint8_t> written = host.image();
        host.descriptors().*fails = -1705;
        const ps::int16 result = host.call(ps::filterSelectorFinish);
        host.descriptors().*fails = ps::noErr;
        EXPECT_EQ(host.image(), written) << "Finish leaves the written pixels";
        return result;
    };
    const Row rows[] = {
        {"no displayPixels: Cancel leaves the image",
         [&] { host.record().displayPixels = nullptr; }, [&] { return inDialog(IDCANCEL); }, 1, false,
         {kNeedsDisplayPixels}},
        {"no displayPixels: OK filters", [&] { host.record().displayPixels = nullptr; },
         [&] { return inDialog(IDOK); }, 0, true, {kNeedsDisplayPixels}},
        {"no advanceState: the user is told and the run fails",
         [&] { host.record().advanceState = nullptr; },
         [&] {
             // Parameters comes before Start, as a host's menu entry calls them.
             host.call(ps::filterSelectorParameters);
             return host.call(ps::filterSelectorStart);
         },
         1, false, {kCannotRun}},
        {"the read close reports absent keys: the played values filter", [] {},
         [&] { return replay(-1715); }, 0, true, {}},
        {"a failing put at Finish loses the recording, not the run", [] {},
         [&] { return finishFailing(&FakeDescriptors::putIntegerError); }, 0, true, {}},
        {"a failing close at Finish loses the recording, not the run", [] {},
         [&] { return finishFailing(&FakeDescriptors::closeWriteError); }, 0, true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Undo comes before `before` is taken, so `filtered` compares against the loaded photo and
        // not against an earlier row's output.
        host.undo();
        const std::vector<std::uint8_t> before = host.image();
        responder.clear();
        row.arrange();
        EXPECT_EQ(row.use(), row.result);
        EXPECT_EQ(host.image() != before, row.filtered);
        std::vector<std::string> texts;
        for (const SeenBox& box : responder.seen()) texts.push_back(box.text);
        EXPECT_EQ(texts, row.boxes);
        host.record().displayPixels = sound.displayPixels;
        host.record().advanceState = sound.advanceState;
    }
}

}  // namespace
}  // namespace vel::test
