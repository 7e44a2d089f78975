// Shows the update library's offer window for a screenshot: the library is
// pointed at a feed with a newer release served on 127.0.0.1, asked to check,
// and its offer kept open until the screenshot script is done.
// Usage: update_offer_shot.exe READY_FILE DONE_FILE
#include <windows.h>

#include <cstdio>
#include <string>

#include "feed_server.h"
#include "message_box_responder.h"
#include "shot_handshake.h"

namespace {

constexpr char kSettingsKey[] = "Software\\corvanthelmist\\Velutine 2\\WinSparkle";

// Goes through void* to turn GetProcAddress's generic pointer into the exact function type asked
// for.
template <typename Function>
Function entry(HMODULE library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    vel::test::loadDisplayDriver();
    // The server outlives the screenshot session.
    vel::test::FeedServer server(std::chrono::seconds(150));
    server.serve(200,
                 "<rss xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel><item>"
                 "<title>Velutine 2.12</title><link>https://www.example.org/velutine</link>"
                 "<sparkle:releaseNotesLink>https://www.example.org/notes</sparkle:releaseNotesLink>"
                 "<enclosure url=\"https://www.example.org/v.exe\" sparkle:version=\"2.12\"/></item></channel></rss>");
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    const std::string feed = "http://127.0.0.1:" + std::to_string(server.port()) + "/pub/sparkle/velutine2.xml";
    RegSetValueExA(key, "AppcastOverride", 0, REG_SZ, reinterpret_cast<const BYTE*>(feed.c_str()), DWORD(feed.size() + 1));
    // A skip stored by an earlier run would hide the offer for this version.
    RegDeleteValueA(key, "SkipThisVersion");
    RegCloseKey(key);

    HMODULE library = LoadLibraryA(VEL_UPDATE_LIBRARY);
    if (!library) return 3;
    using Text = void(__cdecl*)(const char*);
    // Declares version 2.11, so the served 2.12 counts as newer and is offered.
    entry<void(__cdecl*)(const char*, const char*, const char*)>(library, "win_sparkle_set_app_detailsA")(
        "corvanthelmist", "Velutine", "2.11");
    entry<Text>(library, "win_sparkle_set_registry_path")(kSettingsKey);
    // AppcastOverride in the settings key replaces this address, so the feed comes from the local
    // server.
    entry<Text>(library, "win_sparkle_set_appcast_url")("https://www.example.org/unused.xml");
    entry<void(__cdecl*)()>(library, "win_sparkle_check_update_with_ui")();

    // The offer is recognised by the same control the update check test uses for the offer's text.
    HWND offer = vel::test::waitForDialog([](HWND w) { return GetDlgItem(w, 1001) != nullptr; }, 60000);
    if (offer) {
        // Forces the offer to paint fully before the script is told it may take the picture.
        RedrawWindow(offer, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Sleep(300);
        vel::test::announceReady(argv[1]);
        // Keeps the offer open until the script signals it is done.
        vel::test::waitForDone(argv[2]);
    }
    entry<void(__cdecl*)()>(library, "win_sparkle_cleanup")();  // closes the offer
    FreeLibrary(library);
    // Removes the settings written above so later runs start clean.
    RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKey);
    std::printf("offer %s\n", offer ? "shown" : "NOT shown");
    return offer ? 0 : 1;
}
