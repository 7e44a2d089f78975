// The host's buffer work for advanceState: copying requested rectangles of
// the image into the plug-in's input and output buffers, serving requests
// that fall inside the last delivery without copying, and writing the
// plug-in's output back into the target image.
#pragma once

#include "host_image.h"
#include "pi_filter.h"

#include <memory>
#include <vector>

namespace pshost {

bool isEmpty(const ps::Rect16& r);

struct PlaneRequest {
    ps::Rect16 rect{};
    int loPlane = 0;
    int hiPlane = 0;
    int prePlanes = 0;   // dummy planes before and after, filled with zero
    int postPlanes = 0;
    ps::Fixed rate = 0;  // 16.16 step; only the integer part is used, 0 counts as 1
};

struct Delivery {
    void* data = nullptr;
    ps::int32 rowBytes = 0;
    ps::int32 columnBytes = 0;
    ps::int32 planeBytes = 0;
};

class PixelExchange {
public:
    // Empties the caches and the pending output and frees the buffers.
    void reset();
    // Starts one advanceState: the input filled from here on may serve as
    // the output's copy when both ask for the same pixels.
    void beginAdvance() { input_.fresh = false; }

    // Fills the input buffer from `source` (the pixels from before the run).
    // Answers paramErr for planes the image does not have.
    ps::OSErr deliverInput(const ImageView& source, const PlaneRequest& request, Delivery& delivery);
    // Writes back the pending output, then hands out the output buffer filled
    // from `source`; the rectangle becomes the pending output.
    ps::OSErr deliverOutput(const ImageView& target, const ImageView& source, const MaskView* autoMask,
                            const PlaneRequest& request, Delivery& delivery);
    ps::OSErr deliverMask(const MaskView& mask, const ps::Rect16& rect, ps::Fixed rate, void*& data,
                          ps::int32& rowBytes);

    // Copies the pending output into `target` (and, with `autoMask`, lays
    // `source` back over it where the mask is below 255). Nothing when empty.
    void writeBackPending(const ImageView& target, const ImageView& source, const MaskView* autoMask);
    ps::Rect16 pendingRect() const { return pending_.rect; }

    std::size_t bufferCapacity() const {
        return input_.bytes.capacity() + output_.bytes.capacity() + mask_.capacity();
    }

    // A byte block that grows without clearing what it will be overwritten with.
    class Bytes {
    public:
        void resize(std::size_t size);
        std::uint8_t* data() { return data_.get(); }
        const std::uint8_t* data() const { return data_.get(); }
        std::size_t size() const { return size_; }
        std::size_t capacity() const { return capacity_; }

    private:
        std::unique_ptr<std::uint8_t[]> data_;
        std::size_t size_ = 0;
        std::size_t capacity_ = 0;
    };

private:
    struct Buffer {
        Bytes bytes;
        ps::Rect16 cacheRect{};  // clipped, in sampled coordinates
        int cacheStep = 0;
        int cacheSlot = 0;       // bytes per pixel slot when filled
        int cacheLo = 0, cacheHi = -1, cachePre = 0;
        bool fresh = false;  // filled from the image in this advanceState, untouched since
    };
    struct Pending {
        ps::Rect16 rect{};  // clipped to the image
        int loPlane = 0, hiPlane = -1, prePlanes = 0;
        std::size_t offset = 0;  // where the rectangle's first pixel lies in the output buffer
        std::ptrdiff_t rowBytes = 0;
        int slotBytes = 0;
    };

    ps::OSErr fill(Buffer& buffer, const ImageView& source, const PlaneRequest& request, Delivery& delivery,
                   std::size_t& offset, ps::Rect16& clipped, const Buffer* twin = nullptr);

    Buffer input_;
    Buffer output_;
    std::vector<std::uint8_t> mask_;
    Pending pending_;
};

// Mixes `upper` over `lower` with weight 0..255 scaled by the upper pixel's
// coverage (255 when it has none); weight 0 keeps the lower value.
std::uint32_t blendSample(std::uint32_t lower, std::uint32_t upper, unsigned weight);

}  // namespace pshost
