// Square blocks of samples turned over in SSE2 registers, for the row pass,
// which runs its filters across a band of rows: a block of sixteen 8-bit
// (or eight 16-bit) samples from as many rows becomes, for each sample, the
// same sample of every row side by side. Turning a block over twice gives it
// back, so the same step takes a band in and puts it back.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace vel::effect {

// Rows a block holds: one register's worth of samples.
template <typename Sample>
inline constexpr int kBlockRows = 16 / static_cast<int>(sizeof(Sample));

// v[j] becomes the j-th sample of every register of v.
inline void transposeBlock(__m128i v[16], std::uint8_t) {
    __m128i a[16];
    for (int i = 0; i < 8; ++i) {
        a[i] = _mm_unpacklo_epi8(v[2 * i], v[2 * i + 1]);
        a[i + 8] = _mm_unpackhi_epi8(v[2 * i], v[2 * i + 1]);
    }
    for (int i = 0; i < 8; ++i) {
        v[i] = _mm_unpacklo_epi16(a[2 * i], a[2 * i + 1]);
        v[i + 8] = _mm_unpackhi_epi16(a[2 * i], a[2 * i + 1]);
    }
    for (int i = 0; i < 8; ++i) {
        a[i] = _mm_unpacklo_epi32(v[2 * i], v[2 * i + 1]);
        a[i + 8] = _mm_unpackhi_epi32(v[2 * i], v[2 * i + 1]);
    }
    for (int i = 0; i < 8; ++i) {
        v[i] = _mm_unpacklo_epi64(a[2 * i], a[2 * i + 1]);
        v[i + 8] = _mm_unpackhi_epi64(a[2 * i], a[2 * i + 1]);
    }
    // The four interleavings leave sample j in register j with its bits
    // reversed (four of them); put them back in order.
    for (int i = 0; i < 16; ++i) a[i] = v[i];
    for (int j = 0; j < 16; ++j) {
        const int from = ((j & 1) << 3) | ((j & 2) << 1) | ((j & 4) >> 1) | ((j & 8) >> 3);
        v[j] = a[from];
    }
}

inline void transposeBlock(__m128i v[8], std::uint16_t) {
    __m128i a[8];
    for (int i = 0; i < 4; ++i) {
        a[i] = _mm_unpacklo_epi16(v[2 * i], v[2 * i + 1]);
        a[i + 4] = _mm_unpackhi_epi16(v[2 * i], v[2 * i + 1]);
    }
    for (int i = 0; i < 4; ++i) {
        v[i] = _mm_unpacklo_epi32(a[2 * i], a[2 * i + 1]);
        v[i + 4] = _mm_unpackhi_epi32(a[2 * i], a[2 * i + 1]);
    }
    for (int i = 0; i < 4; ++i) {
        a[i] = _mm_unpacklo_epi64(v[2 * i], v[2 * i + 1]);
        a[i + 4] = _mm_unpackhi_epi64(v[2 * i], v[2 * i + 1]);
    }
    for (int j = 0; j < 8; ++j) {
        const int from = ((j & 1) << 2) | (j & 2) | ((j & 4) >> 2);
        v[j] = a[from];
    }
}

// Samples at .. at + kBlockRows - 1 of every row into `out`, sample by
// sample: out[j * kBlockRows + r] = rows[r][at + j].
template <typename Sample>
inline void gatherBlock(const Sample* const* rows, std::ptrdiff_t at, Sample* out) {
    constexpr int n = kBlockRows<Sample>;
    __m128i v[n];
    for (int r = 0; r < n; ++r) v[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[r] + at));
    transposeBlock(v, Sample());
    for (int j = 0; j < n; ++j) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j * n), v[j]);
}

// The way back: rows[r][at + j] = in[j * kBlockRows + r] for the first `count` rows.
template <typename Sample>
inline void scatterBlock(const Sample* in, Sample* const* rows, int count, std::ptrdiff_t at) {
    constexpr int n = kBlockRows<Sample>;
    __m128i v[n];
    for (int j = 0; j < n; ++j) v[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + j * n));
    transposeBlock(v, Sample());
    for (int r = 0; r < count; ++r) _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[r] + at), v[r]);
}

}  // namespace vel::effect
