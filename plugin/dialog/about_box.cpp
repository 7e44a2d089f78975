// About box window procedure.
#include "about_box.h"

#include <windows.h>

#include <algorithm>

#include "control_pictures.h"
#include "module_file.h"
#include "pi_filter.h"
#include "plugin_globals.h"
#include "resource_ids.h"

namespace vel {

namespace {

// The picture and the memory context it is selected into, while the box is open.
struct AboutPicture {
    // Loaded from the module's resources by load() and deleted by release().
    HBITMAP bitmap = nullptr;
    HDC dc = nullptr;
    // The object that selecting the picture pushed out of the memory context; release() puts it
    // back first, so the context is deleted with what it started with and the picture can be
    // deleted on its own.
    HGDIOBJ displaced = nullptr;
    int width = 0;
    int height = 0;

    // Tries the DPI-specific picture only when pictureNameForDpi gives a name other than the base
    // one, then falls back to the numbered resource. On false, dc stays null, so WM_ERASEBKGND
    // leaves erasing to the default handling.
    bool load(HWND dialog) {
        // drawn for the box's DPI when the module carries that picture
        const std::string forDpi = pictureNameForDpi("about.bmp", windowDpi(dialog));
        if (forDpi != "about.bmp")
            bitmap = static_cast<HBITMAP>(
                LoadImageA(moduleInstance(), forDpi.c_str(), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
        if (!bitmap)
            bitmap = static_cast<HBITMAP>(LoadImageA(moduleInstance(), MAKEINTRESOURCEA(VEL_ABOUT_BITMAP_ID),
                                                     IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
        if (!bitmap) return false;
        BITMAP info{};
        GetObjectA(bitmap, sizeof info, &info);
        width = info.bmWidth;
        height = info.bmHeight;
        HDC windowDC = GetDC(dialog);
        dc = CreateCompatibleDC(windowDC);
        // The memory context takes the window's mapping mode so that the picture's size means the
        // same units as the window's.
        SetMapMode(dc, GetMapMode(windowDC));
        ReleaseDC(dialog, windowDC);
        displaced = SelectObject(dc, bitmap);
        return true;
    }
    // Assigning a fresh AboutPicture clears every field, so a second release() does nothing and a
    // later load() starts from empty.
    void release() {
        if (dc) {
            SelectObject(dc, displaced);
            DeleteDC(dc);
        }
        if (bitmap) DeleteObject(bitmap);
        *this = AboutPicture{};
    }
};

// A single shared picture: WM_INITDIALOG loads it and WM_DESTROY releases it.
AboutPicture gPicture;

// Reads gStuff() as an About record; a missing record or missing platform data gives no owner
// window.
HWND hostWindow() {
    const auto* about = reinterpret_cast<const ps::AboutRecord*>(gStuff());
    if (!about || !about->platformData) return nullptr;
    return reinterpret_cast<HWND>(static_cast<const ps::PlatformData*>(about->platformData)->hwnd);
}

// Left (or top) of a box of `size` centred on [origin, origin + span), kept
// on a screen of `screen` pixels.
int centredOnScreen(int origin, int span, int size, int screen) {
    // For example, origin 900, span 200 and size 300 give 900 + max(0, -100) / 2 = 900; 900 + 300
    // exceeds a 1024-pixel screen, so the box moves to 724. A result below zero becomes 0.
    int position = origin + std::max(0, span - size) / 2;
    if (position + size > screen) position = screen - size;
    return std::max(0, position);
}

void centreOverParent(HWND box) {
    HWND parent = GetParent(box);
    RECT area{};
    if (parent) {
        GetClientRect(parent, &area);
        // Maps the client rectangle's two corners to screen coordinates; without a parent, the
        // whole desktop is used instead.
        MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&area), 2);
    } else {
        GetWindowRect(GetDesktopWindow(), &area);
    }
    RECT boxRect{};
    GetWindowRect(box, &boxRect);
    const int width = boxRect.right - boxRect.left;
    const int height = boxRect.bottom - boxRect.top;
    const int left = centredOnScreen(area.left, area.right - area.left, width,
                                     GetSystemMetrics(SM_CXSCREEN));
    const int top = centredOnScreen(area.top, area.bottom - area.top, height,
                                    GetSystemMetrics(SM_CYSCREEN));
    SetWindowPos(box, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
}

// The ids whose text is drawn straight over the picture; -1 is the id of unnamed static items.
bool isTextItem(int id) { return id == IDOK || id == VEL_ABOUT_TEXT_ID || id == -1; }

INT_PTR CALLBACK aboutProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        centreOverParent(box);
        gPicture.load(box);
        SetDlgItemTextA(box, VEL_ABOUT_TEXT_ID, aboutVersionText());
        return TRUE;
    case WM_ERASEBKGND: {
        if (!gPicture.dc) return FALSE;
        HDC dc = reinterpret_cast<HDC>(wParam);
        RECT client{};
        GetClientRect(box, &client);
        SetStretchBltMode(dc, COLORONCOLOR);
        // Stretches the whole picture over the client area. COLORONCOLOR drops rows and columns
        // instead of blending them.
        StretchBlt(dc, 0, 0, client.right, client.bottom, gPicture.dc, 0, 0, gPicture.width,
                   gPicture.height, SRCCOPY);
        // Tells the dialog manager that the background has been erased.
        SetWindowLongPtrA(box, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG: {
        // The short conversion turns an id stored as 0xFFFF into -1, so unnamed statics match
        // isTextItem.
        const int id = short(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)));
        if (!isTextItem(id)) return FALSE;
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        // Black text with no background, over a brush that paints nothing, leaves the picture from
        // WM_ERASEBKGND visible behind the text.
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    }
    // Any click on the box closes it.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        EndDialog(box, IDOK);
        return TRUE;
    case WM_COMMAND: {
        const int id = short(LOWORD(wParam));
        // TRUE is returned for every command, including ids that do not close the box.
        if (id == IDOK || id == IDCANCEL || id == VEL_ABOUT_TEXT_ID || id == -1) EndDialog(box, IDOK);
        return TRUE;
    }
    case WM_DESTROY:
        gPicture.release();
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

const char* aboutVersionText() {
    // The leading newlines move the version down within its text item. The pointer size picks the
    // 32-bit or 64-bit wording at compile time.
    return sizeof(void*) == 8 ? "\n\n\n\nVersion 2.11 (64-bit)" : "\n\n\n\nVersion 2.11 (32-bit)";
}

bool showAbout(std::int16_t fromDialog) {
    // A nonzero fromDialog uses the filter dialog's window as parent; otherwise the host's window
    // from the About record.
    HWND parent = fromDialog ? static_cast<HWND>(gContext.dialogWindow) : hostWindow();
    // The box always ends with IDOK: 0 (a parent that is no window) and -1
    // (anything else) mean it never opened.
    return DialogBoxParamA(moduleInstance(), "ABOUT", parent, aboutProc, 0) == IDOK;
}

}  // namespace vel
