// Opens the filter dialog of an installed module the way a host does, opens
// About, answers every box with No and says what it saw: for the installer
// test, which runs it in a prefix of its own.
// Usage: update_dialog_probe.exe MODULE offer|none
// Exit 0 when the only box was the update question (offer) or there was
// none at all (none).
#include <cstdio>
#include <string>

#include "filter_session.h"
#include "message_box_responder.h"
#include "waiting.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string expected = argv[2];
    vel::test::MessageBoxResponder responder(IDNO);
    bool opened = false;
    {
        vel::test::FilterSession session(argv[1]);
        opened = session.dialog() && session.waitForFirstSetUp() && session.about();
        // The dialog drops a click that comes while the About click's own
        // handler still runs: Cancel only once the question has gone.
        if (opened && expected == "offer")
            vel::test::waitFor("the update question to be answered", [&] {
                return !responder.seen().empty() && !FindWindowA(nullptr, "Check for new version?");
            });
    }
    std::string seen;
    for (const vel::test::SeenBox& box : responder.seen()) seen += "[" + box.caption + ": " + box.text + "]";
    std::printf("dialog %s; boxes: %s\n", opened ? "opened" : "did NOT open", seen.empty() ? "none" : seen.c_str());
    const std::string offer = "[Check for new version?: Would you like to check now if a new version of this plugin is available?]";
    return opened && seen == (expected == "offer" ? offer : std::string()) ? 0 : 1;
}
