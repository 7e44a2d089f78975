// The shipped module in a host whose memory runs out: every request the
// module makes during a run (the host's buffers, its own heap blocks and
// movable blocks, which is where its `new` and its handles come from) is
// refused in turn. Each run either completes as it would have or ends with
// one message and -108 or 1; nothing stays behind, and the next run works.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "message_box_responder.h"
#include "process_memory.h"
#include "test_host.h"

namespace vel::test {
namespace {

// The allocations the module asks its C runtime and the system for, counted
// on the host's calling thread (the effect's worker threads allocate at
// their own pace) and refused at the chosen one.
struct RefusalCount {
    DWORD thread = 0;
    long requests = 0;
    long refuseAt = 0;  // 0: refuse none
    bool refused = false;
    bool next() {
        if (GetCurrentThreadId() != thread) return false;
        if (++requests != refuseAt) return false;
        refused = true;
        return true;
    }
};
RefusalCount gCount;

decltype(&std::malloc) gMalloc;
decltype(&std::calloc) gCalloc;
decltype(&std::realloc) gRealloc;
decltype(&GlobalAlloc) gGlobalAlloc;

void* __cdecl countedMalloc(std::size_t size) { return gCount.next() ? nullptr : gMalloc(size); }
void* __cdecl countedCalloc(std::size_t n, std::size_t size) { return gCount.next() ? nullptr : gCalloc(n, size); }
void* __cdecl countedRealloc(void* p, std::size_t size) {
    return size != 0 && gCount.next() ? nullptr : gRealloc(p, size);
}
HGLOBAL WINAPI countedGlobalAlloc(UINT flags, SIZE_T bytes) {
    return gCount.next() ? nullptr : gGlobalAlloc(flags, bytes);
}

// Points the module's import of `name` at `replacement` while it lives.
class ImportPatch {
public:
    ImportPatch(HMODULE module, const char* name, void* replacement) {
        auto* base = reinterpret_cast<std::uint8_t*>(module);
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d) {
            auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
            auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
            for (; names->u1.AddressOfData; ++names, ++slots) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
                const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (std::strcmp(reinterpret_cast<const char*>(byName->Name), name) != 0) continue;
                slot_ = reinterpret_cast<void**>(&slots->u1.Function);
                original_ = *slot_;
                write(replacement);
                return;
            }
        }
    }
    ~ImportPatch() {
        if (slot_) write(original_);
    }
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;
    bool found() const { return slot_ != nullptr; }
    void* original() const { return original_; }

private:
    void write(void* value) {
        DWORD was = 0;
        VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &was);
        *slot_ = value;
        VirtualProtect(slot_, sizeof *slot_, was, &was);
    }
    void** slot_ = nullptr;
    void* original_ = nullptr;
};

// The host's buffer suite, counted and refused with the module's own
// requests: the test host's suite behind it serves the rest.
ps::BufferProcs gHostBuffers;
ps::OSErr countedAllocateBuffer(ps::int32 size, ps::BufferID* id) {
    if (gCount.next()) {
        if (id) *id = nullptr;
        return ps::memFullErr;
    }
    return gHostBuffers.allocateProc(size, id);
}
// As a host with little memory left says.
ps::int32 littleSpace() { return 1 << 20; }

// The retry question of a missing tile buffer is answered Abort; every
// other box is acknowledged.
int answerFor(const SeenBox& box) {
    return box.text.rfind("Could not allocate", 0) == 0 ? IDABORT : IDOK;
}

std::string describe(const std::vector<SeenBox>& boxes) {
    std::string text;
    for (const SeenBox& b : boxes) text += b.caption + ": " + b.text + "\n";
    return text;
}

class RefusingHost : public ::testing::Test {
protected:
    void SetUp() override {
        loadDisplayDriver();
        host = std::make_unique<TestHost>(VEL_FILTER_MODULE);
        ASSERT_TRUE(host->loaded());
        HMODULE module = GetModuleHandleA(moduleFileName().c_str());
        ASSERT_NE(module, nullptr);
        malloc_ = std::make_unique<ImportPatch>(module, "malloc", reinterpret_cast<void*>(countedMalloc));
        calloc_ = std::make_unique<ImportPatch>(module, "calloc", reinterpret_cast<void*>(countedCalloc));
        realloc_ = std::make_unique<ImportPatch>(module, "realloc", reinterpret_cast<void*>(countedRealloc));
        global_ = std::make_unique<ImportPatch>(module, "GlobalAlloc", reinterpret_cast<void*>(countedGlobalAlloc));
        ASSERT_TRUE(malloc_->found() && calloc_->found() && realloc_->found() && global_->found());
        gMalloc = reinterpret_cast<decltype(gMalloc)>(malloc_->original());
        gCalloc = reinterpret_cast<decltype(gCalloc)>(calloc_->original());
        gRealloc = reinterpret_cast<decltype(gRealloc)>(realloc_->original());
        gGlobalAlloc = reinterpret_cast<decltype(gGlobalAlloc)>(global_->original());
        gHostBuffers = *host->record().bufferProcs;
        buffers_ = gHostBuffers;
        buffers_.allocateProc = countedAllocateBuffer;
        buffers_.spaceProc = littleSpace;
        host->record().bufferProcs = &buffers_;
        host->record().maxSpace = 1 << 20;
        gCount = RefusalCount{GetCurrentThreadId()};
        host->resizeImage(200, 120);
    }
    void TearDown() override {
        // the imports go back before the module goes
        malloc_.reset();
        calloc_.reset();
        realloc_.reset();
        global_.reset();
        gCount = RefusalCount{};
        host.reset();
    }
    static std::string moduleFileName() {
        const std::string path = VEL_FILTER_MODULE;
        return path.substr(path.find_last_of("\\/") + 1);
    }

    struct Run {
        ps::int16 result = 0;
        long requests = 0;
        bool refused = false;
        std::vector<int> output;
    };
    // A run as a host repeats a filter (the parameters it keeps, no dialog):
    // Prepare, Start and Finish, with the module's requests counted and the
    // refuseAt-th refused (0: none). The image starts afresh each time.
    Run run(long refuseAt) {
        host->resizeImage(200, 120);
        EXPECT_EQ(host->call(ps::filterSelectorParameters), ps::noErr);
        host->descriptors().play({}, ps::plugInDialogDontDisplay);
        Run r;
        gCount.requests = 0;
        gCount.refuseAt = refuseAt;
        gCount.refused = false;
        r.result = host->call(ps::filterSelectorPrepare);
        if (r.result == ps::noErr) r.result = host->call(ps::filterSelectorStart);
        const ps::int16 finish = host->call(ps::filterSelectorFinish);
        if (r.result == ps::noErr) r.result = finish;
        r.requests = gCount.requests;
        r.refused = gCount.refused;
        gCount.refuseAt = 0;
        for (int y = 0; y < 120; y += 7)
            for (int x = 0; x < 200; x += 5) r.output.push_back(host->sampleAt(x, y, 0));
        return r;
    }

    std::unique_ptr<TestHost> host;

private:
    ps::BufferProcs buffers_{};
    std::unique_ptr<ImportPatch> malloc_, calloc_, realloc_, global_;
};

TEST_F(RefusingHost, EachRequestOfARunRefusedInTurnEndsInOneMessageOrTheFullResult) {
    MessageBoxResponder responder(answerFor);
    // Memory as it settles after the first runs (Wine's and the heaps' caches).
    for (int i = 0; i < 2; ++i) run(0);
    const Run clean = run(0);
    ASSERT_EQ(clean.result, ps::noErr);
    ASSERT_EQ(responder.seen().size(), 0u) << describe(responder.seen());
    ASSERT_GT(clean.requests, 0);
    RecordProperty("requests_of_a_run", std::to_string(clean.requests));
    const int buffersOut = host->buffersAllocated - host->buffersFreed;

    // Every request refused in turn; answers how much committed memory grew.
    const auto sweep = [&] {
        const std::size_t before = committedBytes();
        for (long n = 1; n <= clean.requests; ++n) {
            SCOPED_TRACE("request " + std::to_string(n) + " of " + std::to_string(clean.requests));
            const Run r = run(n);
            const std::vector<SeenBox> boxes = responder.seen();
            responder.clear();
            EXPECT_TRUE(r.refused);
            EXPECT_EQ(host->buffersAllocated - host->buffersFreed, buffersOut) << "host buffers left out";
            if (r.result == ps::noErr) {
                // the module did without (a fallback to its own memory)
                EXPECT_EQ(r.output, clean.output);
                EXPECT_EQ(boxes.size(), 0u) << describe(boxes);
            } else if (r.result == 1) {
                EXPECT_EQ(boxes.size(), 1u) << describe(boxes);  // its own message
            } else {
                EXPECT_EQ(r.result, ps::memFullErr);
                // the host says it; the module only when it asked Retry or Abort
                EXPECT_LE(boxes.size(), 1u) << describe(boxes);
                for (const SeenBox& b : boxes) EXPECT_EQ(b.text.rfind("Could not allocate", 0), 0u) << b.text;
            }
        }
        // Signed: the heaps may also give memory back.
        return static_cast<long long>(committedBytes()) - static_cast<long long>(before);
    };
    // The first sweep also fills what Wine keeps for message boxes; over
    // the second, a scratch image or an effect buffer lost at a refusal
    // (tens of kilobytes each) would show.
    sweep();
    if (HasFailure()) return;
    const long long grown = sweep();
    RecordProperty("committed_bytes_growth", std::to_string(grown));
    EXPECT_LT(grown, 512 * 1024);

    // memory back: the next run is the full one
    const Run after = run(0);
    EXPECT_EQ(after.result, ps::noErr);
    EXPECT_EQ(after.output, clean.output);
    EXPECT_EQ(responder.seen().size(), 0u) << describe(responder.seen());
}

}  // namespace
}  // namespace vel::test
