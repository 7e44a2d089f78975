// Sampling positions are worked out once per column and per row, so each
// pixel costs only its lookups and, for the smoothing resamplers, the mix.
#include "view_render.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace imaging {
namespace {

// Image position (in image pixels, centres at .5) of view pixel v's centre.
double imagePosition(int v, int origin, double scale) { return (v - origin + 0.5) / scale; }

// Blends two pixels with weight fb/256 on b, working on red and blue together under 0xFF00FF and
// on green alone, so no product spills into a neighbouring field; alpha comes out zero. Example: a
// channel 0, b channel 200, fb 128 gives (0·128 + 200·128) >> 8 = 100.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, int fb) {  // fb 0..256
    const std::uint32_t rb = ((a & 0xFF00FF) * (256 - fb) + (b & 0xFF00FF) * fb) >> 8 & 0xFF00FF;
    const std::uint32_t g = ((a & 0x00FF00) * (256 - fb) + (b & 0x00FF00) * fb) >> 8 & 0x00FF00;
    return rb | g;
}

// Rounded average of four pixels: adding 2 to each field before the shift rounds half up, and a
// field's sum of four bytes (at most 1020) stays clear of the next field. Alpha comes out zero.
std::uint32_t mean4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    const std::uint32_t rb = ((a & 0xFF00FF) + (b & 0xFF00FF) + (c & 0xFF00FF) + (d & 0xFF00FF) + 0x020002) >> 2;
    const std::uint32_t g = ((a & 0xFF00) + (b & 0xFF00) + (c & 0xFF00) + (d & 0xFF00) + 0x200) >> 2;
    return (rb & 0xFF00FF) | (g & 0xFF00);
}

// Per view column (or row): first and second source index and the weight
// of the second (0..256); -1 where the view lies outside the image.
struct Axis {
    std::vector<int> a, b, weight;
};

// For Linear the position moves back half a pixel to find the left neighbour: scale 2, origin 0
// and v 1 give p 0.75, f 0.25, a 0, b 1, weight 64. At the last pixel b is clamped to a, so no
// read falls past the edge. FastCoarse below scale 1 takes two samples a quarter of a view pixel
// either side: scale 0.25 and p 6 give 5 and 7. Every other case uses the truncated position for
// both.
Axis sampleAxis(int count, int origin, int size, double scale, DisplayResampler kind) {
    Axis axis;
    axis.a.assign(count, -1);
    axis.b.assign(count, -1);
    axis.weight.assign(count, 0);
    for (int v = 0; v < count; ++v) {
        const double p = imagePosition(v, origin, scale);
        // This is tested before truncation, because a cast would turn -0.5 into 0 and put the view
        // pixel inside the image.
        if (p < 0 || p >= size) continue;
        if (kind == DisplayResampler::Linear) {
            const double f = std::clamp(p - 0.5, 0.0, size - 1.0);
            const int i = std::min(static_cast<int>(f), size - 1);
            axis.a[v] = i;
            axis.b[v] = std::min(i + 1, size - 1);
            axis.weight[v] = static_cast<int>((f - i) * 256 + 0.5);
        } else if (kind == DisplayResampler::FastCoarse && scale < 1) {
            const double quarter = 0.25 / scale;
            axis.a[v] = std::clamp(static_cast<int>(p - quarter), 0, size - 1);
            axis.b[v] = std::clamp(static_cast<int>(p + quarter), 0, size - 1);
        } else {
            axis.a[v] = axis.b[v] = static_cast<int>(p);
        }
    }
    return axis;
}

}  // namespace

void renderView(const pshost::Bitmap32& image, double scale, int left, int top, DisplayResampler kind,
                std::uint32_t* out, int outWidth, int outHeight) {
    const Axis xs = sampleAxis(outWidth, left, image.Width(), scale, kind);
    const Axis ys = sampleAxis(outHeight, top, image.Height(), scale, kind);
    for (int vy = 0; vy < outHeight; ++vy) {
        std::uint32_t* row = out + static_cast<std::size_t>(vy) * outWidth;
        if (ys.a[vy] < 0) {
            std::fill(row, row + outWidth, kViewBackground);
            continue;
        }
        const std::uint32_t* r0 = image.PixelPtr(0, ys.a[vy]);
        const std::uint32_t* r1 = image.PixelPtr(0, ys.b[vy]);
        for (int vx = 0; vx < outWidth; ++vx) {
            const int x0 = xs.a[vx], x1 = xs.b[vx];
            if (x0 < 0) {
                row[vx] = kViewBackground;
                continue;
            }
            std::uint32_t c;
            if (kind == DisplayResampler::Linear)
                c = mix(mix(r0[x0], r0[x1], xs.weight[vx]), mix(r1[x0], r1[x1], xs.weight[vx]), ys.weight[vy]);
            else if (kind == DisplayResampler::FastCoarse)
                c = mean4(r0[x0], r0[x1], r1[x0], r1[x1]);
            else
                c = r0[x0];
            // Sets alpha opaque: mix and mean4 drop alpha, and Nearest copies the source pixel's
            // alpha as it is.
            row[vx] = c | kViewBackground;
        }
    }
}

}  // namespace imaging
