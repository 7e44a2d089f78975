// The dialog services on Wine's real registry, message boxes and common
// file dialogs. Every box and dialog a test opens is answered by the test.
#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "dialog_services.h"
#include "message_box_responder.h"
#include "plugin_globals.h"

namespace vel::test {
namespace {

// Every test's registry values go under this HKCU key, and TearDown deletes its whole tree.
constexpr char kTestKey[] = "Software\\VelutineServicesTest";

// A parameter block of the test's own as the services' registry state.
class Services : public ::testing::Test {
protected:
    void SetUp() override {
        // The services keep their registry state in the block that gParams points at, as
        // setRegistryKey filling block->registryKey shows. Each test therefore gets a zeroed block
        // of its own, with no dialog window set.
        std::memset(block.get(), 0, sizeof(ParameterBlock));
        gParams = block.get();
        gContext.dialogWindow = nullptr;
    }
    void TearDown() override {
        // gParams is cleared before the fixture frees the block, so it never points at freed
        // memory.
        gParams = nullptr;
        RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey);
    }
    std::unique_ptr<ParameterBlock> block = std::make_unique<ParameterBlock>();
};

void setValue(HKEY key, const char* name, DWORD type, const void* data, DWORD size) {
    // An ASSERT inside a void helper returns only from the helper, and the calling test goes on.
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
}

TEST_F(Services, ReadRegistryStringResultsAndBuffers) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\VelutineServicesTest\\A&B", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Each size counts the terminating null: 6 for "hello", 17 for the 16-character text and 7 for
    // "%TEMP%".
    setValue(key, "Text", REG_SZ, "hello", 6);
    const DWORD number = 5;
    setValue(key, "Number", REG_DWORD, &number, sizeof number);
    setValue(key, "Long", REG_SZ, "0123456789abcdef", 17);
    setValue(key, "Expand", REG_EXPAND_SZ, "%TEMP%", 7);
    RegCloseKey(key);

    struct Case {
        const char* keyPath;
        const char* value;
        int size;
        int result;
        const char* buffer;  // null: untouched
    };
    // Non-REG_SZ values answer 13 with an empty buffer. A 10-byte buffer gets 9 characters and the
    // null along with ERROR_MORE_DATA, while 17 bytes fit all 16 characters. A missing key answers
    // 12 and leaves the buffer alone.
    const Case cases[] = {
        // The key path passes through the text expander: "&amp;" is "&".
        {"Software\\VelutineServicesTest\\A&amp;B", "Text", 64, 0, "hello"},
        {"Software\\VelutineServicesTest\\A&B", "Number", 64, 13, ""},
        {"Software\\VelutineServicesTest\\A&B", "Expand", 64, 13, ""},
        {"Software\\VelutineServicesTest\\A&B", "Long", 10, ERROR_MORE_DATA, "012345678"},
        {"Software\\VelutineServicesTest\\A&B", "Long", 17, 0, "0123456789abcdef"},
        {"Software\\VelutineServicesTest\\A&B", "Absent", 64, ERROR_FILE_NOT_FOUND, ""},
        {"Software\\VelutineServicesTest\\Missing", "Text", 64, 12, nullptr},
    };
    EXPECT_EQ(setRegistryRoot(HKEY_CURRENT_USER), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keyPath) + " " + c.value);
        // The key is set afresh for every case, so the missing key shows up only in
        // readRegistryString's result.
        EXPECT_EQ(setRegistryKey("%s", c.keyPath), 0);
        char buffer[80];
        // The 'x' filling shows which bytes were written. buffer[c.size] must stay 'x' in every
        // case, and in the untouched case the first and last bytes must stay 'x' too.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(readRegistryString(buffer, c.size, "%s", c.value), c.result);
        if (c.buffer) {
            EXPECT_STREQ(buffer, c.buffer);
        } else {
            EXPECT_EQ(buffer[0], 'x');
            EXPECT_EQ(buffer[c.size - 1], 'x');
        }
        EXPECT_EQ(buffer[c.size], 'x') << "written past the buffer";
    }
}

TEST_F(Services, RegistryKeyIsCutToItsField) {
    const std::string longPath(400, 'k');
    EXPECT_EQ(setRegistryKey("%s", longPath.c_str()), 0);
    // A 400-character path fills registryKey up to its last byte, which holds the null.
    EXPECT_EQ(std::strlen(block->registryKey), sizeof block->registryKey - 1);
}

TEST_F(Services, MessageBoxesFormatExpandAndAnswer) {
    // infoBox takes its caption from this text, as the info case expects "Velutine 2".
    std::strcpy(gContext.texts[kTextTitle], "Velutine 2");
    const std::string longText(1500, 'a');
    struct Case {
        const char* name;
        int button;
        std::function<int()> show;
        const char* caption;
        std::string text;
        int answer;
    };
    // The question is answered with IDYES and returns 6, and the error text passes through the
    // expander, so "&amp;" becomes "&". The 1500-character text is cut to 1023 characters, and
    // Retry returns 4. infoBox returns nothing, so its case reports IDOK itself.
    const Case cases[] = {
        {"question", IDYES, [] { return messageBox(52, "Question", "Go %d?", 3); }, "Question", "Go 3?", 6},
        {"error", IDOK, [] { return errorBox("%s %d", "a &amp; b", 7); }, "Error", "a & b 7", IDOK},
        {"long", IDOK, [&] { return errorBox("%s", longText.c_str()); }, "Error", longText.substr(0, 1023), IDOK},
        {"retry", IDRETRY, [] { return errorRetryBox("Again?"); }, "Error", "Again?", 4},
        {"info", IDOK, [] { infoBox("n = %d", 5); return IDOK; }, "Velutine 2", "n = 5", IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each responder answers with c.button and records every box shown while it lives.
        MessageBoxResponder responder(c.button);
        EXPECT_EQ(c.show(), c.answer);
        const std::vector<SeenBox> seen = responder.seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].caption, c.caption);
        EXPECT_EQ(seen[0].text, c.text);
    }
}

// Runs `act` on the file dialog titled `title` once it shows.
std::thread answerFileDialog(const char* title, std::function<void(HWND)> act) {
    // title and act are captured by value for the thread. A dialog not seen within 10 seconds is
    // left alone and the thread simply ends.
    return std::thread([title, act] {
        HWND dialog = waitForDialog([title](HWND w) { return windowText(w) == title; }, 10000);
        if (dialog) act(dialog);
    });
}

TEST_F(Services, FileDialogsReturnTheChoiceOrMinusOneAndKeepTheNameOnCancel) {
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    const std::string path = std::string(folder) + "velutine-pick.prs";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);

    // The name starts as "start.prs" so the test can show that a cancel leaves it unchanged.
    char name[MAX_PATH] = "start.prs";
    std::int32_t fileOffset = -1, extensionOffset = -1, filterIndex = 1;
    FileDialogRequest request{};
    request.file = name;
    request.fileSize = sizeof name;
    request.fileOffset = &fileOffset;
    request.extensionOffset = &extensionOffset;
    // The filter ends in two nulls: the written \0 plus the literal's own.
    request.filter = "Presets\0*.prs\0All files\0*.*\0";
    request.filterIndex = &filterIndex;
    request.initialFolder = folder;
    request.title = "Pick one";
    request.defaultExtension = "prs";
    request.options = OFN_FILEMUSTEXIST | OFN_ENABLEHOOK;  // the hook must be removed

    // The answering thread starts before openFileDialog, which blocks until the dialog closes. The
    // join comes after, so the thread has finished before the next step.
    std::thread cancel = answerFileDialog("Pick one", [](HWND d) { PostMessageA(d, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(openFileDialog(request), -1);
    cancel.join();
    EXPECT_STREQ(name, "start.prs");

    std::thread choose = answerFileDialog("Pick one", [&path](HWND d) {
        SetDlgItemTextA(d, 0x47C, path.c_str());  // the file-name box
        PostMessageA(d, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(openFileDialog(request), 0);
    choose.join();
    EXPECT_STREQ(name, path.c_str());
    // fileOffset points at the file name after its folder, and extensionOffset points at the text
    // after the dot.
    EXPECT_STREQ(name + fileOffset, "velutine-pick.prs");
    EXPECT_STREQ(name + extensionOffset, "prs");

    request.title = "Save it";
    std::thread cancelSave = answerFileDialog("Save it", [](HWND d) { PostMessageA(d, WM_COMMAND, IDCANCEL, 0); });
    // Cancelling the save dialog keeps the path that the open dialog chose.
    EXPECT_EQ(saveFileDialog(request), -1);
    cancelSave.join();
    EXPECT_STREQ(name, path.c_str());
    DeleteFileA(path.c_str());
}

TEST_F(Services, ShellOpenOfAMissingFileFails) {
    // A path that does not exist makes shellOpen answer 0.
    EXPECT_EQ(shellOpen("open", "Z:\\no\\such\\velutine-file.xyz", nullptr, nullptr), 0);
}

}  // namespace
}  // namespace vel::test
