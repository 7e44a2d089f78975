// Opens the real filter dialog with one control of every kind, for a
// screenshot, and closes it with OK once the screenshot is taken.
// Usage: dialog_gallery.exe READY_FILE DONE_FILE
// The icon is looked up along KX_PATH as "gallery.ico" (the script makes it).
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <thread>

#include "control_kinds.h"
#include "control_operations.h"
#include "dialog_fixture.h"
#include "dialog_operations.h"
#include "events.h"
#include "message_box_responder.h"
#include "shot_handshake.h"
#include "test_host.h"

namespace {

using namespace vel;

// Path of the picture for control 22. main fills it before attachEffect and the Start call,
// because onInit hands its c_str to setControlImage when the dialog is built.
std::string gMetafile;


// A small picture drawn into an enhanced metafile file.
std::string writeMetafile() {
    // The file goes into the temp folder as gallery.emf. The same path is returned whether or not
    // the metafile device could be created.
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "gallery.emf";
    HDC dc = CreateEnhMetaFileA(nullptr, path.c_str(), nullptr, nullptr);
    if (!dc) return path;
    HBRUSH red = CreateSolidBrush(RGB(200, 40, 40));
    HBRUSH blue = CreateSolidBrush(RGB(40, 60, 200));
    SelectObject(dc, red);
    Ellipse(dc, 0, 0, 40, 40);
    SelectObject(dc, blue);
    Rectangle(dc, 20, 20, 48, 48);
    // CloseEnhMetaFile finishes the file on disk and returns a handle. Deleting that handle frees
    // only the memory copy, so the file stays for control 22. The brushes are deleted only after
    // the device is closed, since the last one was still selected into it.
    DeleteEnhMetaFile(CloseEnhMetaFile(dc));
    DeleteObject(red);
    DeleteObject(blue);
    return path;
}

// Runs at EventInit and lays out a 600 by 250 dialog in three columns. Most controls get a value
// away from zero, so the screenshot shows each kind in a set state rather than blank.
int onInit(FilterContext&) {
    setDialogTitle("Every control");
    setDialogPosition(0, -1, -1, 600, 250);
    // Left column: sliders, lists and texts.
    createControl(1, ScrollBarWithEdit, "Radius", 285, 8, 75, 8, 0, 0, 0, 3);
    setControlValue(1, 120);
    // A range of 0 to 1000 with divisor 10 makes the value 425 read as 42.5 in the companion edit
    // box.
    createControl(13, TrackbarWithEdit, "Amount", 285, 22, 75, 14, 0, 0, 0, 3);
    setControlRange(13, 0, 1000);
    setControlDivisor(13, 10);
    setControlValue(13, 425);
    createControl(2, ScrollBar, "", 245, 44, 140, 8, 0, 0, 0, 3);
    setControlValue(2, 60);
    createControl(3, Trackbar, "", 245, 56, 140, 14, 0, 0, 0, 3);
    setControlValue(3, 200);
    // Item 1, Glow, is selected. The items are given as one newline-separated string, as for the
    // list box, list bar and list view below.
    createControl(12, ComboBox, "Normal Blur\nGlow\nMisty", 285, 76, 100, 60, CBS_DROPDOWNLIST | WS_VSCROLL, 0, 0, 3);
    setControlLabel(12, "Style");
    setControlValue(12, 1);
    createControl(15, EditBox, "", 245, 94, 140, 12, WS_BORDER | ES_AUTOHSCROLL, 0, 0, 3);
    setControlText(15, "An edit box");
    createControl(16, StaticText, "A static text", 245, 110, 140, 8, 0, 0, 0, 3);
    createControl(11, ListBox, "First item\nSecond item\nThird item\nFourth item", 245, 122, 140, 40,
                  WS_BORDER | WS_VSCROLL, 0, 0, 3);
    setControlValue(11, 2);

    // Middle column: buttons and the tab control.
    createControl(9, GroupBox, "Options", 395, 4, 110, 60, BS_GROUPBOX, 0, 0, 3);
    createControl(7, CheckBox, "Luminosity", 403, 16, 90, 10, BS_AUTOCHECKBOX, 0, 0, 3);
    setControlValue(7, 1);
    // WS_GROUP on Fast starts a radio group of two, so Fast (checked) and Precise exclude each
    // other.
    createControl(8, RadioButton, "Fast", 403, 30, 90, 10, BS_AUTORADIOBUTTON | WS_GROUP, 0, 0, 3);
    setControlValue(8, 1);
    createControl(18, RadioButton, "Precise", 403, 44, 90, 10, BS_AUTORADIOBUTTON, 0, 0, 3);
    createControl(6, PushButton, "Randomize", 395, 70, 54, 14, WS_GROUP, 0, 0, 3);
    createControl(10, CustomButton, "Custom", 451, 70, 54, 14, BS_PUSHBUTTON, 0, 0, 3);
    // A tab control with two pages. Controls 17 and 19 are put on page 0 through setControlSheet,
    // so they show only while Basic is selected.
    createControl(27, TabControl, "Basic\nAdvanced", 395, 92, 110, 70, 0, 0, 0, 3);
    createControl(17, StaticText, "On the first page", 403, 112, 90, 8, 0, 0, 0, 3);
    setControlSheet(17, 27, 0);
    createControl(19, TransparentImage, "", 403, 126, 78, 16, 0, 0, 0, 3);
    setControlImage(19, "NEWURLON.BMP", 0);
    setControlSheet(19, 27, 0);

    // Right column: list bar, list view and pictures.
    createControl(28, ListBar, "One\nTwo\nThree", 540, 8, 55, 11, WS_BORDER, 0, 0, 3);
    setControlLabel(28, "Pages");
    setControlValue(28, 0);
    createControl(29, ListView, "First row\nSecond row\nThird row", 515, 26, 80, 36, WS_BORDER, 0, 0, 3);
    setControlValue(29, 1);
    setControlPosition(29, -1, -1, -1, -1);  // the column as wide as the view
    createControl(20, BitmapKind, "", 245, 172, -1, -1, 0, 0, 0, 3);
    setControlImage(20, "TITLEOFF.BMP", 0);
    createControl(21, IconKind, "", 515, 72, -1, -1, 0, 0, 0, 3);
    setControlImage(21, "gallery.ico", 0);
    // Unlike the bitmap and icon above it, the metafile gets an explicit 32 by 32 size.
    createControl(22, Metafile, "", 555, 72, 32, 32, 0, 0, 0, 3);
    setControlImage(22, gMetafile.c_str(), 0);
    setControlTooltip(1, "The blur's radius", 0);

    // Indices 254 and 255 are the ones the values test checks for the cancel and OK actions. The
    // driver thread ends the dialog through IDOK rather than through these buttons.
    createControl(254, PushButton, "Cancel", 550, 228, 45, 14, 0, 0, 0, 3);
    createControl(255, PushButton, "OK", 500, 228, 45, 14, BS_DEFPUSHBUTTON, 0, 0, 3);
    // The progress and zoom controls are moved to a strip at the bottom left, on the same row as
    // OK and Cancel.
    setControlPosition(kProgressControl, 5, 232, 80, 9);
    setControlPosition(kZoomControl, 91, 232, -1, -1);
    return 1;
}

const EffectHandlers kHandlers = {onInit, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

// Exits with 2 on a wrong argument count. It exits with 0 only when the dialog showed, Start
// returned 0 and no message box appeared; otherwise it exits with 1.
int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const char* readyFile = argv[1];
    const char* doneFile = argv[2];
    gMetafile = writeMetafile();
    attachEffect(&kHandlers);
    vel::test::MessageBoxResponder responder;
    vel::test::TestHost host(vel::test::linkedEntry);
    host.acceptFilterDialog = false;

    bool shown = false;
    // This thread stays blocked inside the Start call while that call runs the dialog, so finding,
    // signalling and closing the dialog is done by a second thread. shown is written only by that
    // thread and read only after join.
    std::thread driver([&] {
        // The dialog is recognised by item 101, the fixture's preview item, with a limit of 15
        // seconds.
        HWND dialog = vel::test::waitForDialog([](HWND w) { return GetDlgItem(w, 101) != nullptr; }, 15000);
        if (!dialog) return;
        shown = true;
        // Forces the dialog and every child to erase and paint now, before the ready signal, so
        // the screenshot sees every control drawn.
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // An empty READY_FILE is the signal that the dialog can be captured.
        if (FILE* f = std::fopen(readyFile, "w")) std::fclose(f);
        vel::test::waitForDone(doneFile, 15000);
        // Posted rather than sent, because this thread does not own the dialog. The dialog ends
        // and host.call below returns, whatever waitForDone answered.
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    host.call(ps::filterSelectorParameters);
    const ps::int16 result = host.call(ps::filterSelectorStart);
    driver.join();
    // Any message box seen is printed for the log; a single one fails the run.
    for (const vel::test::SeenBox& box : responder.seen())
        std::printf("box \"%s\": %s\n", box.caption.c_str(), box.text.c_str());
    std::printf("dialog shown %d, result %d\n", shown, result);
    attachEffect(nullptr);
    return shown && result == 0 && responder.seen().empty() ? 0 : 1;
}
