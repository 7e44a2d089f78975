// Dialog services on the Windows API.
#include "dialog_services.h"

#include <windows.h>
#include <cderr.h>
#include <commdlg.h>
#include <shellapi.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "expand_text.h"
#include "plugin_globals.h"

namespace vel {

namespace {

// Size of formatted texts and registry value names; anything longer is cut.
constexpr std::size_t kMessageSize = 1024;
constexpr int kFormatFailed = 13;
constexpr int kNoKey = 12;

// The live dialog window, or null when none is open, in which case the boxes have no owner.
HWND owner() { return static_cast<HWND>(gContext.dialogWindow); }

// printf into `text`, cut and terminated; false when the format fails.
bool formatInto(char* text, std::size_t size, const char* format, va_list arguments) {
    // The text starts empty, so a null or failed format shows an empty box rather than stale
    // bytes.
    text[0] = 0;
    if (!format) return false;
    const int written = std::vsnprintf(text, size, format, arguments);
    text[size - 1] = 0;
    return written >= 0;
}

// The format result is not checked here: a failed format shows an empty text. The text goes
// through expandText and every box is task-modal.
int showBox(std::uint32_t options, const char* caption, const char* format, va_list arguments) {
    char text[kMessageSize];
    formatInto(text, sizeof text, format, arguments);
    return MessageBoxA(owner(), expandText(text), caption, options | MB_TASKMODAL);
}

}  // namespace

int messageBox(std::uint32_t options, const char* caption, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // The answer is the button MessageBoxA reports.
    const int answer = showBox(options, caption, format, arguments);
    va_end(arguments);
    return answer;
}

void infoBox(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // The caption is the title text of the live context.
    showBox(MB_OK | MB_ICONINFORMATION, gContext.texts[kTextTitle], format, arguments);
    va_end(arguments);
}

int errorRetryBox(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int answer = showBox(MB_ABORTRETRYIGNORE | MB_ICONERROR, "Error", format, arguments);
    va_end(arguments);
    return answer;
}

int errorBox(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int answer = showBox(MB_OK | MB_ICONERROR, "Error", format, arguments);
    va_end(arguments);
    return answer;
}

namespace {

constexpr DWORD kHookAndTemplate = OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE;

// The flags in removed are stripped from the caller's options and OFN_EXPLORER is always added.
// Success returns 0 and fills the optional outputs; a failure returns the extended error code; a
// cancel, with no error code, restores the name and returns -1.
int runFileDialog(const FileDialogRequest& request, DWORD removed, BOOL(WINAPI* show)(LPOPENFILENAMEA)) {
    // A missing or zero-size name buffer is reported with the dialog library's own invalid-name
    // code.
    if (!request.file || request.fileSize < 1) return FNERR_INVALIDFILENAME;
    // A cancelled dialog must leave the caller's name as it was.
    const std::string initial(request.file, strnlen(request.file, std::size_t(request.fileSize)));

    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner();
    dialog.lpstrFilter = request.filter;
    dialog.lpstrCustomFilter = request.customFilter;
    dialog.nMaxCustFilter = request.customFilter ? DWORD(request.customFilterSize) : 0;
    // Without a filter index the dialog starts on the first filter pair.
    dialog.nFilterIndex = request.filterIndex ? DWORD(*request.filterIndex) : 1;
    dialog.lpstrFile = request.file;
    dialog.nMaxFile = DWORD(request.fileSize);
    dialog.lpstrFileTitle = request.fileTitle;
    dialog.nMaxFileTitle = request.fileTitle ? DWORD(request.fileTitleSize) : 0;
    dialog.lpstrInitialDir = request.initialFolder;
    dialog.lpstrTitle = request.title;
    dialog.lpstrDefExt = request.defaultExtension;
    dialog.Flags = (request.options & ~removed) | OFN_EXPLORER;

    if (show(&dialog)) {
        if (request.fileOffset) *request.fileOffset = dialog.nFileOffset;
        if (request.extensionOffset) *request.extensionOffset = dialog.nFileExtension;
        if (request.filterIndex) *request.filterIndex = std::int32_t(dialog.nFilterIndex);
        if (request.finalOptions) *request.finalOptions = dialog.Flags;
        return 0;
    }
    const DWORD error = CommDlgExtendedError();
    if (error != 0) return int(error);
    std::memcpy(request.file, initial.data(), initial.size());
    // strnlen stopped at the buffer size, so a name that filled the buffer unterminated is
    // restored as it was, without a terminator.
    if (initial.size() < std::size_t(request.fileSize)) request.file[initial.size()] = 0;
    return -1;
}

}  // namespace

int openFileDialog(const FileDialogRequest& request) {
    return runFileDialog(request, kHookAndTemplate, GetOpenFileNameA);
}

int saveFileDialog(const FileDialogRequest& request) {
    // Save additionally strips multiple selection from the caller's options.
    return runFileDialog(request, kHookAndTemplate | OFN_ALLOWMULTISELECT, GetSaveFileNameA);
}

int shellOpen(const char* verb, const char* file, const char* parameters, const char* folder) {
    const auto started = reinterpret_cast<INT_PTR>(
        ShellExecuteA(owner(), verb, file, parameters, folder, SW_SHOWNORMAL));
    // ShellExecuteA reports success with a value above 32; here success maps to -1 and anything
    // else to 0.
    return started > 32 ? -1 : 0;
}

int setRegistryRoot(NativeHandle root) {
    // Predefined keys are 32-bit values sign-extended into a handle, so the
    // block's 32-bit field gives them back whole in the 64-bit build too.
    if (gParams) gParams->registryRoot = std::int32_t(reinterpret_cast<std::intptr_t>(root));
    return 0;
}

int setRegistryKey(const char* format, ...) {
    // Without a block nothing is stored and 0 is still returned.
    if (!gParams) return 0;
    va_list arguments;
    va_start(arguments, format);
    // The key text is cut to the block field's size and always terminated.
    const bool formatted = formatInto(gParams->registryKey, sizeof gParams->registryKey, format, arguments);
    va_end(arguments);
    return formatted ? 0 : kFormatFailed;
}

namespace {

bool isPredefinedKey(HKEY key) {
    const auto value = std::uint32_t(reinterpret_cast<std::uintptr_t>(key));
    // Handles in this range are treated as the system's predefined roots, which are not closed.
    return value >= 0x80000000u && value <= 0x80000070u;
}

// Closes the key we opened, never a predefined one (those are not ours).
class OpenedKey {
public:
    explicit OpenedKey(HKEY key) : key_(key) {}
    ~OpenedKey() {
        if (key_ && !isPredefinedKey(key_)) RegCloseKey(key_);
    }
    OpenedKey(const OpenedKey&) = delete;
    OpenedKey& operator=(const OpenedKey&) = delete;
    HKEY get() const { return key_; }
    // Releases the key once and clears it, so the destructor then does nothing; the close status
    // is returned.
    LONG close() {
        const HKEY key = key_;
        key_ = nullptr;
        return key && !isPredefinedKey(key) ? RegCloseKey(key) : ERROR_SUCCESS;
    }

private:
    HKEY key_;
};

// A value that is not REG_SZ clears the buffer and gives kFormatFailed; a value too long is read
// again whole and its start kept; otherwise the query status is returned.
int readValue(HKEY key, const char* name, char* buffer, std::int32_t size) {
    DWORD type = 0;
    DWORD length = DWORD(size);
    LONG status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &length);
    if (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        // The type is checked on ERROR_MORE_DATA too, so an over-long non-string value is also
        // rejected.
        if (type != REG_SZ) {
            std::memset(buffer, 0, std::size_t(size));
            return kFormatFailed;
        }
    }
    if (status == ERROR_MORE_DATA) {
        // The system leaves the buffer undefined; keep the value's start.
        std::vector<char> whole(length + 1, 0);
        DWORD wholeLength = length;
        if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(whole.data()),
                             &wholeLength) == ERROR_SUCCESS)
            std::memcpy(buffer, whole.data(), std::size_t(size) - 1);
        else
            std::memset(buffer, 0, std::size_t(size));
    }
    return int(status);
}

}  // namespace

int readRegistryString(char* buffer, std::int32_t size, const char* format, ...) {
    // A size of at least 1 is required because buffer[size - 1] is written at the end.
    if (!buffer || size < 1) return ERROR_INVALID_PARAMETER;
    char name[kMessageSize];
    va_list arguments;
    va_start(arguments, format);
    const bool formatted = formatInto(name, sizeof name, format, arguments);
    va_end(arguments);
    if (!formatted) return kFormatFailed;

    // Without a block the root is the current user's hive and the key path expands from an empty
    // text.
    const HKEY root = gParams ? reinterpret_cast<HKEY>(std::intptr_t(gParams->registryRoot))
                              : HKEY_CURRENT_USER;
    // The expander's buffer is shared: keep each expansion before the next.
    const std::string path = expandText(gParams ? gParams->registryKey : "");
    const std::string valueName = expandText(name);

    HKEY opened = nullptr;
    // A failed open returns kNoKey rather than the system's code.
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return kNoKey;
    OpenedKey key(opened);

    // Cleared first, so a failed read leaves an empty string.
    std::memset(buffer, 0, std::size_t(size));
    int result = readValue(key.get(), valueName.c_str(), buffer, size);
    const LONG closed = key.close();
    // A failed close overrides the read's result.
    if (closed != ERROR_SUCCESS) result = int(closed);
    // Terminates a value that filled the buffer exactly.
    buffer[size - 1] = 0;
    return result;
}

}  // namespace vel
