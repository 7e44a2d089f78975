// `TProgressForm`: the borderless window that shows a filter's progress: a
// centred label on top and a smooth bar below, centred on the screen.
#pragma once

#include <windows.h>

#include <string>

class TProgressForm {
public:
    TProgressForm();  // created hidden
    ~TProgressForm();
    TProgressForm(const TProgressForm&) = delete;
    TProgressForm& operator=(const TProgressForm&) = delete;

    HWND Handle() const { return window_; }
    HWND lblProgress() const { return label_; }
    HWND ProgressBar() const { return bar_; }

    void SetText(const std::wstring& text);
    // The bar runs 0..total and stands at done; then pending paint messages
    // are delivered so the window shows it during a long run.
    void SetProgress(int done, int total);
    void Show();
    void Hide();
    bool Visible() const { return IsWindowVisible(window_) != FALSE; }

private:
    HWND window_ = nullptr;
    HWND label_ = nullptr;
    HWND bar_ = nullptr;
    HFONT font_ = nullptr;
};

// Delivers the thread's pending paint messages and nothing else. A quit
// message found on the way ends this and is posted again for the main loop.
void ProcessPaintMessages();
