// `TMainForm`: the image editor's main window. A multiple-document frame
// with the menu bar, the toolbar pager and a status bar; it runs every
// command on the active document window and the filters of the plug-in
// folders on its image.
#pragma once

#include "child_form.h"
#include "main_menus.h"
#include "plugin_list.h"
#include "progress_form.h"
#include "ps_filter_host.h"
#include "tool_pager.h"
#include "update_form.h"
#include "windows_module_files.h"

#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TMainForm {
public:
    // Creates the window hidden; `commandLineFile` opens at first activation.
    TMainForm(HINSTANCE instance, std::wstring commandLineFile);
    ~TMainForm();
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    HWND Handle() const { return window_; }
    HWND MdiClient() const { return mdiClient_; }
    HACCEL Accelerators() const { return accelerators_; }
    TProgressForm& ProgressForm() { return progress_; }
    const TMainMenus& Menus() const { return menus_; }
    const TToolPager& Pager() const { return *pager_; }

    // Collects the plug-in folders and builds the filter menus (once, at start).
    void BuildFilterMenus();

    void OpenFile(const std::wstring& path);
    void RefreshStatus();
    TChildForm* ActiveChild() const;

    // Asks for the first activation's work (sizing, the command line's
    // file) in case the platform sends no activation.
    void PostFirstActivation();

    // Shows a failure that reached the message loop; the program goes on.
    void HandleException(std::exception_ptr failure);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void FormCreate();
    void FormActivate();
    void FirstActivation();
    void layout();
    void command(UINT id);
    int overheadHeight() const;
    void fitActive();
    void showChange();  // fitActive and RefreshStatus after a recorded change
    TChildForm* newDocument(const std::wstring& caption);
    bool requireImage();

    void ClickOpen();
    bool SaveImageAs(TChildForm& child);
    void ClickPasteNewImage();
    void ClickCopy();
    void ClickZoomIn();
    void ClickZoomOut();
    void ClickResize();
    void ClickRotate(UINT id);
    void ClickFlip(UINT id);
    void ClickCollapse();
    void ClickPagerMaximise();
    void ClickUndo();
    void ClickRedo();
    void ShowWebPage(const std::wstring& address);
    void stepUndo(bool back);
    // The Undo and Redo items, and the toolbar buttons after the menu.
    void enableUndoRedo(bool canUndo, bool canRedo);
    void zoomActive(bool in);
    // Runs `change` on the active image as one undoable step ("no image" guard first).
    void changeActiveImage(const std::function<pshost::Bitmap32(const TBitmap32&)>& change);
    void DroppedFiles(HDROP drop);

    // the filter menu and runs (main_filters.cpp)
    void addFilterItems(HMENU filters, HMENU help);
    void RunFilter(int index, bool repeat);
    void ClickLastFilter();
    void ShowFilterAbout(int index);
    void filterRunEnded();
    void FilterHostProgress(pshost::TPSFilterHost* sender, int done, int total);
    void FilterHostTestAbort(pshost::TPSFilterHost* sender, bool& abort);
    void FilterHostColorServices(pshost::TPSFilterHost* sender, pshost::TColorServicesInfo& info);

    HINSTANCE instance_;
    std::wstring commandLineFile_;
    HWND window_ = nullptr;
    HWND mdiClient_ = nullptr;
    HWND statusBar_ = nullptr;
    HACCEL accelerators_ = nullptr;
    TMainMenus menus_;
    std::unique_ptr<TToolPager> pager_;
    std::unique_ptr<TUpdateForm> updateForm_;
    TProgressForm progress_;
    pshost::WindowsModuleFiles moduleFiles_;
    std::unique_ptr<pshost::TPSPluginList> pluginList_;
    pshost::TPSFilterHost filterHost_;
    COLORREF customColours_[16]{};
    int lastFilterIndex_ = -1;
    std::wstring runningFilterName_;
    // A filter module's dialog runs a message loop of its own: a close or a
    // command reaching the program then would take the document from under
    // the module. Commands wait their turn (ignored), a close is carried
    // out once the run has ended.
    bool filterRunning_ = false;
    bool closeAfterFilter_ = false;
    bool activatedOnce_ = false;
};
