// `TCVResize`: the "Resize Image" dialog. Width and height edits (digits
// only, 1 to 32000 with up-down buttons) follow each other by the chosen
// rule: keep the image's proportions, make it square, or neither.
#pragma once

#include <windows.h>

class TCVResize {
public:
    explicit TCVResize(HWND owner) : owner_(owner) {}

    // Shows the dialog modally for an image of width x height; afterwards
    // Result() is 1 when confirmed (Width() and Height() then hold the new
    // size, each 1 to 32000) and 0 when cancelled. Raises std::bad_alloc,
    // the dialog closed, when it ran out of memory.
    void ShowModalWithXY(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Result() const { return result_; }

    static constexpr int kMinSide = 1;
    static constexpr int kMaxSide = 32000;

private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);
    void initialise();
    void layoutControls();
    void writeEdits();
    void editChanged(int id);
    void SetWidth(int v);
    void SetHeight(int v);
    void setSide(int v, int& side, int& other, int startSide, int startOther);
    void ruleChosen();
    bool checked(int id) const;

    HWND owner_;
    HWND dialog_ = nullptr;
    int width_ = 0, height_ = 0;
    int startWidth_ = 0, startHeight_ = 0;
    int result_ = 0;
    bool outOfMemory_ = false;
    bool updatingWidth_ = false, updatingHeight_ = false;
};
