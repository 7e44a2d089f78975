/*
 * Moves pixels between the editor's image views and the byte buffers a plug-in reads and writes
 * during advanceState. An input request is served in place when the image already lies as asked.
 * Otherwise fill copies the clipped, possibly sampled rectangle into a buffer, and reuses the last
 * copy when the new rectangle lies inside it. An output request first writes the previous output
 * rectangle back into the target through writeBackPending, then fills the output buffer, copying
 * from the input buffer when that holds exactly the same pixels, and records where the rectangle
 * lies as the pending output. Masks are sampled into their own buffer.
 */
#include "pixel_exchange.h"

#include <algorithm>
#include <cstring>

namespace pshost {
namespace {

// Limit for prePlanes and for postPlanes; fill answers paramErr when either side asks for more
// dummy planes.
constexpr int kMaxDummyPlanes = 16;

// Takes the integer part of a 16.16 rate: 0x20000 gives 2, while 0, negative rates and fractions
// below one such as 0x8000 give 1, so a step is never zero.
int stepOf(ps::Fixed rate) {
    const int step = rate >> 16;
    return step <= 0 ? 1 : step;
}

// The part of `r` whose sampled pixels lie inside a width x height image.
ps::Rect16 clipSampled(const ps::Rect16& r, int width, int height, int step) {
    // The sampled size rounds up so a last partial step still counts: width 101 with step 2 gives
    // 51 sampled columns.
    const int sampledWidth = (width + step - 1) / step;
    const int sampledHeight = (height + step - 1) / step;
    ps::Rect16 c;
    // Negative top or left are raised to 0; only the far edges are limited by the sampled size.
    c.top = static_cast<ps::int16>(std::max<int>(r.top, 0));
    c.left = static_cast<ps::int16>(std::max<int>(r.left, 0));
    c.bottom = static_cast<ps::int16>(std::min<int>(r.bottom, sampledHeight));
    c.right = static_cast<ps::int16>(std::min<int>(r.right, sampledWidth));
    if (!isEmpty(c)) return c;
    // Every empty result becomes the all-zero rectangle, so callers see one form of empty.
    return ps::Rect16{0, 0, 0, 0};
}

// Edges count as inside; fill uses this to decide that a request can be served from the cached
// rectangle.
bool inside(const ps::Rect16& inner, const ps::Rect16& outer) {
    return inner.top >= outer.top && inner.left >= outer.left && inner.bottom <= outer.bottom &&
           inner.right <= outer.right;
}

// True when a run of pixels of `image` is laid out exactly as the buffer
// wants it, so rows are copied whole.
bool sameLayout(const ImageView& image, int lo, int n, int pre, int slot) {
    // A whole-row copy needs no dummy planes, a slot exactly one image pixel wide, and the
    // requested planes back to back from the pixel's start: with 2-byte samples, planes lo..lo+2
    // at offsets 0, 2, 4.
    if (pre != 0 || slot != image.pixelBytes) return false;
    for (int k = 0; k < n; ++k)
        if (image.planeOffset[static_cast<std::size_t>(lo + k)] != k * image.sampleBytes) return false;
    return true;
}

// The editor's bitmap: blue, green, red, alpha to red, green, blue.
bool isBgra(const ImageView& image, int lo, int n, int pre, int slot) {
    // Only planes 0..2 with no dummies qualify, held at offsets 2, 1, 0 of a four-byte pixel; the
    // fourth byte is neither read nor written back.
    return image.sampleBytes == 1 && image.pixelBytes == 4 && lo == 0 && n == 3 && pre == 0 && slot == 3 &&
           image.planeOffset[0] == 2 && image.planeOffset[1] == 1 && image.planeOffset[2] == 0;
}

// Gathers the clipped sampled rectangle `r` into `out` in rows of width*slot bytes, each pixel's
// planes placed after `pre` dummy samples; sampled point (x, y) reads image pixel (x*step,
// y*step). The whole-row and bgra paths apply only at step 1, while the three-byte and generic
// paths walk the image by step pixels.
template <int SampleBytes>
void copyIn(const ImageView& source, const ps::Rect16& r, int step, int lo, int n, int pre, int slot,
            std::uint8_t* out) {
    const int width = r.right - r.left;
    const std::ptrdiff_t sourceStep = static_cast<std::ptrdiff_t>(step) * source.pixelBytes;
    const bool whole = step == 1 && sameLayout(source, lo, n, pre, slot);
    const bool bgra = step == 1 && isBgra(source, lo, n, pre, slot);
    for (int i = 0; i < r.bottom - r.top; ++i) {
        const std::uint8_t* from = source.pixel(r.left * step, (r.top + i) * step);
        // Rows are packed with no padding, so row i starts at i*width*slot; dummy bytes before and
        // after are left as fill zeroed them.
        std::uint8_t* to = out + static_cast<std::size_t>(i) * width * slot + pre * SampleBytes;
        if (whole) {
            std::memcpy(to, from, static_cast<std::size_t>(width) * slot);
            continue;
        }
        if (bgra) {
            for (int j = 0; j < width; ++j) {
                to[3 * j] = from[4 * j + 2];
                to[3 * j + 1] = from[4 * j + 1];
                to[3 * j + 2] = from[4 * j];
            }
            continue;
        }
        // Three one-byte planes in any plane order and at any step: the offsets are read once per
        // row instead of once per sample.
        if (SampleBytes == 1 && n == 3 && pre == 0 && slot == 3) {
            const int o0 = source.planeOffset[lo], o1 = source.planeOffset[lo + 1], o2 = source.planeOffset[lo + 2];
            for (int j = 0; j < width; ++j, from += sourceStep, to += 3) {
                to[0] = from[o0];
                to[1] = from[o1];
                to[2] = from[o2];
            }
            continue;
        }
        // Generic path, one sample at a time, covering two-byte samples and dummy planes.
        for (int j = 0; j < width; ++j, from += sourceStep, to += slot)
            for (int k = 0; k < n; ++k)
                std::memcpy(to + k * SampleBytes, from + source.planeOffset[lo + k], SampleBytes);
    }
}

// Scatters the plug-in's rows back into `target` at full size; inRowBytes may be the row of a
// wider cached rectangle, and no step applies because output is never sampled.
template <int SampleBytes>
void copyOut(const std::uint8_t* in, std::ptrdiff_t inRowBytes, int slot, int pre, const ps::Rect16& r, int lo,
             int n, const ImageView& target) {
    const int width = r.right - r.left;
    // A whole-row write also needs every plane of the image requested: otherwise the slot's
    // trailing dummy bytes would overwrite the planes that were not requested.
    const bool whole = sameLayout(target, lo, n, pre, slot) && n == target.planes;
    const bool bgra = isBgra(target, lo, n, pre, slot);
    for (int i = 0; i < r.bottom - r.top; ++i) {
        const std::uint8_t* from = in + i * inRowBytes + pre * SampleBytes;
        std::uint8_t* to = target.pixel(r.left, r.top + i);
        if (whole) {
            std::memcpy(to, from, static_cast<std::size_t>(width) * slot);
            continue;
        }
        if (bgra) {
            for (int j = 0; j < width; ++j) {
                to[4 * j + 2] = from[3 * j];
                to[4 * j + 1] = from[3 * j + 1];
                to[4 * j] = from[3 * j + 2];
            }
            continue;
        }
        if (SampleBytes == 1 && n == 3 && pre == 0 && slot == 3) {
            const int o0 = target.planeOffset[lo], o1 = target.planeOffset[lo + 1], o2 = target.planeOffset[lo + 2];
            for (int j = 0; j < width; ++j, from += 3, to += target.pixelBytes) {
                to[o0] = from[0];
                to[o1] = from[1];
                to[o2] = from[2];
            }
            continue;
        }
        for (int j = 0; j < width; ++j, from += slot, to += target.pixelBytes)
            for (int k = 0; k < n; ++k)
                std::memcpy(to + target.planeOffset[lo + k], from + k * SampleBytes, SampleBytes);
    }
}

// Two-byte samples are read in native byte order through memcpy, which also works on unaligned
// addresses.
std::uint32_t readSample(const std::uint8_t* at, int sampleBytes) {
    if (sampleBytes == 1) return *at;
    std::uint16_t v;
    std::memcpy(&v, at, 2);
    return v;
}
// Stores the low byte or the low 16 bits of `value`; with weights up to 255, blendSample stays
// between its two inputs, so nothing is cut off.
void writeSample(std::uint8_t* at, int sampleBytes, std::uint32_t value) {
    if (sampleBytes == 1) {
        *at = static_cast<std::uint8_t>(value);
    } else {
        const auto v = static_cast<std::uint16_t>(value);
        std::memcpy(at, &v, 2);
    }
}

}  // namespace

// Inverted rectangles, with bottom above top, also count as empty.
bool isEmpty(const ps::Rect16& r) { return !(r.top < r.bottom && r.left < r.right); }

// Grows only: a smaller size keeps the block and its capacity. Growing replaces the block without
// copying, so its bytes are undefined until written; fill zeroes them when dummy planes need it.
void PixelExchange::Bytes::resize(std::size_t size) {
    if (size > capacity_) {
        data_.reset(new std::uint8_t[size]);  // may throw std::bad_alloc; the caller answers memFullErr
        capacity_ = size;
    }
    size_ = size;
}

// Adds 127 with the difference's sign before dividing. Lower 100, upper 200, weight 128 gives
// (100*128 + 127) / 255 = 50, so 150; weight 0 keeps lower and weight 255 gives exactly upper. The
// 64-bit difference keeps negative steps and 16-bit products in range.
std::uint32_t blendSample(std::uint32_t lower, std::uint32_t upper, unsigned weight) {
    const std::int64_t difference = static_cast<std::int64_t>(upper) - static_cast<std::int64_t>(lower);
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(lower) + (difference * weight + (difference >= 0 ? 127 : -127)) / 255);
}

// Swapping with an empty vector releases mask_'s storage, which clear() would keep; the fresh
// buffers drop their blocks.
void PixelExchange::reset() {
    input_ = Buffer{};
    output_ = Buffer{};
    std::vector<std::uint8_t>().swap(mask_);
    pending_ = Pending{};
}

ps::OSErr PixelExchange::fill(Buffer& buffer, const ImageView& source, const PlaneRequest& request,
                              Delivery& delivery, std::size_t& offset, ps::Rect16& clipped, const Buffer* twin) {
    // Planes are checked against the image and dummy counts against kMaxDummyPlanes before
    // anything is sized, so paramErr leaves the buffer and its cache unchanged.
    if (request.loPlane < 0 || request.hiPlane >= source.planes || request.loPlane > request.hiPlane ||
        request.prePlanes < 0 || request.postPlanes < 0 || request.prePlanes > kMaxDummyPlanes ||
        request.postPlanes > kMaxDummyPlanes) {
        return ps::paramErr;
    }
    const int step = stepOf(request.rate);
    const int n = request.hiPlane - request.loPlane + 1;
    const int sb = source.sampleBytes;
    // Bytes per delivered pixel: 3 planes with 1 pre and 0 post dummies of 2-byte samples give
    // (1+3+0)*2 = 8.
    const int slot = (request.prePlanes + n + request.postPlanes) * sb;
    clipped = clipSampled(request.rect, source.width, source.height, step);

    // The cache serves a request only when its pixels would lie identically; postPlanes is covered
    // through slot.
    const bool sameLayout = buffer.cacheStep == step && buffer.cacheSlot == slot && buffer.cacheLo == request.loPlane &&
                            buffer.cacheHi == request.hiPlane && buffer.cachePre == request.prePlanes;
    // Cache hit: the request lies inside the last filled rectangle, so the plug-in is pointed into
    // that copy with the cached row stride. For cacheRect left 0, top 0, width 200 and clipped top
    // 10, left 20, the offset is (10*200 + 20)*slot.
    if (sameLayout && !isEmpty(buffer.cacheRect) && !isEmpty(clipped) && inside(clipped, buffer.cacheRect)) {
        const int cacheWidth = buffer.cacheRect.right - buffer.cacheRect.left;
        offset = (static_cast<std::size_t>(clipped.top - buffer.cacheRect.top) * cacheWidth +
                  (clipped.left - buffer.cacheRect.left)) *
                 slot;
        delivery.rowBytes = slot * cacheWidth;
        // A buffer served again no longer counts as just copied from the image, so deliverOutput
        // will not take it as its twin.
        buffer.fresh = false;
    } else {
        const int width = clipped.right - clipped.left;
        const int height = clipped.bottom - clipped.top;
        const std::size_t bytes = static_cast<std::size_t>(width) * height * slot;
        buffer.bytes.resize(bytes);
        const auto sameRect = [](const ps::Rect16& a, const ps::Rect16& b) {
            return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
        };
        // When the input buffer was filled in this advanceState with the same layout and
        // rectangle, the output copies it byte for byte instead of gathering from the image again.
        if (twin && twin->fresh && twin->cacheStep == step && twin->cacheSlot == slot &&
            twin->cacheLo == request.loPlane && twin->cacheHi == request.hiPlane &&
            twin->cachePre == request.prePlanes && sameRect(twin->cacheRect, clipped)) {
            // the input just copied holds exactly these pixels
            if (bytes > 0) std::memcpy(buffer.bytes.data(), twin->bytes.data(), bytes);
        } else if (sb == 1) {
            // Dummy planes must read as zero and the block is undefined after a resize, so it is
            // cleared first; without dummies copyIn writes every byte.
            if (request.prePlanes || request.postPlanes) std::fill_n(buffer.bytes.data(), bytes, 0);
            copyIn<1>(source, clipped, step, request.loPlane, n, request.prePlanes, slot, buffer.bytes.data());
        } else {
            if (request.prePlanes || request.postPlanes) std::fill_n(buffer.bytes.data(), bytes, 0);
            copyIn<2>(source, clipped, step, request.loPlane, n, request.prePlanes, slot, buffer.bytes.data());
        }
        buffer.fresh = true;
        // Recording the clipped rectangle and layout lets a later request of the same layout
        // inside it hit the cache.
        buffer.cacheRect = clipped;
        buffer.cacheStep = step;
        buffer.cacheSlot = slot;
        buffer.cacheLo = request.loPlane;
        buffer.cacheHi = request.hiPlane;
        buffer.cachePre = request.prePlanes;
        // A fresh fill starts the rectangle at the block's first byte, with rows exactly
        // width*slot.
        offset = 0;
        delivery.rowBytes = slot * width;
    }
    delivery.data = buffer.bytes.data() + offset;
    delivery.columnBytes = slot;
    delivery.planeBytes = sb;
    return ps::noErr;
}

ps::OSErr PixelExchange::deliverInput(const ImageView& source, const PlaneRequest& request, Delivery& delivery) {
    const int n = request.hiPlane - request.loPlane + 1;
    const int slot = n * source.sampleBytes;
    // In-place path: full rate, no trailing dummies, and the requested planes fill whole pixels in
    // image order, so the image's own rows already have the wanted layout.
    if (request.loPlane >= 0 && request.hiPlane < source.planes && n > 0 && request.postPlanes == 0 &&
        stepOf(request.rate) == 1 && sameLayout(source, request.loPlane, n, request.prePlanes, slot)) {
        // The pixels from before the run already lie as the plug-in wants
        // them: it reads them in place, nothing is copied.
        const ps::Rect16 clipped = clipSampled(request.rect, source.width, source.height, 1);
        // The input buffer no longer matches what the plug-in reads, so its cache is emptied and
        // it cannot serve as the output's twin.
        input_.cacheRect = ps::Rect16{0, 0, 0, 0};
        input_.fresh = false;
        // An empty request still gets a pointer, the image's first pixel.
        delivery.data = isEmpty(clipped) ? source.pixels : source.pixel(clipped.left, clipped.top);
        delivery.rowBytes = static_cast<ps::int32>(source.rowBytes);
        delivery.columnBytes = slot;
        delivery.planeBytes = source.sampleBytes;
        return ps::noErr;
    }
    std::size_t offset = 0;
    ps::Rect16 clipped;
    return fill(input_, source, request, delivery, offset, clipped);
}

ps::OSErr PixelExchange::deliverOutput(const ImageView& target, const ImageView& source, const MaskView* autoMask,
                                       const PlaneRequest& request, Delivery& delivery) {
    // The previous output rectangle is committed first, because refilling the output buffer
    // overwrites it.
    writeBackPending(target, source, autoMask);
    PlaneRequest unsampled = request;
    unsampled.rate = 0;  // output is always delivered at full size
    std::size_t offset = 0;
    ps::Rect16 clipped;
    const ps::OSErr err = fill(output_, source, unsampled, delivery, offset, clipped, &input_);
    if (err != ps::noErr) return err;
    // The pending output keeps the clipped rectangle, the planes and the position inside the
    // buffer, because a cache hit hands out a pointer into the middle of an earlier, wider copy.
    pending_.rect = clipped;
    pending_.loPlane = request.loPlane;
    pending_.hiPlane = request.hiPlane;
    pending_.prePlanes = request.prePlanes;
    pending_.offset = offset;
    pending_.rowBytes = delivery.rowBytes;
    pending_.slotBytes = delivery.columnBytes;
    return ps::noErr;
}

void PixelExchange::writeBackPending(const ImageView& target, const ImageView& source, const MaskView* autoMask) {
    if (isEmpty(pending_.rect)) return;
    const ps::Rect16 r = pending_.rect;  // clipped when it was handed out
    const int n = pending_.hiPlane - pending_.loPlane + 1;
    const std::uint8_t* start = output_.bytes.data() + pending_.offset;
    if (target.sampleBytes == 1) {
        copyOut<1>(start, pending_.rowBytes, pending_.slotBytes, pending_.prePlanes, r, pending_.loPlane, n, target);
    } else {
        copyOut<2>(start, pending_.rowBytes, pending_.slotBytes, pending_.prePlanes, r, pending_.loPlane, n, target);
    }
    // Pixels whose mask value is below 255 are pulled back toward the source with weight (255 -
    // mask) * coverage / 255: mask 0 on an opaque pixel restores the source fully, and mask 128
    // gives weight 127. Positions beyond the mask's size count as 255 and keep the output.
    if (autoMask && autoMask->values) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const unsigned maskValue = (x < autoMask->width && y < autoMask->height) ? autoMask->at(x, y) : 255u;
                if (maskValue == 255) continue;
                const std::uint8_t* before = source.pixel(x, y);
                std::uint8_t* after = target.pixel(x, y);
                // Without an alpha plane the source counts as fully opaque.
                const unsigned coverage = source.alphaOffset >= 0 ? before[source.alphaOffset] : 255u;
                const unsigned weight = (255u - maskValue) * coverage / 255u;
                for (int p = pending_.loPlane; p <= pending_.hiPlane; ++p) {
                    const int o = target.planeOffset[static_cast<std::size_t>(p)];
                    writeSample(after + o, target.sampleBytes,
                                blendSample(readSample(after + o, target.sampleBytes),
                                            readSample(before + o, source.sampleBytes), weight));
                }
            }
    }
    // Clearing the pending output makes a second call write nothing.
    pending_ = Pending{};
}

// Samples the mask at (x*step, y*step) into a packed buffer of one byte per value, so rows are
// exactly width bytes; only deliverMask and reset change that buffer.
ps::OSErr PixelExchange::deliverMask(const MaskView& mask, const ps::Rect16& rect, ps::Fixed rate, void*& data,
                                     ps::int32& rowBytes) {
    const int step = stepOf(rate);
    const ps::Rect16 r = clipSampled(rect, mask.width, mask.height, step);
    const int width = r.right - r.left;
    mask_.resize(static_cast<std::size_t>(width) * (r.bottom - r.top));
    for (int i = 0; i < r.bottom - r.top; ++i)
        for (int j = 0; j < width; ++j)
            mask_[static_cast<std::size_t>(i) * width + j] = mask.at((r.left + j) * step, (r.top + i) * step);
    data = mask_.data();
    rowBytes = width;
    return ps::noErr;
}

}  // namespace pshost
