// Puts one of the editor's windows on screen for a screenshot:
//   window_shots document|resize|update|about|progress IMAGE READY_FILE DONE_FILE
// READY_FILE appears once the window is up; the window closes when
// DONE_FILE appears (window_shots.sh takes the picture in between).
#include "child_form.h"
#include "cv_about_box.h"
#include "cv_resize.h"
#include "image_files.h"
#include "progress_form.h"
#include "shot_handshake.h"
#include "update_form.h"
#include "waiting.h"

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// The MDI client that makeFrame creates; frameProc passes it to DefFrameProcW, and the document
// shot creates its child form inside it.
HWND gClient = nullptr;

LRESULT CALLBACK frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Quitting here is what ends messageLoop once a posted WM_CLOSE destroys the frame, so wmain
    // can go on to join the signaller thread.
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefFrameProcW(window, gClient, message, wParam, lParam);
}

HWND makeFrame() {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = frameProc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    c.lpszClassName = L"WindowShotsFrame";
    RegisterClassExW(&c);
    HWND frame = CreateWindowExW(0, c.lpszClassName, L"corvanthelmist Stillroom", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                 10, 10, 1000, 740, nullptr, nullptr, c.hInstance, nullptr);
    CLIENTCREATESTRUCT client{};
    // MDI children get ids that count up from this value.
    client.idFirstChild = 50000;
    RECT r;
    GetClientRect(frame, &r);
    gClient = CreateWindowExW(WS_EX_CLIENTEDGE, L"MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                              r.right, r.bottom, frame, nullptr, c.hInstance, &client);
    ShowWindow(frame, SW_SHOW);
    return frame;
}

// Signals READY once `target()` names a visible window, then waits for DONE
// and closes it with `close`.
std::thread signaller(std::wstring ready, std::wstring done, std::function<HWND()> target, UINT close, WPARAM wParam) {
    // The lambda copies its captures because the thread outlives this call. If waitFor gives up,
    // window stays null, and nothing is posted after DONE.
    return std::thread([=] {
        HWND window = nullptr;
        vel::test::waitFor("the window to take", [&] { return (window = target()) != nullptr; });
        // Ready is announced only 300 ms after the window is first found visible.
        Sleep(300);
        vel::test::announceReady(ready);
        vel::test::waitForDone(done);
        if (window) PostMessageW(window, close, wParam, 0);
    });
}

HWND visibleWindow(const wchar_t* title) {
    HWND w = FindWindowW(nullptr, title);
    return w && IsWindowVisible(w) ? w : nullptr;
}

void messageLoop() {
    MSG m;
    // A result of 0 (quit) or -1 (error) ends the loop.
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Exits with 2 on a wrong argument count, as it does for an unknown kind below.
    if (argc != 5) return 2;
    const std::wstring what = argv[1], image = argv[2], ready = argv[3], done = argv[4];
    HWND frame = makeFrame();
    if (what == L"document") {
        TChildForm* form = TChildForm::Create(gClient, L"chelsea.png");
        try {
            LoadImageFile(image, form->ImgView().Bitmap());
        } catch (const EImageFileError&) {  // no test photo here: a colour ramp instead
            TBitmap32& ramp = form->ImgView().Bitmap();
            ramp.SetSize(400, 300);
            for (int y = 0; y < 300; ++y)
                for (int x = 0; x < 400; ++x) *ramp.PixelPtr(x, y) = 0xFF000000u | (x * 255 / 399) << 16 | (y * 255 / 299) << 8 | 128;
        }
        form->ImgView().SetResampler(imaging::DisplayResampler::Linear);
        form->ImgView().SetScaleMode(TScaleMode::Scale);
        form->ImgView().Bitmap().Changed();
        form->ResetUndoBase();
        FitToImage(form, 1000, 740, 0);
        // WM_CLOSE to the frame destroys it, and frameProc's quit then ends messageLoop.
        std::thread t = signaller(ready, done, [frame] { return IsWindowVisible(frame) ? frame : nullptr; }, WM_CLOSE, 0);
        messageLoop();
        t.join();
    } else if (what == L"resize") {
        // The modal dialog runs on this thread, so the signaller finds it by title and posts
        // IDCANCEL, which lets ShowModalWithXY return before the join.
        std::thread t = signaller(ready, done, [] { return visibleWindow(L"Resize Image"); }, WM_COMMAND, IDCANCEL);
        TCVResize(frame).ShowModalWithXY(451, 300);
        t.join();
    } else if (what == L"update") {
        // two made-up products, removed again afterwards
        const std::wstring base = L"SOFTWARE\\corvanthelmist\\";
        const wchar_t* products[] = {L"Shots Example Filter", L"Shots Example Editor"};
        for (const wchar_t* product : products) {
            HKEY key;
            RegCreateKeyExW(HKEY_CURRENT_USER, (base + product + L"\\WinSparkle").c_str(), 0, nullptr, 0, KEY_WRITE,
                            nullptr, &key, nullptr);
            RegSetValueExW(key, L"CheckForUpdates", 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(product == products[0] ? L"1" : L"0"), 4);
            RegCloseKey(key);
        }
        {
            // The form lives in this inner scope, so it is destroyed before the products' keys are
            // deleted below.
            TUpdateForm form(frame);
            form.Populate();
            form.Show();
            // The frame is already visible from makeFrame, so the target is found at once; closing
            // the frame ends the loop while the form is shown over it.
            std::thread t = signaller(ready, done, [frame] { return frame; }, WM_CLOSE, 0);
            messageLoop();
            t.join();
        }
        for (const wchar_t* product : products) RegDeleteTreeW(HKEY_CURRENT_USER, (base + product).c_str());
    } else if (what == L"about") {
        TCVAboutBox box(frame, L"About Stillroom", EditorAboutText());
        // The about box is closed by a posted Enter key-down rather than by WM_CLOSE.
        std::thread t = signaller(ready, done, [&box] { return IsWindowVisible(box.Handle()) ? box.Handle() : nullptr; },
                                  WM_KEYDOWN, VK_RETURN);
        box.ShowModal();
        t.join();
    } else if (what == L"progress") {
        // Unlike the other shots, the progress form is not given the frame; closing the frame
        // still ends messageLoop.
        TProgressForm progress;
        progress.SetText(L"Applying Filter Velutine 2...");
        progress.Show();
        progress.SetProgress(40, 100);
        std::thread t = signaller(ready, done, [frame] { return frame; }, WM_CLOSE, 0);
        messageLoop();
        t.join();
    } else {
        return 2;
    }
    return 0;
}
