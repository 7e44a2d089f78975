// Opens the real filter dialog through the test host at whatever DPI the
// Wine prefix is set to, and checks what a user would see: every control's
// text fits its rectangle (measured with the control's own font), and the
// dialog fits the screen's work area. Waits for a screenshot in between.
// Usage: filter_dialog_fit_probe.exe READY_FILE DONE_FILE
// Prints one line per control with text; exit 0 when nothing is clipped and
// the dialog fits the work area FIT_WORK_AREA names ("WIDTH HEIGHT"; the
// screen's when unset).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "message_box_responder.h"
#include "resource_ids.h"
#include "shot_handshake.h"
#include "test_host.h"

namespace {

std::wstring textOf(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

std::string narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out.push_back(c < 128 ? static_cast<char>(c) : '?');
    return out;
}

// The room a control gives its text, inside the frame and beside the box
// or arrow the system draws.
struct Room {
    bool measured = false;
    SIZE size{};
    bool wraps = false;
};

Room roomFor(HWND control, UINT dpi) {
    wchar_t className[64] = {};
    GetClassNameW(control, className, 64);
    const std::wstring kind = className;
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    RECT client{};
    GetClientRect(control, &client);
    Room room;
    room.size = {client.right, client.bottom};
    const int edge = MulDiv(3, static_cast<int>(dpi), 96);
    if (_wcsicmp(kind.c_str(), L"Button") == 0) {
        const LONG type = style & BS_TYPEMASK;
        if (type == BS_GROUPBOX) {
            room.size.cx -= 4 * edge;
            room.size.cy = client.bottom;  // the caption sits on the frame
        } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                   type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE) {
            room.size.cx -= GetSystemMetrics(SM_CXMENUCHECK) + edge;
        } else if (style & (BS_BITMAP | BS_ICON)) {
            return room;
        } else {
            // inside the raised edge, with the focus rectangle's pixel beside the text
            room.size.cx -= 2 * (GetSystemMetrics(SM_CXEDGE) + 1);
            room.size.cy -= 2 * GetSystemMetrics(SM_CYEDGE);
        }
        room.wraps = style & BS_MULTILINE;
    } else if (_wcsicmp(kind.c_str(), L"Static") == 0) {
        const LONG type = style & SS_TYPEMASK;
        if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_LEFTNOWORDWRAP)
            return room;
        room.wraps = type != SS_LEFTNOWORDWRAP;
    } else if (_wcsicmp(kind.c_str(), L"ComboBox") == 0) {
        room.size.cx -= GetSystemMetrics(SM_CXVSCROLL) + 2 * edge;
    } else {
        return room;  // edit boxes scroll, other classes draw their own way
    }
    room.measured = true;
    return room;
}

SIZE extentOf(HWND control, const std::wstring& text, const Room& room) {
    HDC dc = GetDC(control);
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT r{0, 0, room.wraps ? room.size.cx : 0, 0};
    DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | (room.wraps ? DT_WORDBREAK : DT_SINGLELINE));
    // a word longer than the line is not broken: it overhangs
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return {r.right - r.left, r.bottom - r.top};
}

struct Finding {
    int clipped = 0;
    int measured = 0;
};

void checkText(HWND control, const std::wstring& text, const Room& room, Finding& finding) {
    const SIZE need = extentOf(control, text, room);
    const bool clipped = need.cx > room.size.cx || need.cy > room.size.cy;
    ++finding.measured;
    if (clipped) ++finding.clipped;
    std::printf("%-7s id %5d \"%s\": text %ld x %ld, room %ld x %ld\n",
                clipped ? "CLIPPED" : "fits", GetDlgCtrlID(control), narrow(text).c_str(), need.cx,
                need.cy, room.size.cx, room.size.cy);
}

Finding checkControls(HWND dialog, UINT dpi) {
    Finding finding;
    for (HWND control = GetWindow(dialog, GW_CHILD); control;
         control = GetWindow(control, GW_HWNDNEXT)) {
        if (!IsWindowVisible(control)) continue;
        const Room room = roomFor(control, dpi);
        if (!room.measured) continue;
        wchar_t className[64] = {};
        GetClassNameW(control, className, 64);
        if (_wcsicmp(className, L"ComboBox") == 0) {
            // every choice shows in the box once picked
            const int count = static_cast<int>(SendMessageW(control, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                wchar_t item[256] = {};
                if (SendMessageW(control, CB_GETLBTEXTLEN, i, 0) < 256)
                    SendMessageW(control, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
                if (item[0]) checkText(control, item, room, finding);
            }
            continue;
        }
        const std::wstring text = textOf(control);
        if (!text.empty()) checkText(control, text, room, finding);
    }
    return finding;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const char* readyFile = argv[1];
    const char* doneFile = argv[2];
    vel::test::loadDisplayDriver();
    vel::test::MessageBoxResponder boxes(IDOK);  // the update library's notice, when it comes
    vel::test::TestHost host(VEL_FILTER_MODULE);
    if (!host.loaded()) return 3;
    host.acceptFilterDialog = false;
    host.resizeImage(640, 480);

    HDC screen = GetDC(nullptr);
    const UINT dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    if (const char* area = std::getenv("FIT_WORK_AREA")) {
        int width = 0, height = 0;
        if (std::sscanf(area, "%d %d", &width, &height) == 2) work = {0, 0, width, height};
    }

    Finding finding;
    bool opened = false, fits = false;
    std::thread driver([&] {
        HWND dialog = vel::test::waitForDialog(
            [](HWND w) { return GetDlgItem(w, VEL_ITEM_PREVIEW_FRAME) != nullptr; }, 60000);
        if (!dialog) {
            vel::test::announceReady(readyFile);
            return;
        }
        opened = true;
        RECT box{};
        GetWindowRect(dialog, &box);
        fits = box.right - box.left <= work.right - work.left &&
               box.bottom - box.top <= work.bottom - work.top;
        std::printf("dpi %u: dialog %ld x %ld, work area %ld x %ld: %s\n", dpi,
                    box.right - box.left, box.bottom - box.top, work.right - work.left,
                    work.bottom - work.top, fits ? "fits" : "DOES NOT FIT");
        finding = checkControls(dialog, dpi);
        RedrawWindow(dialog, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        vel::test::announceReady(readyFile);
        vel::test::waitForDone(doneFile, 60000);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    host.call(ps::filterSelectorParameters);
    host.call(ps::filterSelectorPrepare);
    host.call(ps::filterSelectorStart);
    driver.join();
    std::printf("%d texts measured, %d clipped\n", finding.measured, finding.clipped);
    return opened && fits && finding.clipped == 0 && finding.measured > 0 ? 0 : 1;
}
