/*
 * Copies a bitmap to the clipboard in two steps: TBitmap32::CopyToClipboard first, then the alpha
 * block added under the registered format. Every failing platform call turns into EClipboardError,
 * carrying the system's message for the last error code.
 */
#include "eg_clipboard_bitmap32.h"

#include "clipboard_alpha.h"

#include <cstring>
#include <string>

namespace {

[[noreturn]] void raiseLastError() {
    const DWORD code = GetLastError();
    char* text = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    // When the system has no text for the code, the message becomes, for example, "Clipboard error
    // 5."
    std::string message = text ? text : "Clipboard error " + std::to_string(code) + ".";
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    throw EClipboardError(message);
}

UINT alphaFormat() {
    // The format is registered on the first call only; a failed registration (0) stays cached, so
    // each later call throws again.
    static const UINT format = RegisterClipboardFormatW(kAlphaChannelFormatName);
    if (!format) raiseLastError();
    return format;
}

void addAlphaChannel(const TBitmap32& bitmap) {
    const std::vector<std::uint8_t> block = AlphaChannelBlock(bitmap);
    const UINT format = alphaFormat();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, block.size());
    if (!memory) raiseLastError();
    void* bytes = GlobalLock(memory);
    if (!bytes) {
        GlobalFree(memory);
        raiseLastError();
    }
    std::memcpy(bytes, block.data(), block.size());
    GlobalUnlock(memory);
    if (!OpenClipboard(nullptr)) {
        GlobalFree(memory);
        raiseLastError();
    }
    // On success the clipboard owns the memory. On failure it is freed here, and the error code is
    // saved first because the cleanup calls can overwrite it.
    if (!SetClipboardData(format, memory)) {
        const DWORD code = GetLastError();
        GlobalFree(memory);
        CloseClipboard();
        SetLastError(code);
        raiseLastError();
    }
    if (!CloseClipboard()) raiseLastError();
}

}  // namespace

void CopyBitmapToClipboard(HWND owner, const TBitmap32& bitmap) {
    if (!bitmap.CopyToClipboard(owner)) raiseLastError();
    addAlphaChannel(bitmap);
}
