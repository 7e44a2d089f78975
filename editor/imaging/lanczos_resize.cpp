// The fast path filters in two passes per output row: first down the
// columns (the taps of the source rows it needs) into one row of 16-bit
// values with six extra bits, then along that row. Weights are 14-bit
// fixed point summing to exactly 1, so a resize to the same size copies.
#include "lanczos_resize.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace imaging {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLobes = 3.0;
constexpr int kWeightBits = 14;
constexpr int kRowExtraBits = 6;  // precision kept between the passes

// The source positions and weights each output position takes, clamped to
// the edge (an edge pixel takes the weight of the taps beyond it).
struct Taps {
    std::vector<double> weights;  // per output: the doubles (reference)
    std::vector<int> first;       // per output: first source index
    int stride = 0;               // taps stored per output
};

Taps computeTaps(int source, int target) {
    const double scale = static_cast<double>(target) / source;
    const double stretch = scale < 1.0 ? 1.0 / scale : 1.0;  // kernel widening when shrinking
    const double support = kLobes * stretch;
    Taps taps;
    taps.stride = std::min(source, static_cast<int>(std::ceil(2 * support)) + 1);
    taps.weights.assign(static_cast<std::size_t>(target) * taps.stride, 0.0);
    taps.first.resize(target);
    std::vector<double> folded(source);
    for (int i = 0; i < target; ++i) {
        const double centre = (i + 0.5) / scale - 0.5;
        const int lo = static_cast<int>(std::floor(centre - support)) + 1;
        const int hi = static_cast<int>(std::ceil(centre + support)) - 1;
        // clamped indices never decrease as j grows, so the taps stay one run
        int first = -1, last = -1;
        double sum = 0;
        for (int j = lo; j <= hi; ++j) {
            const double w = lanczos3((j - centre) / stretch);
            if (w == 0.0) continue;
            const int k = std::clamp(j, 0, source - 1);
            if (first < 0) first = last = k, folded[k] = 0;
            while (last < k) folded[++last] = 0;
            folded[k] += w;
            sum += w;
        }
        if (first < 0 || sum == 0.0) {  // no tap at all: take the nearest pixel
            first = last = std::clamp(static_cast<int>(std::lround(centre)), 0, source - 1);
            folded[first] = sum = 1.0;
        }
        const int used = last - first + 1;
        // keep the window inside the source with `stride` taps
        const int start = std::min(first, source - taps.stride);
        taps.first[i] = start;
        double* w = &taps.weights[static_cast<std::size_t>(i) * taps.stride];
        for (int m = 0; m < used; ++m) w[first - start + m] = folded[first + m] / sum;
    }
    return taps;
}

// 14-bit weights whose sum is exactly 1 << kWeightBits: the rounding error
// goes to the largest weight.
std::vector<std::int16_t> fixedWeights(const Taps& taps) {
    std::vector<std::int16_t> fixed(taps.weights.size());
    const std::size_t outputs = taps.first.size();
    for (std::size_t i = 0; i < outputs; ++i) {
        const double* w = &taps.weights[i * taps.stride];
        std::int16_t* f = &fixed[i * taps.stride];
        int sum = 0, largest = 0;
        for (int k = 0; k < taps.stride; ++k) {
            f[k] = static_cast<std::int16_t>(std::lround(w[k] * (1 << kWeightBits)));
            sum += f[k];
            if (f[k] > f[largest]) largest = k;
        }
        f[largest] = static_cast<std::int16_t>(f[largest] + (1 << kWeightBits) - sum);
    }
    return fixed;
}

std::uint8_t clampByte(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// acc[x] += w x row[x] for four rows at once.
template <typename Sample>
void accumulateRows(std::int32_t* acc, const Sample* const* rows, const std::int16_t* w, int taps, std::size_t length) {
    int k = 0;
    for (; k + 4 <= taps; k += 4) {
        const Sample *r0 = rows[k], *r1 = rows[k + 1], *r2 = rows[k + 2], *r3 = rows[k + 3];
        const int w0 = w[k], w1 = w[k + 1], w2 = w[k + 2], w3 = w[k + 3];
        for (std::size_t x = 0; x < length; ++x) acc[x] += w0 * r0[x] + w1 * r1[x] + w2 * r2[x] + w3 * r3[x];
    }
    for (; k < taps; ++k) {
        const Sample* r = rows[k];
        const int wk = w[k];
        for (std::size_t x = 0; x < length; ++x) acc[x] += wk * r[x];
    }
}

constexpr int kPassShift = kWeightBits - kRowExtraBits;   // bytes in, kept samples out
constexpr int kFinalShift = kWeightBits + kRowExtraBits;  // kept samples in, bytes out

std::int16_t keptSample(std::int32_t sum) {
    return static_cast<std::int16_t>((sum + (1 << (kPassShift - 1))) >> kPassShift);
}

std::uint8_t finalSample(std::int32_t sum) { return clampByte((sum + (1 << (kFinalShift - 1))) >> kFinalShift); }

// One row filtered across: `in` holds the source row's BGRA samples,
// `out` gets `outputs` filtered pixels through `store`.
template <typename In, typename Out, typename Store>
void filterAcross(const In* in, Out* out, const Taps& across, const std::vector<std::int16_t>& wx, int outputs,
                  Store store) {
    for (int x = 0; x < outputs; ++x) {
        const std::int16_t* w = &wx[static_cast<std::size_t>(x) * across.stride];
        const In* p = in + static_cast<std::size_t>(across.first[x]) * 4;
        std::int32_t b = 0, g = 0, r = 0, a = 0;
        for (int k = 0; k < across.stride; ++k, p += 4) {
            b += w[k] * p[0];
            g += w[k] * p[1];
            r += w[k] * p[2];
            a += w[k] * p[3];
        }
        out[4 * x] = store(b);
        out[4 * x + 1] = store(g);
        out[4 * x + 2] = store(r);
        out[4 * x + 3] = store(a);
    }
}

// Down the columns first, then across: the cheaper order when the image
// loses rows (the scalar pass across then runs on fewer rows).
void resizeDownFirst(const pshost::Bitmap32& from, pshost::Bitmap32& to, const Taps& across, const Taps& down,
                     const std::vector<std::int16_t>& wx, const std::vector<std::int16_t>& wy) {
    const std::size_t rowLength = static_cast<std::size_t>(from.Width()) * 4;
    std::vector<std::int32_t> acc(rowLength);
    std::vector<std::int16_t> column(rowLength);
    std::vector<const std::uint8_t*> rows(down.stride);
    const auto* src = reinterpret_cast<const std::uint8_t*>(from.Bits());
    for (int y = 0; y < to.Height(); ++y) {
        for (int k = 0; k < down.stride; ++k) rows[k] = src + (down.first[y] + k) * rowLength;
        std::fill(acc.begin(), acc.end(), 0);
        accumulateRows(acc.data(), rows.data(), &wy[static_cast<std::size_t>(y) * down.stride], down.stride, rowLength);
        for (std::size_t x = 0; x < rowLength; ++x) column[x] = keptSample(acc[x]);
        filterAcross(column.data(), reinterpret_cast<std::uint8_t*>(to.PixelPtr(0, y)), across, wx, to.Width(),
                     finalSample);
    }
}

// Across first, each source row once into a ring of filtered rows, then
// down: the cheaper order when the image gains rows.
void resizeAcrossFirst(const pshost::Bitmap32& from, pshost::Bitmap32& to, const Taps& across, const Taps& down,
                       const std::vector<std::int16_t>& wx, const std::vector<std::int16_t>& wy) {
    const std::size_t rowLength = static_cast<std::size_t>(to.Width()) * 4;
    std::vector<std::int16_t> ring(rowLength * down.stride);
    std::vector<std::int32_t> acc(rowLength);
    std::vector<const std::int16_t*> rows(down.stride);
    int filtered = 0;  // source rows filtered so far (rows are needed in rising order)
    for (int y = 0; y < to.Height(); ++y) {
        const int first = down.first[y];
        filtered = std::max(filtered, first);
        for (; filtered < first + down.stride; ++filtered)
            filterAcross(reinterpret_cast<const std::uint8_t*>(from.PixelPtr(0, filtered)),
                         &ring[(filtered % down.stride) * rowLength], across, wx, to.Width(), keptSample);
        for (int k = 0; k < down.stride; ++k) rows[k] = &ring[((first + k) % down.stride) * rowLength];
        std::fill(acc.begin(), acc.end(), 0);
        accumulateRows(acc.data(), rows.data(), &wy[static_cast<std::size_t>(y) * down.stride], down.stride, rowLength);
        auto* out = reinterpret_cast<std::uint8_t*>(to.PixelPtr(0, y));
        for (std::size_t x = 0; x < rowLength; ++x) out[x] = finalSample(acc[x]);
    }
}

}  // namespace

double lanczos3(double x) {
    x = std::fabs(x);
    if (x < 1e-12) return 1.0;
    if (x >= kLobes) return 0.0;
    const double px = kPi * x;
    return kLobes * std::sin(px) * std::sin(px / kLobes) / (px * px);
}

void resizeLanczos(const pshost::Bitmap32& from, pshost::Bitmap32& to) {
    const Taps across = computeTaps(from.Width(), to.Width()), down = computeTaps(from.Height(), to.Height());
    const std::vector<std::int16_t> wx = fixedWeights(across), wy = fixedWeights(down);
    if (to.Height() > from.Height()) resizeAcrossFirst(from, to, across, down, wx, wy);
    else resizeDownFirst(from, to, across, down, wx, wy);
}

void resizeLanczosReference(const pshost::Bitmap32& from, pshost::Bitmap32& to) {
    const Taps across = computeTaps(from.Width(), to.Width()), down = computeTaps(from.Height(), to.Height());
    for (int y = 0; y < to.Height(); ++y)
        for (int x = 0; x < to.Width(); ++x) {
            double sum[4] = {};
            for (int j = 0; j < down.stride; ++j)
                for (int i = 0; i < across.stride; ++i) {
                    const double w = down.weights[static_cast<std::size_t>(y) * down.stride + j] *
                                     across.weights[static_cast<std::size_t>(x) * across.stride + i];
                    const auto* p = reinterpret_cast<const std::uint8_t*>(
                        from.PixelPtr(across.first[x] + i, down.first[y] + j));
                    for (int c = 0; c < 4; ++c) sum[c] += w * p[c];
                }
            auto* out = reinterpret_cast<std::uint8_t*>(to.PixelPtr(x, y));
            for (int c = 0; c < 4; ++c) out[c] = clampByte(static_cast<int>(std::lround(sum[c])));
        }
}

}  // namespace imaging
