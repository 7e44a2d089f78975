// The update check for real under Wine: the real filter module, loaded by
// the test host, finds our WinSparkle.dll through "InstallPath", and its
// About box's "Yes" makes the library fetch a feed from a server on
// 127.0.0.1 that the test runs (the feed address replaced through the
// settings key's override value). Every window the check opens is read and
// answered by the test.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "feed_server.h"
#include "filter_session.h"
#include "message_box_responder.h"
#include "waiting.h"

namespace vel::test {
namespace {

// InstallPath under this machine-wide key is where the module looks for the update library's
// folder.
constexpr char kProductKey[] = "Software\\corvanthelmist\\Velutine 2";
// Per-user settings the test writes and reads: CheckForUpdates, AppcastOverride, SkipThisVersion
// and LastCheckTime.
constexpr char kSettingsKey[] = "Software\\corvanthelmist\\Velutine 2\\WinSparkle";
// Both the offer window and the library's message boxes carry this caption, so isOffer also checks
// for a control.
constexpr char kCaption[] = "Software Update";
constexpr int kOfferText = 1001;
constexpr int kSkipButton = 1003;

// Turns a build path such as "C:/x/lib" into "C:\x\lib" before it goes to the registry.
std::string windowsPath(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

void setValue(HKEY root, const char* key, const char* name, const std::string& value) {
    HKEY opened = nullptr;
    RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr);
    // The size counts the terminating NUL, as REG_SZ data includes it.
    RegSetValueExA(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1));
    RegCloseKey(opened);
}

std::string valueOf(const char* name) {
    char value[256] = {};
    DWORD size = sizeof value;
    // A value that is missing, not a string or larger than the buffer all read back as an empty
    // string.
    if (RegGetValueA(HKEY_CURRENT_USER, kSettingsKey, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return {};
    return value;
}

// Puts the same version in the item's title and in the enclosure's version attribute, so that
// version is the one the library compares.
std::string feedOf(const std::string& version) {
    return "<?xml version=\"1.0\"?><rss version=\"2.0\" "
           "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel><item>"
           "<title>Velutine " + version + "</title><link>https://www.example.org/velutine</link>"
           "<enclosure url=\"https://www.example.org/v.exe\" sparkle:version=\"" + version +
           "\"/></item></channel></rss>";
}

bool isOffer(HWND window) { return windowText(window) == kCaption && GetDlgItem(window, kOfferText); }

class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override {
        loadDisplayDriver();
        setValue(HKEY_LOCAL_MACHINE, kProductKey, "InstallPath", windowsPath(VEL_UPDATE_LIBRARY_DIR));
        // Starts each test without a SkipThisVersion or LastCheckTime left by an earlier one.
        RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKey);
        // Automatic checks are off by default so only the About path reaches the server, unless a
        // test turns them on.
        setValue(HKEY_CURRENT_USER, kSettingsKey, "CheckForUpdates", "0");
        pointAt(server.port());
    }
    void TearDown() override {
        RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKey);
        RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, kProductKey, "InstallPath");
    }
    static void pointAt(int port) {
        setValue(HKEY_CURRENT_USER, kSettingsKey, "AppcastOverride",
                 "http://127.0.0.1:" + std::to_string(port) + "/pub/sparkle/velutine2.xml");
    }
    FeedServer server;
    // "Check for new version?" gets Yes; the library's own boxes OK.
    MessageBoxResponder responder{[](const SeenBox& box) {
        return box.caption == "Check for new version?" ? IDYES : IDOK;
    }};
    std::string seenBoxes() {
        std::string all;
        for (const SeenBox& box : responder.seen()) all += box.caption + ": " + box.text + "\n";
        return all;
    }
    std::vector<std::string> boxesCaptioned(const std::string& caption) {
        std::vector<std::string> texts;
        for (const SeenBox& box : responder.seen())
            if (box.caption == caption) texts.push_back(box.text);
        return texts;
    }
};

// All cases run in one fixture, so state carries over: "skipped before" sees the SkipThisVersion
// of 2.12 that "newer, skipped" stored, and the order of the cases matters.
TEST_F(UpdateCheck, AboutYesChecksTheFeedAndAnswersOnce) {
    enum class Then { Later, Skip, Message };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        Then then;
        std::string shown;  // the offer's text, or the message's
    };
    const std::string failedTo = "The update check failed: ";
    const Case cases[] = {
        {"newer", [&] { server.serve(200, feedOf("2.12")); }, Then::Later,
         "A new version of Velutine is available: 2.12 (you have 2.11)"},
        {"same version", [&] { server.serve(200, feedOf("2.11")); }, Then::Message,
         "Velutine 2.11 is the newest version."},
        {"newer, skipped", [&] { server.serve(200, feedOf("2.12")); }, Then::Skip,
         "A new version of Velutine is available: 2.12 (you have 2.11)"},
        {"skipped before: no offer", [&] { server.serve(200, feedOf("2.12")); }, Then::Message,
         "Velutine 2.12 is available; you chose to skip this version. You have 2.11."},
        {"malformed XML", [&] { server.serve(200, "<rss><channel><item>"); }, Then::Message,
         failedTo + "the update feed is damaged: the feed ends inside <item>."},
        {"empty feed", [&] { server.serve(200, "<rss><channel><title>Velutine</title></channel></rss>"); },
         Then::Message, failedTo + "the update feed lists no version."},
        {"empty answer", [&] { server.serve(200, ""); }, Then::Message,
         failedTo + "the update feed is damaged: the feed is empty."},
        {"404", [&] { server.serve(404, "gone"); }, Then::Message,
         failedTo + "the update server answered with status 404."},
        {"refused", [&] { pointAt(FeedServer::closedPort()); }, Then::Message,
         failedTo + "could not connect to the update server."},
        {"no answer", [&] { server.keepSilent(); }, Then::Message,
         failedTo + "the update server did not answer within 10 seconds."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Clears the boxes of the previous case so the checks below see only this one's.
        responder.clear();
        FilterSession session(VEL_FILTER_MODULE);
        ASSERT_NE(session.dialog(), nullptr);
        ASSERT_TRUE(session.waitForFirstSetUp());
        // No error box may appear merely from loading the library during set-up.
        EXPECT_TRUE(boxesCaptioned("WinSparkle Error").empty());
        ASSERT_TRUE(session.about());
        // Message cases are read through the responder; the offer is a dialog of its own and is
        // found by window instead.
        if (c.then == Then::Message) {
            ASSERT_TRUE(waitFor("the library's message", [&] { return !boxesCaptioned(kCaption).empty(); }));
            EXPECT_EQ(boxesCaptioned(kCaption), std::vector<std::string>{c.shown});
        } else {
            HWND offer = waitForDialog(isOffer, 60000);
            ASSERT_NE(offer, nullptr) << "no offer";
            EXPECT_EQ(windowText(GetDlgItem(offer, kOfferText)), c.shown);
            // "Later" is IDCANCEL on the offer; "Skip" is its skip button, which should store the
            // skipped version.
            const int button = c.then == Then::Skip ? kSkipButton : IDCANCEL;
            PostMessageA(offer, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
            ASSERT_TRUE(waitFor("the offer to close", [&] { return !IsWindow(offer); }));
        }
        session.close();
        // Exactly one update question per case: the About click asks once and nothing asks again.
        EXPECT_EQ(boxesCaptioned("Check for new version?").size(), 1u);
        EXPECT_TRUE(boxesCaptioned("WinSparkle Error").empty());
        if (c.then == Then::Skip) {
            EXPECT_EQ(valueOf("SkipThisVersion"), "2.12");
        }
        // Restores the feed address, because the "refused" case points it at a closed port and the
        // following case still needs the server.
        pointAt(server.port());
    }
}

TEST_F(UpdateCheck, AutomaticCheckOffersOnceADayAndNeverWhenSwitchedOff) {
    server.serve(200, feedOf("2.12"));
    {
        SCOPED_TRACE("switched off: no request at all");
        FilterSession session(VEL_FILTER_MODULE);
        ASSERT_NE(session.dialog(), nullptr);
        // Closing joins the worker, so a check started by the library would already have reached
        // the server.
        session.close();  // joins any check the library started
        EXPECT_EQ(server.requests(), 0);
    }
    setValue(HKEY_CURRENT_USER, kSettingsKey, "CheckForUpdates", "1");
    {
        SCOPED_TRACE("switched on: the offer comes by itself");
        FilterSession session(VEL_FILTER_MODULE);
        ASSERT_NE(session.dialog(), nullptr);
        HWND offer = waitForDialog(isOffer, 60000);
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(windowText(GetDlgItem(offer, kOfferText)),
                  "A new version of Velutine is available: 2.12 (you have 2.11)");
        PostMessageA(offer, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        session.close();
        // One request: the automatic check ran once, and the offer came without any About click.
        EXPECT_EQ(server.requests(), 1);
        EXPECT_FALSE(valueOf("LastCheckTime").empty());
    }
    {
        // LastCheckTime from the previous session is from today, so opening again makes no
        // request.
        SCOPED_TRACE("the same day: no second check");
        FilterSession session(VEL_FILTER_MODULE);
        ASSERT_NE(session.dialog(), nullptr);
        session.close();
        EXPECT_EQ(server.requests(), 1);
    }
    // The offer is a dialog, not a message box, so the responder must have seen nothing in all
    // three sessions.
    EXPECT_TRUE(responder.seen().empty()) << "an automatic check shows no box";
}

TEST_F(UpdateCheck, AModuleCopiedByHandOpensWithoutABoxAndOffersNoCheck) {
    // Without InstallPath the module finds no library folder.
    RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, kProductKey, "InstallPath");
    FilterSession session(VEL_FILTER_MODULE);
    ASSERT_NE(session.dialog(), nullptr);
    ASSERT_TRUE(session.waitForFirstSetUp());
    ASSERT_TRUE(session.about());
    // An offer would be asked before the click's handler returns, so before
    // the Cancel posted after it is seen.
    session.close();
    EXPECT_EQ(seenBoxes(), "");
    // The library must never have been loaded into this process.
    EXPECT_EQ(GetModuleHandleA("WinSparkle.dll"), nullptr);
}

// Closing the filter joins the check: a server that never answers holds the
// dialog no longer than the check's own 10-second limit (Wine's WinHTTP does
// not cut a waiting request short when its handle is closed), and the check
// cut off says nothing.
TEST_F(UpdateCheck, ClosingTheFilterWhileTheCheckWaitsEndsWithinItsLimit) {
    server.keepSilent();
    FilterSession session(VEL_FILTER_MODULE);
    ASSERT_NE(session.dialog(), nullptr);
    ASSERT_TRUE(session.waitForFirstSetUp());
    ASSERT_TRUE(session.about());
    // Waiting for the request to reach the server makes sure close() happens while the check is
    // still waiting.
    ASSERT_TRUE(waitFor("the request", [&] { return server.requests() == 1; })) << seenBoxes();
    const auto start = std::chrono::steady_clock::now();
    session.close();
    // Twenty seconds leaves slack over the check's own ten-second limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_TRUE(boxesCaptioned(kCaption).empty()) << "a check cut short by cleanup says nothing";
}

}  // namespace
}  // namespace vel::test
