/*
 * Creates the document window and handles its messages. Create passes the new object through the
 * MDI create parameters, and WindowProc stores it in the window's user data on WM_NCCREATE and
 * frees it on WM_NCDESTROY. handle builds the image view on WM_CREATE and wires its mouse and key
 * events to panning and the zoom callbacks. Recording, committing and stepping through history
 * finish by refreshing the undo menu. Closing has two gates: a held close waits for
 * HoldClose(false), and a changed image asks the user first.
 */
#include "child_form.h"

#include "dialog_window.h"
#include "window_fit.h"

#include <new>

namespace {

constexpr wchar_t kClassName[] = L"TChildForm";
constexpr int kDesignWidth = 544, kDesignHeight = 603;

// Mouse panning: shared by every document window, as only one is dragged at a time.
POINT gPanStart{}, gPanLast{};

}  // namespace

HCURSOR DragHandCursor() {
    // The static is set up once, on the first call, and every later call returns the same handle.
    static const HCURSOR hand = [] {
        HCURSOR own = LoadCursorW(GetModuleHandleW(nullptr), L"DRAGHAND");
        return own ? own : LoadCursorW(nullptr, IDC_HAND);
    }();
    return hand;
}

TChildForm* TChildForm::Create(HWND mdiClient, const std::wstring& caption) {
    const bool registered = RegisterWindowClass(kClassName, &TChildForm::WindowProc, nullptr, 0, LoadIconW(nullptr, IDI_APPLICATION));
    if (!registered) return nullptr;
    // While Create still owns the object, a failed window creation frees it here on return.
    // WM_NCDESTROY leaves it alone because created_ is still false.
    std::unique_ptr<TChildForm> form(new TChildForm());
    HWND window = CreateMDIWindowW(kClassName, caption.c_str(), WS_VISIBLE | WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                   CW_USEDEFAULT, CW_USEDEFAULT, kDesignWidth, kDesignHeight, mdiClient,
                                   GetModuleHandleW(nullptr), reinterpret_cast<LPARAM>(form.get()));
    if (!window) {
        // WM_CREATE returns -1 after a bad_alloc, which makes CreateMDIWindowW fail. The flag it
        // set lets Create rethrow the failure instead of returning null.
        if (form->outOfMemory_) throw std::bad_alloc();
        return nullptr;
    }
    form->created_ = true;  // from here on the window frees it
    return form.release();
}

LRESULT CALLBACK TChildForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // For an MDI child, lpCreateParams points at the MDICREATESTRUCTW, whose lParam holds the
        // form pointer passed in by Create.
        const auto* mdi = static_cast<const MDICREATESTRUCTW*>(create->lpCreateParams);
        auto* form = reinterpret_cast<TChildForm*>(mdi->lParam);
        form->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TChildForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages that arrive before WM_NCCREATE find no form in the user data and get the default
    // MDI handling.
    if (!form) return DefMDIChildProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The user data is cleared before the delete, so any later message takes the no-form path
        // above.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        // frees the view object and the undo store; a window that failed to
        // come up leaves its object to Create
        if (form->created_) delete form;
        return DefMDIChildProcW(window, message, wParam, lParam);
    }
    return form->handle(message, wParam, lParam);
}

LRESULT TChildForm::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            RECT client;
            GetClientRect(window_, &client);
            // no exception may unwind through the system's frames
            try {
                imgView_ = std::make_unique<TImgView32>(window_, client);
                wireView();
                undoUnit_->OnDestroyMessage = [](const std::string& line) {
                    MessageBoxA(nullptr, line.c_str(), "", MB_OK);
                };
            } catch (const std::bad_alloc&) {
                outOfMemory_ = true;
                return -1;
            }
            break;
        }
        case WM_SIZE:
            if (imgView_) MoveWindow(imgView_->Handle(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            break;  // the MDI procedure must see it too
        case WM_SETFOCUS:
            if (imgView_) SetFocus(imgView_->Handle());
            return 0;
        case WM_MDIACTIVATE:
            // lParam is the window being activated, so deactivation of this window is ignored.
            if (reinterpret_cast<HWND>(lParam) == window_) activated();
            break;
        case WM_SHOWWINDOW:
            if (wParam) activated();
            break;
        case WM_CLOSE:
            // The request is only remembered here. HoldClose(false) posts it again so that it
            // passes through CloseQuery.
            if (closeHeld_) {
                closeWaiting_ = true;
                return 0;
            }
            if (!CloseQuery()) return 0;
            if (OnClose) OnClose(*this);
            break;  // the MDI procedure destroys the window
        case WM_DESTROY:
            imgView_.reset();
            break;
    }
    return DefMDIChildProcW(window_, message, wParam, lParam);
}

void TChildForm::wireView() {
    TImgView32& view = *imgView_;
    view.SetCursor(DragHandCursor());
    view.OnMouseDown = [](TImgView32& sender, TMouseButton, WPARAM, int x, int y) {
        // Both points start at the press, so the first move scrolls by its distance from the press
        // point.
        gPanStart = gPanLast = {x, y};
        sender.SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
    };
    view.OnMouseMove = [](TImgView32& sender, WPARAM keys, int x, int y) {
        if (keys & MK_LBUTTON) {
            // Example: dragging left from x = 100 to x = 90 scrolls by +10, moving the view right
            // over the image.
            sender.Scroll(gPanLast.x - x, gPanLast.y - y);  // the image follows the mouse
            gPanLast = {x, y};
        } else {
            sender.SetCursor(DragHandCursor());
        }
    };
    view.OnMouseUp = [](TImgView32& sender, TMouseButton, WPARAM, int x, int y) {
        sender.SetCursor(DragHandCursor());
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        gPanLast = {x, y};
    };
    view.OnMouseWheel = [this](TImgView32&, int delta) {
        if (delta > 0 && OnZoomIn) OnZoomIn(*this);
        if (delta < 0 && OnZoomOut) OnZoomOut(*this);
    };
    view.OnKeyDown = [](TImgView32& sender, WPARAM key) {
        // GetKeyState is negative while Ctrl is down, which selects the step of 250 pixels instead
        // of 25.
        const int step = GetKeyState(VK_CONTROL) < 0 ? kCtrlArrowStep : kArrowStep;
        switch (key) {
            case VK_UP: sender.Scroll(0, -step); break;
            case VK_DOWN: sender.Scroll(0, step); break;
            case VK_LEFT: sender.Scroll(-step, 0); break;
            case VK_RIGHT: sender.Scroll(step, 0); break;
        }
    };
}

void TChildForm::activated() {
    UpdateUndoMenu();
    if (OnActivate) OnActivate(*this);
}

std::size_t UndoBudgetBytes() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    // If the query fails the budget is 256 << 20 = 268,435,456 bytes.
    if (!GlobalMemoryStatusEx(&status)) return 256u << 20;
    const unsigned long long quarter = status.ullTotalVirtual / 4;
    // The quarter can exceed SIZE_MAX where size_t is 32 bits, so it is clamped.
    return quarter > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(quarter);
}

void TChildForm::RecordChange() {
    undoUnit_->Push(imgView_->Bitmap());
    UpdateUndoMenu();
}

void TChildForm::CommitChange(pshost::Bitmap32&& changed) {
    // The push comes before the move: if it throws, the view is untouched and `changed` is still
    // whole. After the move, `changed` may no longer hold the image.
    undoUnit_->Push(changed);
    imgView_->Bitmap() = std::move(changed);
    imgView_->Bitmap().Changed();
    UpdateUndoMenu();
}

// The state's copy is made before the position moves, so a copy that cannot
// be had leaves the view and the store where they were.
void TChildForm::showState(int index) {
    pshost::Bitmap32 shown(undoUnit_->Slot(index));
    // Undo and Redo pass Current() minus or plus one, so this moves the position one step.
    // Example: at position 3, Undo copies slot 2, then steps back.
    if (index < undoUnit_->Current())
        undoUnit_->StepBack();
    else
        undoUnit_->StepForward();
    imgView_->Bitmap() = std::move(shown);
    imgView_->Bitmap().Changed();
    UpdateUndoMenu();
}

void TChildForm::Undo() { showState(undoUnit_->Current() - 1); }

void TChildForm::Redo() { showState(undoUnit_->Current() + 1); }

void TChildForm::ResetUndoBase() { undoUnit_->SetBase(imgView_->Bitmap()); }

void TChildForm::ClearUndo() { undoUnit_->Reset(); }

void TChildForm::HoldClose(bool hold) {
    closeHeld_ = hold;
    if (!hold && closeWaiting_) {
        closeWaiting_ = false;
        // The message is posted rather than handled here, so the close runs later from the message
        // loop and still asks about unsaved changes.
        PostMessageW(window_, WM_CLOSE, 0, 0);
    }
}

void TChildForm::Discard() {
    if (OnClose) OnClose(*this);
    // WM_MDIDESTROY skips WM_CLOSE and so skips CloseQuery. OnClose is called here because the
    // normal close path is bypassed.
    SendMessageW(GetParent(window_), WM_MDIDESTROY, reinterpret_cast<WPARAM>(window_), 0);
}

void TChildForm::UpdateUndoMenu() {
    if (OnUndoMenuChange) OnUndoMenuChange(*this, undoUnit_->CanUndo(), undoUnit_->CanRedo());
}

// A changed image is only closed once the user has said so. When the user
// chose to save and the save did not happen (the dialog was cancelled or
// writing failed), the window stays open so the changes are not lost.
bool TChildForm::CloseQuery() {
    if (!undoUnit_->Changed()) return true;
    switch (MessageBoxW(window_, L"Save changes to this photo?", L"Stillroom", MB_YESNOCANCEL | MB_ICONWARNING)) {
        // The close goes ahead only when a save handler is set and reports that the image was
        // written.
        case IDYES: return OnSaveAs && OnSaveAs(*this);
        case IDNO: return true;
        default: return false;
    }
}

void FitToImage(TChildForm* active, int mainWidth, int mainHeight, int mainOverhead) {
    if (!active || IsIconic(active->Handle()) || IsZoomed(active->Handle())) return;
    // The frame around the image: both borders and sizing frames plus a scroll bar, and vertically
    // the caption as well.
    const int fx = 2 * GetSystemMetrics(SM_CXBORDER) + 2 * GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CXVSCROLL);
    const int fy = 2 * GetSystemMetrics(SM_CYBORDER) + 2 * GetSystemMetrics(SM_CYFRAME) +
                   GetSystemMetrics(SM_CYHSCROLL) + GetSystemMetrics(SM_CYCAPTION);
    TImgView32& view = active->ImgView();
    const TWindowExtent extent = FitWindowExtent(view.Bitmap().Width(), view.Bitmap().Height(), view.ShownScale(),
                                                 mainWidth, mainHeight, fx, fy, mainOverhead);
    HWND window = active->Handle();
    // Redrawing is off during the resize, so the window is not painted at a size in between.
    SendMessageW(window, WM_SETREDRAW, FALSE, 0);
    SetWindowPos(window, nullptr, 0, 0, extent.width, extent.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(window, WM_SETREDRAW, TRUE, 0);
    // the area the old frame covered belongs to the multiple-document area
    RedrawWindow(GetParent(window), nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}
