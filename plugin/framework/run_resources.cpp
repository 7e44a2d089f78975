/*
 * Holds the run-wide table of what the effect borrows, and gives it back. prepareRunResources
 * decides at Start whether the host's buffer suite serves allocations and clears the array and GDI
 * tables. releaseRunResources stops sound, releases each array slot, image list and GDI object and
 * the dialog's buffer, and nulls the handles it frees.
 */
#include "run_resources.h"

#include <windows.h>
#include <commctrl.h>
#include <mmsystem.h>

#include <cstdlib>
#include <cstring>

#include "host_buffers.h"
#include "plugin_globals.h"

namespace vel {

RunResources gRun;

bool hostBuffersUsable(const ps::FilterRecord& record) {
    const ps::BufferProcs* procs = record.bufferProcs;
    return procs && procs->allocateProc && procs->lockProc && procs->unlockProc &&
           procs->freeProc;
}

void prepareRunResources(const ps::FilterRecord& record) {
    gRun.useHostBuffers = hostBuffersUsable(record);
    // Image lists are not cleared here; releaseRunResources leaves them null after destroying
    // them.
    std::memset(gRun.arrays, 0, sizeof gRun.arrays);
    std::memset(gRun.gdiObjects, 0, sizeof gRun.gdiObjects);
}

void releaseRunResources() {
    PlaySoundA(nullptr, nullptr, 0);
    // Through the same release as freeArray: a host may hand out buffer id 0.
    for (ArraySlot& slot : gRun.arrays) releaseArraySlot(slot);
    for (NativeHandle& list : gRun.imageLists) {
        if (list) ImageList_Destroy(static_cast<HIMAGELIST>(list));
        list = nullptr;
    }
    for (NativeHandle& object : gRun.gdiObjects) {
        if (object) DeleteObject(static_cast<HGDIOBJ>(object));
        object = nullptr;
    }
    if (gRun.dialogBuffer) releaseHostBuffer(gRun.dialogBuffer);
    gRun.dialogBuffer = nullptr;
}

}  // namespace vel
