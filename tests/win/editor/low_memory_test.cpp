// Stillroom's commands when memory runs out, run by a main window in this
// process (so that the test can refuse the editor's own allocations and read
// its undo store): each allocation of a filter run, a resize, a rotation, a
// paste and an open refused in turn leaves image, history and program as
// they were, with one message; and a large photo filtered again and again
// stays within memory, with every kept state reachable by Undo and Redo.
#include "dialog_ids.h"
#include "failing_allocations.h"
#include "image_files.h"
#include "main_commands.h"
#include "main_form.h"
#include "message_box_responder.h"
#include "registry_fixture.h"
#include "waiting.h"
#include "wide_text.h"

#include <windows.h>
#include <psapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using pshost::Bitmap32;
using vel::test::FailingAllocations;
using vel::test::MessageBoxResponder;
using vel::test::SeenBox;

constexpr char kNotEnoughMemory[] = "There is not enough memory for this operation.";

// A part of a test photo, `width` x `height`, tiled when larger.
Bitmap32 photo(int width, int height) {
    Bitmap32 full;
    LoadImageFile(pshost::widen(VEL_TESTDATA_DIR "/coffee.png"), full);
    Bitmap32 part;
    part.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) *part.PixelPtr(x, y) = *full.PixelPtr(x % full.Width(), y % full.Height());
    return part;
}

// A cheap fingerprint of an image, for following many large states.
std::uint64_t fingerprint(const Bitmap32& b) {
    std::uint64_t h = 1469598103934665603ull ^ (std::uint64_t(b.Width()) << 32 | std::uint32_t(b.Height()));
    const std::uint32_t* p = b.Bits();
    for (std::size_t i = 0, n = std::size_t(b.Width()) * b.Height(); i < n; ++i) h = (h ^ (p[i] & 0xFFFFFF)) * 1099511628211ull;
    return h;
}

std::string describeBoxes(const std::vector<SeenBox>& boxes) {
    std::string text;
    for (const SeenBox& box : boxes) text += box.caption + ": " + box.text + "\n";
    return text;
}

// Everything a command may change: the document windows, and the active
// one's image and history.
struct Snapshot {
    std::vector<HWND> documents;
    HWND active = nullptr;
    Bitmap32 image;
    int current = -1, newest = -1;
    std::vector<Bitmap32> states;
    bool operator==(const Snapshot&) const = default;
};

class LowMemory : public ::testing::Test {
protected:
    void SetUp() override {
        vel::test::loadDisplayDriver();
        folder = std::filesystem::temp_directory_path() / ("low-memory-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::create_directories(folder);
        form = std::make_unique<TMainForm>(GetModuleHandleW(nullptr), L"");
        form->BuildFilterMenus();
        ShowWindow(form->Handle(), SW_SHOW);
    }
    void TearDown() override {
        // changed documents go without their question
        for (HWND document : documents()) SendMessageW(form->MdiClient(), WM_MDIDESTROY, WPARAM(document), 0);
        form.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void command(UINT id) { SendMessageW(form->Handle(), WM_COMMAND, id, 0); }

    std::vector<HWND> documents() const {
        std::vector<HWND> found;
        for (HWND w = GetWindow(form->MdiClient(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
            if (GetWindow(w, GW_OWNER) == nullptr) found.push_back(w);
        return found;
    }

    Snapshot snapshot() const {
        Snapshot s;
        s.documents = documents();
        TChildForm* child = form->ActiveChild();
        if (!child) return s;
        s.active = child->Handle();
        s.image = child->ImgView().Bitmap();
        const TUndoUnit& undo = child->UndoUnit();
        s.current = undo.Current();
        s.newest = undo.Newest();
        for (int i = 0; i <= undo.Newest(); ++i) s.states.push_back(undo.Slot(i));
        return s;
    }

    // The filter's menu command.
    UINT velutineCommand() const {
        HMENU menu = form->Menus().filtersMenu;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t text[128] = {};
            GetMenuStringW(menu, UINT(i), text, 128, MF_BYPOSITION);
            if (std::wstring(text) == L"Velutine 2...") return GetMenuItemID(menu, i);
        }
        return 0;
    }

    // The filter chosen from its menu, its dialog confirmed as it opens.
    void firstFilterRun() {
        const UINT velutine = velutineCommand();
        ASSERT_NE(velutine, 0u) << "the filter is not in the menu";
        std::thread confirm([] {
            HWND dialog = vel::test::waitForDialog([](HWND d) { return GetDlgItem(d, 2002) != nullptr; }, 60000);
            if (dialog) PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        command(velutine);
        confirm.join();
    }

    // Opens `path` as a dropped file does.
    void drop(const std::wstring& path) {
        const std::size_t bytes = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
        auto* header = static_cast<DROPFILES*>(GlobalLock(block));
        header->pFiles = sizeof(DROPFILES);
        header->fWide = TRUE;
        std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), path.c_str(), path.size() * sizeof(wchar_t));
        GlobalUnlock(block);
        SendMessageW(form->Handle(), WM_DROPFILES, WPARAM(block), 0);  // the program releases the drop
    }

    // Save As onto `path`, its dialog answered as it opens.
    void saveAs(const std::filesystem::path& path) {
        std::thread answer([&] {
            HWND dialog = vel::test::waitForDialog([](HWND d) { return GetDlgItem(d, 0xFFFF) == nullptr; }, 60000);
            if (!dialog) return;
            HWND nameBox = GetDlgItem(dialog, 0x47C);
            HWND combo = FindWindowExW(nameBox, nullptr, L"ComboBox", nullptr);
            HWND name = FindWindowExW(combo ? combo : nameBox, nullptr, L"Edit", nullptr);
            SendMessageW(name ? name : nameBox, WM_SETTEXT, 0, LPARAM(path.wstring().c_str()));
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        command(cmSaveAs);
        answer.join();
    }

    std::filesystem::path folder;
    vel::test::PluginFolders registry;
    std::unique_ptr<TMainForm> form;
};

// Answers every resize dialog of this process with 40 x 30, from a thread of
// its own: nothing the test thread does while allocations are refused may
// start a thread.
class ResizeAnswerer {
public:
    ResizeAnswerer()
        : thread_([this] {
              while (!stop_) {
                  HWND dialog = vel::test::waitForDialog(
                      [](HWND d) { return GetDlgItem(d, IDC_RESIZE_WIDTH) != nullptr; }, 100);
                  if (!dialog) continue;
                  SendMessageW(GetDlgItem(dialog, IDC_RESIZE_FREE), BM_CLICK, 0, 0);
                  SendMessageW(GetDlgItem(dialog, IDC_RESIZE_WIDTH), WM_SETTEXT, 0, LPARAM(L"40"));
                  SendMessageW(GetDlgItem(dialog, IDC_RESIZE_HEIGHT), WM_SETTEXT, 0, LPARAM(L"30"));
                  SendMessageW(dialog, WM_COMMAND, IDOK, 0);
                  vel::test::waitFor("the resize dialog to close", [dialog] { return !IsWindow(dialog); });
              }
          }) {}
    ~ResizeAnswerer() {
        stop_ = true;
        thread_.join();
    }
    ResizeAnswerer(const ResizeAnswerer&) = delete;
    ResizeAnswerer& operator=(const ResizeAnswerer&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Each command with every one of its allocations refused in turn: it either
// did all it does or nothing, and said so once when it did nothing.
TEST_F(LowMemory, EveryRefusedAllocationOfACommandLeavesEverythingAsItWas) {
    const Bitmap32 small = photo(80, 60);
    const std::filesystem::path file = folder / "small.bmp";
    SaveImageFile(file.wstring(), small);
    drop(file.wstring());
    ASSERT_EQ(documents().size(), 1u);
    MessageBoxResponder responder([](const SeenBox&) { return IDOK; });
    firstFilterRun();
    ASSERT_TRUE(form->ActiveChild()->UndoUnit().CanUndo()) << "the first run was not recorded";
    responder.clear();
    // A redo state, which a failed command must keep and a done one discards.
    command(cmUndo);

    const ResizeAnswerer resizeAnswerer;
    TBitmap32(small).CopyToClipboard(form->Handle());
    const std::wstring path = file.wstring();
    // Each case allocates nothing of the test's own while it runs.
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"filter run (Last Filter)", [&] { command(cmLastFilter); }},
        {"resize", [&] { command(cmResize); }},
        {"rotation", [&] { command(cmRotateRight); }},
        {"flip", [&] { command(cmFlipLeftRight); }},
        {"paste", [&] { command(cmPasteNewImage); }},
        {"open (a dropped file)", [&] { drop(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Snapshot before = snapshot();
        // the command as it goes with memory enough: what it makes, and how
        // many allocations it asks for
        long requests = 0;
        {
            FailingAllocations counting(0);
            c.run();
            requests = counting.requests();
        }
        const Snapshot done = snapshot();
        ASSERT_FALSE(done == before) << "the command did nothing";
        ASSERT_EQ(responder.seen().size(), 0u) << describeBoxes(responder.seen());
        // Back to `before` after the command was done.
        const auto takeBack = [&] {
            if (documents().size() > before.documents.size()) {
                SendMessageW(form->MdiClient(), WM_MDIDESTROY, WPARAM(form->ActiveChild()->Handle()), 0);
                SendMessageW(form->MdiClient(), WM_MDIACTIVATE, WPARAM(before.active), 0);
            } else {
                command(cmUndo);
            }
        };
        takeBack();
        ASSERT_EQ(snapshot().image, before.image);
        RecordProperty(std::string(c.name) + " allocations", std::to_string(requests));
        for (long failAt = 1; failAt <= requests; ++failAt) {
            SCOPED_TRACE("allocation " + std::to_string(failAt) + " of " + std::to_string(requests));
            const Snapshot start = snapshot();
            bool refused = false;
            {
                FailingAllocations failing(failAt);
                c.run();
                refused = failing.failed();
            }
            const Snapshot after = snapshot();
            const std::vector<SeenBox> boxes = responder.seen();
            responder.clear();
            if (!refused) continue;  // a request of the measured run that did not come again
            if (after == start) {
                ASSERT_EQ(boxes.size(), 1u) << describeBoxes(boxes);
                EXPECT_EQ(boxes[0].text, kNotEnoughMemory);
            } else {
                // a refusal the command could do without (a repaint's frame)
                EXPECT_EQ(after.image, done.image) << "changed, but not as the command changes it";
                EXPECT_EQ(after.current, done.current);
                EXPECT_EQ(after.documents.size(), done.documents.size());
                EXPECT_EQ(boxes.size(), 0u) << describeBoxes(boxes);
                takeBack();
            }
            if (HasFatalFailure()) return;
        }
        // and the command still works
        c.run();
        EXPECT_EQ(snapshot().image, done.image);
        EXPECT_EQ(responder.seen().size(), 0u) << describeBoxes(responder.seen());
        takeBack();
    }
    // after all that the user can still save the picture
    const std::filesystem::path saved = folder / "saved.bmp";
    saveAs(saved);
    Bitmap32 written;
    LoadImageFile(saved.wstring(), written);
    EXPECT_EQ(written, Bitmap32(form->ActiveChild()->ImgView().Bitmap()));
}

// Peak memory of this process: committed (Wine's live figure for private
// memory) and the largest working set.
PROCESS_MEMORY_COUNTERS memoryCounters() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters;
}

// An 8000 x 6000 photo filtered again and again with Last Filter, as a user
// does: no crash; after a refusal (if memory ever runs out) the image is the
// last successful run's; Undo steps back through every kept state, Redo
// forward again, and Save As writes the current image.
TEST_F(LowMemory, ALargePhotoFilteredFortyTimesStaysWithinMemory) {
    constexpr int kWidth = 8000, kHeight = 6000, kRuns = 40;
    const std::filesystem::path file = folder / "large.bmp";
    SaveImageFile(file.wstring(), photo(kWidth, kHeight));
    drop(file.wstring());
    ASSERT_EQ(documents().size(), 1u);
    MessageBoxResponder responder([](const SeenBox&) { return IDOK; });
    TChildForm& child = *form->ActiveChild();
    const TUndoUnit& undo = child.UndoUnit();

    std::vector<std::uint64_t> results{fingerprint(child.ImgView().Bitmap())};  // image after each kept step
    std::uint64_t lastGood = results.back();
    int refusals = 0;
    double seconds = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        responder.clear();
        const auto start = std::chrono::steady_clock::now();
        if (run == 0)
            firstFilterRun();
        else
            command(cmLastFilter);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::vector<SeenBox> boxes = responder.seen();
        const std::uint64_t now = fingerprint(child.ImgView().Bitmap());
        if (boxes.empty()) {
            ASSERT_NE(now, lastGood) << "the run changed nothing";
            lastGood = now;
            results.push_back(now);
        } else {
            ++refusals;
            ASSERT_EQ(boxes.size(), 1u) << describeBoxes(boxes);
            EXPECT_EQ(boxes[0].text, kNotEnoughMemory);
            EXPECT_EQ(now, lastGood) << "a refused run changed the image";
        }
    }
    const PROCESS_MEMORY_COUNTERS peak = memoryCounters();
    const int kept = undo.Newest() + 1;
    std::printf("states kept %d of %d (budget %zu MB, %zu MB each), refused runs %d, "
                "peak committed %zu MB, peak working set %zu MB, %.2f s a run\n",
                kept, int(results.size()), undo.BudgetBytes() >> 20, StateBytes(child.ImgView().Bitmap()) >> 20,
                refusals, peak.PeakPagefileUsage >> 20, peak.PeakWorkingSetSize >> 20, seconds / kRuns);
    RecordProperty("states_kept", kept);
    RecordProperty("refused_runs", refusals);
    RecordProperty("peak_committed_mb", int(peak.PeakPagefileUsage >> 20));
    RecordProperty("milliseconds_per_run", int(seconds * 1000 / kRuns));
    ASSERT_GE(kept, 2) << "no step can be undone";
    EXPECT_LE(undo.KeptBytes(), undo.BudgetBytes());

    // Undo down to the oldest kept state and Redo up again: each step shows
    // the image of that step, newest results last.
    const std::vector<std::uint64_t> keptResults(results.end() - kept, results.end());
    for (int i = kept - 2; i >= 0; --i) {
        command(cmUndo);
        EXPECT_EQ(fingerprint(child.ImgView().Bitmap()), keptResults[i]) << "undo step to state " << i;
    }
    EXPECT_FALSE(undo.CanUndo());
    for (int i = 1; i < kept; ++i) {
        command(cmRedo);
        EXPECT_EQ(fingerprint(child.ImgView().Bitmap()), keptResults[i]) << "redo step to state " << i;
    }
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_EQ(responder.seen().size(), 0u) << describeBoxes(responder.seen());

    const std::filesystem::path saved = folder / "saved.bmp";
    saveAs(saved);
    ASSERT_TRUE(std::filesystem::exists(saved));
    Bitmap32 written;
    LoadImageFile(saved.wstring(), written);
    EXPECT_EQ(fingerprint(written), lastGood) << "Save As wrote another image";
}

}  // namespace
