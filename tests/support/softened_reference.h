// What the effect's reference makes of an image held in memory: the
// expected result of every test that runs the real module or psrun.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "effect_process.h"
#include "effect_run.h"
#include "image_modes.h"
#include "quiet_effect_services.h"

namespace vel::test {

// Softens one whole-image tile of interleaved, tightly packed samples
// (`sampleBytes` 1 or 2). `output` holds a copy of `source` on entry, as the
// framework leaves it, and the reference's result on return.
inline void softenByReference(const void* source, void* output, int sampleBytes, int imageMode, int width,
                              int height, int planes, int colours, const effect::EffectSettings& settings) {
    effect::EffectRun run;
    run.format = {imageMode, planes, colours};
    run.tile = {width, height, planes, 0, width, 0, height};
    run.settings = settings;
    const std::ptrdiff_t rowBytes = std::ptrdiff_t(width) * planes * sampleBytes;
    std::vector<std::uint8_t> scratch((std::size_t(width) * height * planes + 3) * sampleBytes);
    effect::ImageBuffers buffers;
    buffers.source = {const_cast<void*>(source), rowBytes, planes};
    buffers.output = {output, rowBytes, planes};
    buffers.scratch = scratch.data();
    buffers.outputMax = sampleBytes == 2 ? effect::kSampleMax16 : effect::kSampleMax8;
    QuietEffectServices services;
    EXPECT_EQ(effect::processEffect(run, buffers, services, effect::EffectPath::reference), effect::kEffectDone);
}

}  // namespace vel::test
