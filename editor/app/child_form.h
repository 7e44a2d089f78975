// `TChildForm`: a document window inside the main window's multiple-document
// area. It shows the image in a `TImgView32`, pans it with the mouse and the
// arrow keys, turns the wheel into the main window's zoom commands, owns the
// image's undo store and asks before a changed image is closed.
#pragma once

#include "img_view32.h"
#include "undo_unit.h"

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

// What a document's undo store may hold: a quarter of the address space the
// process may use, so that the image, its working copies during a command
// and the other documents keep the rest.
std::size_t UndoBudgetBytes();

class TChildForm {
public:
    // A new, empty document window in `mdiClient`. The window owns the
    // object: it is freed when the window is destroyed.
    static TChildForm* Create(HWND mdiClient, const std::wstring& caption);

    HWND Handle() const { return window_; }
    TImgView32& ImgView() { return *imgView_; }
    TUndoUnit& UndoUnit() { return *undoUnit_; }

    // Each of these either does all it says or, when memory runs out
    // (std::bad_alloc), leaves image and history as they were.
    void RecordChange();  // push the view's bitmap, then UpdateUndoMenu
    // Records `changed` and makes it the view's image.
    void CommitChange(pshost::Bitmap32&& changed);
    void Undo();          // callers ask UndoUnit().CanUndo() first
    void Redo();          // callers ask UndoUnit().CanRedo() first
    void ResetUndoBase();
    void ClearUndo();
    void UpdateUndoMenu();
    // While held, a close request waits and is carried out on release (a
    // filter run works on this window's image).
    void HoldClose(bool hold);
    // Destroys the window at once, without the close question (a document
    // that could not be filled).
    void Discard();

    // The main window's side, set by whoever creates the window.
    std::function<void(TChildForm& sender, bool canUndo, bool canRedo)> OnUndoMenuChange;
    std::function<void(TChildForm& sender)> OnZoomIn;
    std::function<void(TChildForm& sender)> OnZoomOut;
    std::function<void(TChildForm& sender)> OnActivate;  // shown or activated
    std::function<void(TChildForm& sender)> OnClose;     // about to be destroyed
    // Save As for this window's image; true when the image was written.
    std::function<bool(TChildForm& sender)> OnSaveAs;

    // Steps the arrow keys scroll by, in screen pixels.
    static constexpr int kArrowStep = 25;
    static constexpr int kCtrlArrowStep = 250;

private:
    TChildForm() = default;
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void wireView();
    void showState(int index);
    bool CloseQuery();
    void activated();

    HWND window_ = nullptr;
    bool created_ = false;      // the window owns the object
    bool outOfMemory_ = false;  // creation failed for want of memory
    bool closeHeld_ = false;
    bool closeWaiting_ = false;
    std::unique_ptr<TImgView32> imgView_;
    std::unique_ptr<TUndoUnit> undoUnit_ = std::make_unique<TUndoUnit>(UndoBudgetBytes());
};

// The hand cursor: the program's "DRAGHAND" cursor, else the system's hand.
HCURSOR DragHandCursor();

// Sizes the document window to its scaled image within the main window
// (nothing when minimised or maximised). `mainOverhead` is the main window's
// menu bar, toolbar and status bar height.
void FitToImage(TChildForm* active, int mainWidth, int mainHeight, int mainOverhead);
