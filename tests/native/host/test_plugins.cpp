/*
 * Supplies filter entry points with C linkage that host tests load and drive. Each records the
 * selectors it receives, and some also record values, in one global log that TestPluginCalls
 * exposes and TestPluginReset clears. InvertInStart does all its work at the start selector, while
 * InvertInBands and CancelInBands walk the image in 16-row bands through the continue selector.
 * The others each exercise one host path: a cancel or error code at a given selector, nested input
 * requests, kept parameter handles, or an error after output was written. Script values read at
 * start set the amount and fill that processTile applies, and the amount is written back at
 * finish.
 */
#include "test_plugins.h"

#include <algorithm>
#include <cstring>

namespace {

// Shared by every entry point. Selectors beyond 64 and values beyond 16 are not recorded.
TestPluginLog gLog;

void logSelector(ps::int16 selector) {
    if (gLog.selectorCount < 64) gLog.selectors[gLog.selectorCount++] = selector;
}
void logValue(std::intptr_t value) {
    if (gLog.valueCount < 16) gLog.values[gLog.valueCount++] = value;
}

ps::FilterRecord& asRecord(void* record) { return *static_cast<ps::FilterRecord*>(record); }

// Gray modes have one colour plane and the others three. Any planes past these, such as
// transparency, are not processed.
int colourChannels(const ps::FilterRecord& r) {
    return (r.imageMode == ps::plugInModeGrayScale || r.imageMode == ps::plugInModeGray16) ? 1 : 3;
}
// 16-bit samples run from 0 to 32768 in the protocol; 8-bit samples run from 0 to 255.
int sampleMax(const ps::FilterRecord& r) { return r.depth == 16 ? 32768 : 255; }

// Asks for every plane of rect as both input and output, with the same rectangle on each side.
void requestPlanes(ps::FilterRecord& r, const ps::Rect16& rect) {
    r.inRect = rect;
    r.outRect = rect;
    r.inLoPlane = r.outLoPlane = 0;
    r.inHiPlane = r.outHiPlane = static_cast<ps::int16>(r.planes - 1);
    r.inputRate = 1 << 16;
}
// Empty rectangles tell the host that no further data is wanted.
void requestNothing(ps::FilterRecord& r) {
    r.inRect = r.outRect = r.maskRect = ps::Rect16{0, 0, 0, 0};
}

// The brightening amount handed in by script value '0000', read once at start.
long gAmount = -1;  // -1: invert
// Script value '0001' = V makes every colour sample V as it stands, even
// beyond the protocol's range, as a careless plug-in might write it.
long gFill = -1;  // -1: no fill

// Resets both values first, so a run without a descriptor inverts and does not fill even after an
// earlier run set them. A key whose integer read fails is skipped. The descriptor handle is
// disposed of and cleared once read.
void readScriptValues(ps::FilterRecord& r) {
    gAmount = -1;
    gFill = -1;
    ps::PIDescriptorParameters* p = r.descriptorParameters;
    if (!p || !p->descriptor || !p->readDescriptorProcs) return;
    ps::ReadDescriptorProcs& read = *p->readDescriptorProcs;
    ps::DescriptorKeyID keys[] = {0};
    ps::PIReadDescriptor token = read.openReadDescriptorProc(p->descriptor, keys);
    ps::DescriptorKeyID key;
    ps::DescType type;
    ps::int32 flags;
    while (token && read.getKeyProc(token, &key, &type, &flags)) {
        ps::int32 value = 0;
        if (read.getIntegerProc(token, &value) != 0) continue;
        if (key == ps::fourCC('0', '0', '0', '0')) gAmount = value;
        if (key == ps::fourCC('0', '0', '0', '1')) gFill = value;
    }
    if (token) read.closeReadDescriptorProc(token);
    r.handleProcs->disposeProc(reinterpret_cast<ps::Handle>(p->descriptor));
    p->descriptor = nullptr;
}

// Writes only the amount, and only when one was read, so an inverting run hands no descriptor
// back.
void writeScriptValues(ps::FilterRecord& r) {
    ps::PIDescriptorParameters* p = r.descriptorParameters;
    if (!p || !p->writeDescriptorProcs || gAmount < 0) return;
    ps::WriteDescriptorProcs& write = *p->writeDescriptorProcs;
    ps::PIWriteDescriptor token = write.openWriteDescriptorProc();
    write.putIntegerProc(token, ps::fourCC('0', '0', '0', '0'), static_cast<ps::int32>(gAmount));
    write.closeWriteDescriptorProc(token, &p->descriptor);
}

// out = f(in) over the current tile, colour channels only (transparency kept).
void processTile(ps::FilterRecord& r) {
    const int rows = r.outRect.bottom - r.outRect.top;
    const int cols = r.outRect.right - r.outRect.left;
    const int channels = colourChannels(r);
    const long max = sampleMax(r);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            for (int c = 0; c < channels; ++c) {
                // Each sample's address comes from the host's row, column and plane strides, so
                // the same loop serves interleaved and planar buffers.
                const auto* in = static_cast<const std::uint8_t*>(r.inData) + y * r.inRowBytes + x * r.inColumnBytes +
                                 c * r.inPlaneBytes;
                auto* out = static_cast<std::uint8_t*>(r.outData) + y * r.outRowBytes + x * r.outColumnBytes +
                            c * r.outPlaneBytes;
                long value;
                if (r.depth == 16) {
                    std::uint16_t v;
                    std::memcpy(&v, in, 2);
                    value = v;
                } else {
                    value = *in;
                }
                // Inverts as max − value. Otherwise it adds the amount scaled from 0-255 to the
                // depth and caps the result at max. At 16 bits an amount of 51 adds 51 × 32768 /
                // 255 = 6553 in integer arithmetic.
                value = gAmount < 0 ? max - value : std::min(max, value + gAmount * max / 255);
                if (gFill >= 0) value = gFill;
                if (r.depth == 16) {
                    const auto v = static_cast<std::uint16_t>(value);
                    std::memcpy(out, &v, 2);
                } else {
                    *out = static_cast<std::uint8_t>(value);
                }
            }
}

// A band of up to 16 rows across the full width, cut at the image's bottom; Rect16 runs top, left,
// bottom, right. For a 40-row image the bands are rows 0-16, 16-32, then 32-40.
ps::Rect16 band(const ps::FilterRecord& r, int top) {
    return {static_cast<ps::int16>(top), 0, static_cast<ps::int16>(std::min<int>(top + 16, r.imageSize.v)),
            r.imageSize.h};
}

// Shared body of the banded plug-ins; `cancelAtBand` < 0: never.
void bands(ps::int16 selector, void* record, ps::int16* result, int cancelAtBand) {
    logSelector(selector);
    ps::FilterRecord& r = asRecord(record);
    if (selector == ps::filterSelectorStart) {
        readScriptValues(r);
        requestPlanes(r, band(r, 0));
    } else if (selector == ps::filterSelectorContinue) {
        // Bands start at multiples of 16, so this is the band's index. With cancelAtBand 1, the
        // run stops before rows 16 to 31 are processed.
        const int index = r.outRect.top / 16;
        if (index == cancelAtBand || (r.abortProc && r.abortProc())) {
            *result = ps::userCanceledErr;
            return;
        }
        processTile(r);
        // After the last band nothing more is requested.
        if (r.outRect.bottom >= r.imageSize.v) {
            requestNothing(r);
        } else {
            requestPlanes(r, band(r, r.outRect.bottom));
        }
        if (r.progressProc) r.progressProc(r.outRect.top, r.imageSize.v);
    } else if (selector == ps::filterSelectorFinish) {
        writeScriptValues(r);
    }
}

}  // namespace

extern "C" {

TestPluginLog* TestPluginCalls() { return &gLog; }
void TestPluginReset() { gLog = TestPluginLog{}; }

void InvertInStart(ps::int16 selector, void* record, std::intptr_t*, ps::int16* result) {
    logSelector(selector);
    ps::FilterRecord& r = asRecord(record);
    if (selector == ps::filterSelectorStart) {
        readScriptValues(r);
        requestPlanes(r, r.filterRect);
        // advanceState fetches the requested input now, and a nonzero result is passed back at
        // once.
        if ((*result = r.advanceState()) != 0) return;
        processTile(r);
        requestNothing(r);  // the output is taken at the end of the run
    } else if (selector == ps::filterSelectorFinish) {
        writeScriptValues(r);
    }
}

void InvertInBands(ps::int16 selector, void* record, std::intptr_t*, ps::int16* result) {
    bands(selector, record, result, -1);
}

void CancelInBands(ps::int16 selector, void* record, std::intptr_t*, ps::int16* result) {
    bands(selector, record, result, 1);
}

void CancelAtParameters(ps::int16 selector, void*, std::intptr_t*, ps::int16* result) {
    logSelector(selector);
    if (selector == ps::filterSelectorParameters) *result = ps::userCanceledErr;
}

void BadModeAtStart(ps::int16 selector, void*, std::intptr_t*, ps::int16* result) {
    logSelector(selector);
    if (selector == ps::filterSelectorStart) *result = ps::filterBadMode;
}

// Requests planes 0 to 2 over an 8x8 area, then a smaller rectangle inside it. After each request
// it logs the input pointer and row stride, so a host test can compare the two buffers. The two
// results are ORed, so the result is zero only if both calls returned zero.
void NestedRequest(ps::int16 selector, void* record, std::intptr_t*, ps::int16* result) {
    logSelector(selector);
    if (selector != ps::filterSelectorStart) return;
    ps::FilterRecord& r = asRecord(record);
    r.inLoPlane = 0;
    r.inHiPlane = 2;
    r.inputRate = 1 << 16;
    r.inRect = {0, 0, 8, 8};
    *result = r.advanceState();
    logValue(reinterpret_cast<std::intptr_t>(r.inData));
    logValue(r.inRowBytes);
    r.inRect = {2, 3, 5, 6};
    *result = static_cast<ps::int16>(*result | r.advanceState());
    logValue(reinterpret_cast<std::intptr_t>(r.inData));
    logValue(r.inRowBytes);
    requestNothing(r);
}

void KeepParameters(ps::int16 selector, void* record, std::intptr_t* data, ps::int16*) {
    logSelector(selector);
    ps::FilterRecord& r = asRecord(record);
    if (selector == ps::filterSelectorParameters) {
        // Allocates a 16-byte parameters handle and an 8-byte data handle. The parameters pointer
        // is logged at every selector, so a host test can check that it carries over to later
        // calls.
        r.parameters = r.handleProcs->newProc(16);
        *data = reinterpret_cast<std::intptr_t>(r.handleProcs->newProc(8));
    }
    if (selector == ps::filterSelectorStart) requestNothing(r);
    logValue(reinterpret_cast<std::intptr_t>(r.parameters));
}

void FailAfterWriting(ps::int16 selector, void* record, std::intptr_t*, ps::int16* result) {
    logSelector(selector);
    if (selector != ps::filterSelectorStart) return;
    ps::FilterRecord& r = asRecord(record);
    // Inverts without reading any descriptor.
    gAmount = -1;
    requestPlanes(r, r.filterRect);
    // Neither advanceState result is checked; the run reports failure only through memFullErr.
    r.advanceState();
    processTile(r);
    r.advanceState();  // the same rectangle again: the inverted pixels reach the target
    *result = ps::memFullErr;
}

}  // extern "C"
