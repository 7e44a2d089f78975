/*
 * Runs the editor's main MDI frame window. When the window is created it builds the document area,
 * status bar and toolbar pager, and it lays them out again on each resize. Menu, toolbar, key and
 * posted commands become actions on the active document, a TChildForm whose TImgView32 holds the
 * image. Opening, pasting, resizing, rotating and flipping each build a complete new bitmap before
 * handing it over, and showChange() then fits the window and refreshes the status line. WindowProc
 * catches any exception that leaves handle() and shows it, and while filterRunning_ is set,
 * commands and closing are held back.
 */
#include "main_form.h"

#include "app_exceptions.h"
#include "cv_about_box.h"
#include "cv_resize.h"
#include "dialog_window.h"
#include "document_scale.h"
#include "eg_clipboard_bitmap32.h"
#include "flip_rotate.h"
#include "image_files.h"
#include "lanczos_resize.h"
#include "main_commands.h"
#include "maker.h"
#include "product_texts.h"
#include "update_form.h"
#include "wide_text.h"
#include "window_dpi.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace {

constexpr wchar_t kClassName[] = L"TMainForm";
// Posted by the document callbacks, so the status line is refreshed from this window's own message
// handling.
constexpr UINT WM_REFRESH_STATUS = WM_APP + 1;
// Posted by PostFirstActivation so that FirstActivation runs even when no WM_ACTIVATE ever
// arrives.
constexpr UINT WM_FIRST_ACTIVATION = WM_APP + 2;
constexpr int kMinWidth = 760, kMinHeight = 350;  // at 96 DPI
#ifndef WM_DPICHANGED
// For SDK headers that do not define the message.
constexpr UINT WM_DPICHANGED = 0x02E0;
#endif

std::wstring programTitle() { return std::wstring(product::kCompany) + L" " + product::kProduct; }

// False for a missing or unreachable path and for a directory, so OpenFile skips both without a
// message.
bool fileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The text after the last backslash or slash, e.g. "C:\pics\cat.png" gives "cat.png"; a path with
// neither separator is returned whole.
std::wstring fileNameOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The primary monitor's desktop area, not counting the taskbar.
RECT workArea() {
    RECT area;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// The width and height a document window's frame, bars and caption add around its image, passed on
// to OpeningScale.
int frameWidth() {
    return 2 * GetSystemMetrics(SM_CXBORDER) + 2 * GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CXVSCROLL);
}
int frameHeight() {
    return 2 * GetSystemMetrics(SM_CYBORDER) + 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYHSCROLL) +
           GetSystemMetrics(SM_CYCAPTION);
}

}  // namespace

// Creating the window sends WM_CREATE, so FormCreate has run by the time the constructor returns.
// If creation fails, window_ stays null for the caller to check. The 1000 by 740 size is replaced
// by FirstActivation.
TMainForm::TMainForm(HINSTANCE instance, std::wstring commandLineFile)
    : instance_(instance), commandLineFile_(std::move(commandLineFile)) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &TMainForm::WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(instance, L"MAINICON");
    if (!windowClass.hIcon) windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    // A system colour index plus one, the form a class background takes for a system colour.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);
    accelerators_ = CreateMainAccelerators();
    CreateWindowExW(WS_EX_ACCEPTFILES, kClassName, programTitle().c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                    CW_USEDEFAULT, CW_USEDEFAULT, 1000, 740, nullptr, menus_.bar, instance, this);
}

TMainForm::~TMainForm() {
    if (window_) DestroyWindow(window_);
    if (accelerators_) DestroyAcceleratorTable(accelerators_);
}

// Messages that arrive before WM_NCCREATE find no pointer and go to DefWindowProcW. WM_NCDESTROY
// clears both the user data and window_, so the destructor does not destroy the window a second
// time.
LRESULT CALLBACK TMainForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TMainForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TMainForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // No exception may unwind into the system's frames: whatever reaches
    // here is shown and the program goes on.
    try {
        return self->handle(message, wParam, lParam);
    } catch (...) {
        // runningFilterName_ goes with the failure, so an error raised during a filter run can
        // name that filter.
        self->HandleException(std::current_exception());
        return 0;
    }
}

void TMainForm::HandleException(std::exception_ptr failure) {
    ShowApplicationException(window_, failure, runningFilterName_);
}

LRESULT TMainForm::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: FormCreate(); return 0;
        case WM_SIZE: layout(); return 0;
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            const UINT dpi = WindowDpi(window_);
            info->ptMinTrackSize = {ScaleForDpi(kMinWidth, dpi), ScaleForDpi(kMinHeight, dpi)};
            return 0;
        }
        // A DPI change can arrive before FormCreate has made the pager, hence the null check.
        case WM_DPICHANGED: {
            // moved to a monitor of another DPI: the toolbar is drawn afresh
            // for it and the frame takes the size the system suggests
            if (pager_) pager_->SetDpi(HIWORD(wParam));
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            layout();
            return 0;
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) FormActivate();
            break;
        case WM_FIRST_ACTIVATION:
            if (!activatedOnce_) FormActivate();
            return 0;
        case WM_REFRESH_STATUS: RefreshStatus(); return 0;
        case WM_DROPFILES: DroppedFiles(reinterpret_cast<HDROP>(wParam)); return 0;
        case WM_COMMAND:
            // Menus send a notification code of 0, and accelerators and the zoom commands posted
            // by documents send lParam 0. Notifications from child controls carry both a code and
            // a handle, so they fall through to DefFrameProcW.
            if (lParam == 0 || HIWORD(wParam) == 0) {
                // A filter run can pump messages while it works; a command arriving then is
                // dropped instead of acting on the image being filtered.
                if (filterRunning_) return 0;
                const UINT id = LOWORD(wParam);
                if (id >= cmPasteNewImage && id <= cmPagerMaximise) {
                    command(id);
                    return 0;
                }
                // The offset from the base is the plug-in list index, e.g. 1003 runs entry 3.
                // RunFilter and ShowFilterAbout ignore indexes beyond the list's count.
                if (id >= kFilterItemBase && id < kFilterItemBase + kMaxFilterItems) {
                    RunFilter(static_cast<int>(id - kFilterItemBase), false);
                    return 0;
                }
                if (id >= kFilterAboutItemBase && id < kFilterAboutItemBase + kMaxFilterItems) {
                    ShowFilterAbout(static_cast<int>(id - kFilterAboutItemBase));
                    return 0;
                }
            }
            break;
        case WM_CLOSE: {
            // filterRunEnded posts WM_CLOSE again once the run is over.
            if (filterRunning_) {
                closeAfterFilter_ = true;
                return 0;
            }
            // every document asks its own close question; one that stays keeps the program open
            while (HWND child = reinterpret_cast<HWND>(SendMessageW(mdiClient_, WM_MDIGETACTIVE, 0, 0))) {
                SendMessageW(child, WM_CLOSE, 0, 0);
                if (IsWindow(child)) return 0;
            }
            DragAcceptFiles(window_, FALSE);
            DestroyWindow(window_);
            return 0;
        }
        // Ends the message loop in wWinMain.
        case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    // DefFrameProcW gives the frame its MDI default handling; mdiClient_ is null until FormCreate
    // has made it.
    return DefFrameProcW(window_, mdiClient_, message, wParam, lParam);
}

void TMainForm::FormCreate() {
    // The plug-in list and the filter host's callbacks are set up once the window handle exists,
    // because the host is given this window as its parent.
    pluginList_ = std::make_unique<pshost::TPSPluginList>(moduleFiles_, pshost::kThisBuildsModules);
    filterHost_.SetParentWindow(window_);
    filterHost_.DisplayOutput = false;
    filterHost_.ForeColor = 0;
    filterHost_.BackColor = 0;
    filterHost_.ExecuteLastFilter = false;
    filterHost_.OnProgress = [this](pshost::TPSFilterHost* s, int done, int total) { FilterHostProgress(s, done, total); };
    filterHost_.OnTestAbort = [this](pshost::TPSFilterHost* s, bool& abort) { FilterHostTestAbort(s, abort); };
    filterHost_.OnColorServices = [this](pshost::TPSFilterHost* s, pshost::TColorServicesInfo& info) {
        FilterHostColorServices(s, info);
    };

    CLIENTCREATESTRUCT client{};
    client.hWindowMenu = nullptr;
    // Document window ids start far above every command id, whose largest is 4999 for the last
    // filter About item. With no window menu, no list of open documents is kept in the menus.
    client.idFirstChild = 50000;
    mdiClient_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"MDICLIENT", nullptr,
                                 WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 0, 0, 0, 0, window_,
                                 nullptr, instance_, &client);
    statusBar_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, window_,
                                 nullptr, instance_, nullptr);
    // A width of -1 makes the single part reach the bar's right edge.
    int parts[] = {-1};  // one panel over the whole bar
    SendMessageW(statusBar_, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(parts));

    // Entries that pass a pop-up menu pass command 0; the others pass a command id from
    // MainCommand.
    std::vector<TToolPager::Group> groups = {
        {L"File", {{L"Open", 0, cmOpen, nullptr}, {L"Save As", 1, cmSaveAs, nullptr}}},
        {L"Edit",
         {{L"Undo", 2, cmUndo, nullptr},
          {L"Redo", 3, cmRedo, nullptr},
          {L"Copy", 4, cmCopy, nullptr},
          {L"Paste", 5, cmPasteNewImage, nullptr}}},
        {L"Zoom", {{L"Zoom In", 6, cmZoomIn, nullptr}, {L"Zoom Out", 7, cmZoomOut, nullptr}}},
        {L"Help", {{L"Help", 8, 0, menus_.helpPopup}}},
        {L"Image Effects",
         {{L"Filters", 9, 0, menus_.filtersPopup},
          {L"Resize", 10, cmResize, nullptr},
          {L"Rotate", 11, 0, menus_.rotatePopup}}},
    };
    pager_ = std::make_unique<TToolPager>(window_, std::move(groups), menus_.fileMenu);
    pager_->SetCaption(programTitle());
    pager_->MirrorMenu(menus_.bar);
    DragHandCursor();  // the "DRAGHAND" cursor is loaded once, for every document window
    RefreshStatus();
}

// The pager sits at the top and the status bar at the bottom, with the document area between them,
// never given a negative height. A status bar places itself on WM_SIZE, so it is sent one before
// its height is read. Nothing happens until FormCreate has made the parts.
void TMainForm::layout() {
    if (!mdiClient_ || !pager_) return;
    RECT client;
    GetClientRect(window_, &client);
    int statusHeight = 0;
    if (IsWindowVisible(statusBar_)) {
        SendMessageW(statusBar_, WM_SIZE, 0, 0);
        RECT status;
        GetWindowRect(statusBar_, &status);
        statusHeight = status.bottom - status.top;
    }
    const int pagerHeight = pager_->Height();
    MoveWindow(pager_->Handle(), 0, 0, client.right, pagerHeight, TRUE);
    MoveWindow(mdiClient_, 0, pagerHeight, client.right, std::max(0L, client.bottom - pagerHeight - statusHeight), TRUE);
}

// A hidden status bar, as after collapsing, counts as 0.
int TMainForm::overheadHeight() const {
    int status = 0;
    if (IsWindowVisible(statusBar_)) {
        RECT r;
        GetWindowRect(statusBar_, &r);
        status = r.bottom - r.top;
    }
    return GetSystemMetrics(SM_CYMENU) + pager_->Height() + status;
}

// The first activation runs once, whichever path reaches it first. Every activation enables
// dropping files again and refreshes the status line.
void TMainForm::FormActivate() {
    if (!activatedOnce_) {
        activatedOnce_ = true;
        FirstActivation();
    }
    DragAcceptFiles(window_, TRUE);
    RefreshStatus();
}

void TMainForm::PostFirstActivation() { PostMessageW(window_, WM_FIRST_ACTIVATION, 0, 0); }

// The window keeps its width, takes 94% of the work area's height and is centred, which is the
// size it returns to when restored. Example: work area 1040 high gives height 977 and top (1040 -
// 977) / 2 = 31. It is then maximised.
void TMainForm::FirstActivation() {
    const RECT area = workArea();
    const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    RECT r;
    GetWindowRect(window_, &r);
    const int width = r.right - r.left;
    const int height = areaHeight * 94 / 100;
    const int top = std::max(0, (areaHeight - height) / 2), left = std::max(0, (areaWidth - width) / 2);
    SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window_, SW_MAXIMIZE);
    // The command line's file opens after maximising, so OpeningScale sees the maximised frame
    // size.
    if (!commandLineFile_.empty()) OpenFile(commandLineFile_);
}

// The TChildForm pointer is read from the active document window's user data; null when no
// document is open.
TChildForm* TMainForm::ActiveChild() const {
    HWND child = reinterpret_cast<HWND>(SendMessageW(mdiClient_, WM_MDIGETACTIVE, 0, 0));
    if (!child) return nullptr;
    return reinterpret_cast<TChildForm*>(GetWindowLongPtrW(child, GWLP_USERDATA));
}

void TMainForm::RefreshStatus() {
    // Also run inside other commands and from posted messages: a status line
    // that finds no memory for its text stays as it was, and says nothing.
    try {
        TChildForm* child = ActiveChild();
        // The placeholder text remains when no document is active.
        std::wstring text = kNoImageStatus;
        if (child) {
            TImgView32& view = child->ImgView();
            text = StatusText(view.Bitmap().Width(), view.Bitmap().Height(), view.ShownScale());
        }
        SendMessageW(statusBar_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text.c_str()));
    } catch (const std::bad_alloc&) {
    }
}

// The main window's outer size and the height of menu, pager and status bar are what the active
// document is fitted within.
void TMainForm::fitActive() {
    RECT r;
    GetWindowRect(window_, &r);
    FitToImage(ActiveChild(), r.right - r.left, r.bottom - r.top, overheadHeight());
}

// Throws when no document window can be made, so callers never get null.
TChildForm* TMainForm::newDocument(const std::wstring& caption) {
    TChildForm* child = TChildForm::Create(mdiClient_, caption);
    if (!child) throw std::runtime_error("A document window could not be created.");
    // Only these two flags cross over; the menu and the pager's copy of it are updated from them.
    child->OnUndoMenuChange = [this](TChildForm&, bool canUndo, bool canRedo) { enableUndoRedo(canUndo, canRedo); };
    // the document window's procedure does not catch: its callbacks into
    // the main window post their work here instead
    child->OnZoomIn = [this](TChildForm&) { PostMessageW(window_, WM_COMMAND, cmZoomIn, 0); };
    child->OnZoomOut = [this](TChildForm&) { PostMessageW(window_, WM_COMMAND, cmZoomOut, 0); };
    child->OnActivate = [this](TChildForm&) { PostMessageW(window_, WM_REFRESH_STATUS, 0, 0); };
    child->OnClose = [this](TChildForm&) {
        enableUndoRedo(false, false);
        PostMessageW(window_, WM_REFRESH_STATUS, 0, 0);
    };
    // This is a callback from the document window, which catches nothing, so any failure is shown
    // here and counts as not saved.
    child->OnSaveAs = [this](TChildForm& sender) {
        try {
            return SaveImageAs(sender);
        } catch (...) {
            HandleException(std::current_exception());
            return false;
        }
    };
    return child;
}

// Updates of the document area are held while a window is built and sized,
// so it appears once, finished.
namespace {
// Scoped, so that drawing is switched back on even when building the document throws. The final
// redraw covers frames and every child, because nothing was painted while the lock was held.
class UpdatesLocked {
public:
    explicit UpdatesLocked(HWND window) : window_(window) { SendMessageW(window_, WM_SETREDRAW, FALSE, 0); }
    ~UpdatesLocked() {
        SendMessageW(window_, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(window_, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
    }

private:
    HWND window_;
};
}  // namespace

// Paths that do not exist are ignored silently. Frame sizes are measured before loading, and the
// image is loaded into a local bitmap so that a failed load creates no window. Load errors are
// shown here; any other exception goes on to WindowProc.
void TMainForm::OpenFile(const std::wstring& path) {
    if (!fileExists(path)) return;
    const int fx = frameWidth(), fy = frameHeight(), m = overheadHeight();
    RECT main;
    GetWindowRect(window_, &main);
    TBitmap32 image;
    try {
        LoadImageFile(path, image);
    } catch (const EImageFileError& e) {
        MessageBoxW(window_, pshost::widen(e.what()).c_str(), product::kProduct, MB_OK | MB_ICONERROR);
        return;
    }
    {
        UpdatesLocked locked(mdiClient_);
        TChildForm* child = newDocument(fileNameOf(path));
        try {
            TImgView32& view = child->ImgView();
            // From the image size and the main window's outer size, frame sizes and overhead comes
            // a scale and a matching document window size.
            const OpeningFit fit =
                OpeningScale(image.Width(), image.Height(), main.right - main.left, main.bottom - main.top, fx, fy, m);
            view.Bitmap() = std::move(image);
            // The mode is set before the scale, so ShownScale uses the computed scale from then
            // on.
            view.SetResampler(imaging::DisplayResampler::Linear);
            view.SetScaleMode(TScaleMode::Scale);
            view.SetScale(fit.scale);
            // Changed() runs the view's handler, which recomputes the bars for the new image and
            // scale.
            view.Bitmap().Changed();
            // When documents are maximised, the document window keeps the size the frame gives it.
            if (!IsZoomed(child->Handle()))
                SetWindowPos(child->Handle(), nullptr, 0, 0, fit.width, fit.height, SWP_NOZORDER | SWP_NOACTIVATE);
            // The loaded image becomes the state the history starts from.
            child->ResetUndoBase();
        } catch (...) {
            child->Discard();  // no half-made document stays behind
            throw;
        }
    }
    // Runs after the lock's scope ends, with drawing already switched back on.
    showChange();
}

bool TMainForm::requireImage() {
    if (ActiveChild()) return true;
    MessageBoxW(window_, L"You must have an image open first.", L"Sorry", MB_OK);
    RefreshStatus();
    return false;
}

void TMainForm::command(UINT id) {
    switch (id) {
        case cmOpen: ClickOpen(); break;
        case cmSaveAs:
            if (requireImage()) SaveImageAs(*ActiveChild());
            break;
        case cmExit: PostMessageW(window_, WM_CLOSE, 0, 0); break;
        case cmPasteNewImage: ClickPasteNewImage(); break;
        case cmCopy: ClickCopy(); break;
        case cmUndo: ClickUndo(); break;
        case cmRedo: ClickRedo(); break;
        case cmZoomIn: ClickZoomIn(); break;
        case cmZoomOut: ClickZoomOut(); break;
        case cmResize: ClickResize(); break;
        case cmRotateLeft:
        case cmRotateRight:
        case cmRotate180: ClickRotate(id); break;
        case cmFlipLeftRight:
        case cmFlipUpsideDown: ClickFlip(id); break;
        case cmLastFilter: ClickLastFilter(); break;
        case cmWebsite: ShowWebPage(pshost::widen(vel::maker::kWebSite) + L"/"); break;
        case cmSupport: ShowWebPage(pshost::widen(vel::maker::kWebSite) + L"/support/"); break;
        case cmGetMoreFilters:
            ShowWebPage(pshost::widen(vel::maker::kWebSite) + L"/design/?app=stillroom&ver=" + product::kVersion);
            break;
        case cmAbout: ShowEditorAboutBox(window_); break;
        case cmUpdateSettings: {
            updateForm_ = std::make_unique<TUpdateForm>(window_);  // one settings window at a time
            updateForm_->Populate();
            updateForm_->Show();
            break;
        }
        case cmCollapse: ClickCollapse(); break;
        case cmPagerMaximise: ClickPagerMaximise(); break;
    }
}

void TMainForm::ClickOpen() {
    const std::wstring path = ExecuteOpenImageDialog(window_);
    if (!path.empty()) OpenFile(path);
    RefreshStatus();
}

// Returns true only when the file was written. Cancelling, declining to replace, or a write error
// shown here all give false; other exceptions propagate to the caller.
bool TMainForm::SaveImageAs(TChildForm& child) {
    const std::wstring path = ExecuteSaveImageDialog(window_);
    if (path.empty()) return false;
    if (fileExists(path)) {
        const std::wstring question = path + L" already exists.\nDo you want to replace it?";
        if (MessageBoxW(window_, question.c_str(), L"Save As", MB_YESNO | MB_ICONWARNING) != IDYES) return false;
    }
    try {
        SaveImageFile(path, child.ImgView().Bitmap());
    } catch (const EImageFileError& e) {
        MessageBoxW(window_, pshost::widen(e.what()).c_str(), L"Save As", MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

// The scale is left at the view's initial 1.0, so a pasted image is shown at full size in Scale
// mode.
void TMainForm::ClickPasteNewImage() {
    TBitmap32 pasted;
    if (!pasted.AssignFromClipboard()) {
        MessageBoxW(window_, L"There is no image on the clipboard, or it is in an incompatible format.", L"Sorry",
                    MB_OK);
        return;
    }
    {
        UpdatesLocked locked(mdiClient_);
        TChildForm* child = newDocument(L"Untitled Image");
        try {
            TImgView32& view = child->ImgView();
            view.Bitmap() = std::move(pasted);
            view.SetResampler(imaging::DisplayResampler::Linear);
            view.SetScaleMode(TScaleMode::Scale);
            view.Bitmap().Changed();
            // Any history is cleared, and the pasted image becomes the state the history starts
            // from.
            child->ClearUndo();
            child->ResetUndoBase();
        } catch (...) {
            child->Discard();  // no half-made document stays behind
            throw;
        }
    }
    showChange();
}

// Does nothing without a document, with no message.
void TMainForm::ClickCopy() {
    TChildForm* child = ActiveChild();
    if (!child) return;
    CopyBitmapToClipboard(window_, child->ImgView().Bitmap());
    RefreshStatus();
}

void TMainForm::ClickUndo() { stepUndo(true); }
void TMainForm::ClickRedo() { stepUndo(false); }

// Undo and redo can change the image's size, so the window is fitted again after either step. A
// step with nothing to undo or redo is reported and changes nothing.
void TMainForm::stepUndo(bool back) {
    TChildForm* child = ActiveChild();
    if (child) {
        if (back ? child->UndoUnit().CanUndo() : child->UndoUnit().CanRedo()) {
            if (back) {
                child->Undo();
            } else {
                child->Redo();
            }
            fitActive();
        } else {
            MessageBoxW(window_, back ? L"There is nothing to undo." : L"There is nothing to redo.", L"Sorry!", MB_OK);
        }
    }
    RefreshStatus();
}

// The pager shows a copy of the menu bar, so it is mirrored again after the menu changes.
void TMainForm::enableUndoRedo(bool canUndo, bool canRedo) {
    menus_.EnableUndoRedo(canUndo, canRedo);
    pager_->MirrorMenu(menus_.bar);
}

void TMainForm::ClickZoomIn() { zoomActive(true); }
void TMainForm::ClickZoomOut() { zoomActive(false); }

// Zooming always switches to the explicit scale, even from Normal mode.
void TMainForm::zoomActive(bool in) {
    TChildForm* child = ActiveChild();
    if (!child) return;
    TImgView32& view = child->ImgView();
    view.SetScaleMode(TScaleMode::Scale);
    // whole pixels when magnified, a smoothing reduction otherwise
    const bool magnified = in ? view.Scale() >= 1.0 : view.Scale() > 1.0;
    view.SetResampler(magnified ? imaging::DisplayResampler::Nearest : imaging::DisplayResampler::FastCoarse);
    view.SetScale(in ? ZoomInScale(view.Scale()) : ZoomOutScale(view.Scale()));
    fitActive();
    RefreshStatus();
}

// Only an accepted dialog (result 1) with a new width or height changes the image. The resize is
// made into a separate bitmap and handed to CommitChange whole; otherwise only the status line is
// refreshed.
void TMainForm::ClickResize() {
    if (!requireImage()) return;
    TChildForm* child = ActiveChild();
    TBitmap32& bitmap = child->ImgView().Bitmap();
    TCVResize dialog(window_);
    dialog.ShowModalWithXY(bitmap.Width(), bitmap.Height());
    if (dialog.Result() == 1 && (dialog.Width() != bitmap.Width() || dialog.Height() != bitmap.Height())) {
        UpdatesLocked locked(mdiClient_);
        pshost::Bitmap32 resized;
        resized.SetSize(dialog.Width(), dialog.Height());
        imaging::resizeLanczos(bitmap, resized);
        child->CommitChange(std::move(resized));
        showChange();
        return;
    }
    RefreshStatus();
}

// Fitting the window and the status line are no part of a change already
// done and recorded: running out of memory there must not report it failed.
void TMainForm::showChange() {
    try {
        fitActive();
        RefreshStatus();
    } catch (const std::bad_alloc&) {
    }
}

// The change is made on a new image, which replaces the view's only once it
// is recorded: memory running out on the way leaves everything as it was.
void TMainForm::changeActiveImage(const std::function<pshost::Bitmap32(const TBitmap32&)>& change) {
    if (!requireImage()) return;
    TChildForm* child = ActiveChild();
    child->CommitChange(change(child->ImgView().Bitmap()));
    showChange();
}

void TMainForm::ClickRotate(UINT id) {
    // Only the branch for the command's id runs; a quarter turn makes the new bitmap's width the
    // old height.
    changeActiveImage([id](const TBitmap32& bitmap) {
        pshost::Bitmap32 turned;
        if (id == cmRotateLeft) imaging::rotate90Anticlockwise(bitmap, turned);
        if (id == cmRotateRight) imaging::rotate90Clockwise(bitmap, turned);
        if (id == cmRotate180) imaging::rotate180(bitmap, turned);
        return turned;
    });
}

void TMainForm::ClickFlip(UINT id) {
    changeActiveImage([id](const TBitmap32& bitmap) {
        // The copy is flipped in place, leaving the view's bitmap untouched until CommitChange.
        pshost::Bitmap32 flipped(bitmap);
        if (id == cmFlipLeftRight) imaging::flipLeftRight(flipped);
        if (id == cmFlipUpsideDown) imaging::flipTopBottom(flipped);
        return flipped;
    });
}

// The status bar's visibility is the collapsed state. Collapsing hides it before shrinking the
// pager, expanding grows the pager before showing it, and layout() then places the parts again.
void TMainForm::ClickCollapse() {
    if (IsWindowVisible(statusBar_)) {
        ShowWindow(statusBar_, SW_HIDE);
        pager_->SetApplicationButtonVisible(false);
        pager_->SetCollapsed(true);
        pager_->SetHeight(TToolPager::kCollapsedHeight);
    } else {
        pager_->SetHeight(TToolPager::kExpandedHeight);
        pager_->SetApplicationButtonVisible(true);
        pager_->SetCollapsed(false);
        ShowWindow(statusBar_, SW_SHOW);
    }
    layout();
}

void TMainForm::ClickPagerMaximise() {
    if (IsZoomed(window_)) {
        ShowWindow(window_, SW_RESTORE);
        return;
    }
    // After maximising, the window keeps its width and position but is made six pixels taller than
    // the work area.
    ShowWindow(window_, SW_MAXIMIZE);
    const RECT area = workArea();
    RECT r;
    GetWindowRect(window_, &r);
    SetWindowPos(window_, nullptr, 0, 0, r.right - r.left, area.bottom - area.top + 6,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The address is handed to the shell, which opens it with its default handler.
void TMainForm::ShowWebPage(const std::wstring& address) {
    ShellExecuteW(window_, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// A count query with index 0xFFFFFFFF gives the number of files, and each length query excludes
// the terminator. The drop is released before any file opens, so it is freed even if OpenFile
// throws. Every path is passed to OpenFile, which skips directories and missing files.
void TMainForm::DroppedFiles(HDROP drop) {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    std::vector<std::wstring> paths;
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        DragQueryFileW(drop, i, path.data(), length + 1);
        path.resize(length);
        paths.push_back(path);
    }
    DragFinish(drop);
    for (const std::wstring& path : paths) OpenFile(path);
}
