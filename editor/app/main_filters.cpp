// The main window's filter menu and filter runs.
#include "app_exceptions.h"
#include "filter_modules.h"
#include "main_commands.h"
#include "main_form.h"
#include "plugin_folders.h"
#include "wide_text.h"

#include <commdlg.h>

#include <functional>
#include <new>
#include <utility>

namespace {

// Marks a filter run for its whole length, however it ends.
class FilterRunScope {
public:
    FilterRunScope(bool& running, std::function<void()> ended) : running_(running), ended_(std::move(ended)) {
        running_ = true;
    }
    ~FilterRunScope() {
        running_ = false;
        ended_();
    }
    FilterRunScope(const FilterRunScope&) = delete;
    FilterRunScope& operator=(const FilterRunScope&) = delete;

private:
    bool& running_;
    std::function<void()> ended_;
};

// Empties the filter host's backup when the run ends, however it ends.
class BackupHeldForTheRun {
public:
    explicit BackupHeldForTheRun(pshost::Bitmap32& backup) : backup_(backup) {}
    ~BackupHeldForTheRun() { backup_ = pshost::Bitmap32(); }
    BackupHeldForTheRun(const BackupHeldForTheRun&) = delete;
    BackupHeldForTheRun& operator=(const BackupHeldForTheRun&) = delete;

private:
    pshost::Bitmap32& backup_;
};

}  // namespace

void TMainForm::BuildFilterMenus() {
    const std::vector<std::string> folders = CollectPluginFolders();
    const bool showAll = GetAsyncKeyState(VK_CONTROL) < 0 || GetKeyState(VK_CONTROL) < 0;
    const std::vector<std::string> modules =
        CollectFilterModules(*pluginList_, folders, showAll, [](const std::function<void()>& listFolder) {
            // a damaged or unreachable module file must not stop the start with a system box
            const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
            listFolder();
            SetErrorMode(previous);
        });
    // Once for the menu bar and once for the pop-ups, so that the list finally
    // holds exactly the entries the items refer to.
    for (int pass = 0; pass < 2; ++pass) {
        pluginList_->Clear();
        HMENU filters = pass == 0 ? menus_.filtersMenu : menus_.filtersPopup;
        HMENU help = pass == 0 ? menus_.helpMenu : menus_.helpPopup;
        for (const std::string& module : modules) {
            pluginList_->AddModule(module);
            if (pluginList_->Count() == 0) continue;
            const int index = pluginList_->Count() - 1;
            const std::wstring name = pshost::widen(pluginList_->Items(index).Name);
            if (static_cast<unsigned>(index) >= kMaxFilterItems) break;
            AppendTaggedItem(filters, kFilterItemBase + static_cast<UINT>(index), name, static_cast<ULONG_PTR>(index));
            AppendTaggedItem(help, kFilterAboutItemBase + static_cast<UINT>(index), L"About " + name,
                             static_cast<ULONG_PTR>(index));
        }
    }
    DrawMenuBar(window_);
}

void TMainForm::RunFilter(int index, bool repeat) {
    TChildForm* child = ActiveChild();
    if (!child) {
        MessageBoxW(window_, L"You must have an image open first.", L"Sorry", MB_OK);
        RefreshStatus();
        return;
    }
    if (index < 0 || index >= pluginList_->Count()) return;
    child->HoldClose(true);
    const FilterRunScope scope(filterRunning_, [this, child] {
        child->HoldClose(false);
        filterRunEnded();
    });
    const pshost::TPSPluginInfo& entry = pluginList_->Items(index);
    runningFilterName_ = pshost::widen(entry.Name);
    TImgView32& view = child->ImgView();
    // The backup is as large as the image: it is held for the run only, and
    // a copy that cannot be had leaves nothing half-made behind.
    const BackupHeldForTheRun backupHeld(filterHost_.Backup());
    filterHost_.Backup() = pshost::Bitmap32(view.Bitmap());
    filterHost_.Bitmap = &view.Bitmap();
    filterHost_.Mask = nullptr;
    view.Repaint();
    // A module that cannot be loaded would run as a no-op reported as done:
    // it is an error, and nothing is recorded.
    if (!filterHost_.LoadPlugin(entry)) {
        filterHost_.UnloadPlugin();
        throw pshost::EPhotoshopError("The filter module could not be loaded: " + entry.FileName);
    }
    filterHost_.ExecuteLastFilter = repeat;
    try {
        filterHost_.Execute();
    } catch (...) {
        filterHost_.UnloadPlugin();
        // the host put the pixels from before back; show them, and leave no
        // progress window standing over a run that has ended
        view.Bitmap().Changed();
        progress_.Hide();
        throw;
    }
    filterHost_.UnloadPlugin();
    try {
        // the menu first: it is the last step that may run out of memory
        // before the record, after which nothing may fail
        menus_.SetLastFilter(L"Execute last filter", true);
        lastFilterIndex_ = index;
        child->RecordChange();
    } catch (const std::bad_alloc&) {
        // No room for the new state: the image goes back to how it was, so
        // that image and history still agree.
        std::swap(static_cast<pshost::Bitmap32&>(view.Bitmap()), filterHost_.Backup());
        view.Bitmap().Changed();
        progress_.Hide();
        throw;
    }
    // Recorded: what follows only shows it, and may not report it failed.
    try {
        view.Bitmap().Changed();
        if (progress_.Visible()) {
            Sleep(200);
            progress_.Hide();
        }
    } catch (const std::bad_alloc&) {
        progress_.Hide();
    }
}

void TMainForm::ClickLastFilter() {
    const UINT state = GetMenuState(menus_.filtersPopup, cmLastFilter, MF_BYCOMMAND);
    if (state == 0xFFFFFFFF || (state & (MF_GRAYED | MF_DISABLED))) return;
    RunFilter(lastFilterIndex_, true);
}

void TMainForm::ShowFilterAbout(int index) {
    if (index < 0 || index >= pluginList_->Count()) return;
    const FilterRunScope scope(filterRunning_, [this] { filterRunEnded(); });
    runningFilterName_ = pshost::widen(pluginList_->Items(index).Name);
    if (!filterHost_.LoadPlugin(pluginList_->Items(index))) {
        filterHost_.UnloadPlugin();
        throw pshost::EPhotoshopError("The filter module could not be loaded: " + pluginList_->Items(index).FileName);
    }
    try {
        filterHost_.ShowAbout();
    } catch (...) {
        filterHost_.UnloadPlugin();
        throw;
    }
    filterHost_.UnloadPlugin();
}

void TMainForm::filterRunEnded() {
    if (!closeAfterFilter_) return;
    closeAfterFilter_ = false;
    PostMessageW(window_, WM_CLOSE, 0, 0);
}

void TMainForm::FilterHostProgress(pshost::TPSFilterHost*, int done, int total) {
    if (!progress_.Visible()) {
        progress_.SetText(ApplyingFilterText(runningFilterName_));
        progress_.Show();
        UpdateWindow(progress_.lblProgress());
        SetFocus(progress_.Handle());
    }
    progress_.SetProgress(done, total);
}

void TMainForm::FilterHostTestAbort(pshost::TPSFilterHost*, bool& abort) {
    MSG message;
    abort = false;
    while (PeekMessageW(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
        if (message.wParam == VK_ESCAPE) abort = true;
    if (abort) progress_.Hide();
}

void TMainForm::FilterHostColorServices(pshost::TPSFilterHost*, pshost::TColorServicesInfo& info) {
    if (info.selector != 0) return;  // only the choose-colour request
    CHOOSECOLORW choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = window_;
    choose.lpCustColors = customColours_;
    choose.Flags = CC_ANYCOLOR;
    if (!ChooseColorW(&choose)) return;
    info.colorComponents[0] = GetRValue(choose.rgbResult);
    info.colorComponents[1] = GetGValue(choose.rgbResult);
    info.colorComponents[2] = GetBValue(choose.rgbResult);
}
