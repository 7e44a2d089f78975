// Building FilterContext at the start of a run from the host's filter record
// and the parameter block. Portable: no platform call.
#pragma once

#include <cstdint>

#include "filter_context.h"
#include "image_modes.h"
#include "parameter_block.h"
#include "pi_filter.h"

namespace vel {

// Planes that carry colour for an image mode (CMYK 4, one-channel modes 1, else 3).
std::int32_t colorChannelsForMode(int imageMode);

// The name the "!M" placeholder shows.
const char* imageModeName(int imageMode);

// backColor/foreColor as 0xAABBGGRR, keeping only the bytes the mode uses.
std::uint32_t packModeColor(const ps::FilterColor color, int imageMode);

// background/foreground as 0x00BBGGRR from the high byte of each component.
std::uint32_t packRGBColor(const ps::RGBColor& color);

using effect::isSixteenBitMode;

// Samples of one scratch image: the whole sampled buffer.
std::int64_t scratchImageSamples(const FilterContext& context);
// Bytes of one scratch image as it is allocated, with three samples of
// slack past the buffer's end that effects may rely on. Every allocation
// and every clearing of a scratch image uses this one figure.
std::int64_t scratchImageBytes(const FilterContext& context);

// Header, tables, constants; texts, trailer and persistent area cleared.
void resetContextForRun(FilterContext& context);

// The effect's working values as every request starts them.
void resetWorkValues(FilterContext& context);

// The effect's random numbers start again from seed 1, so that a run
// repeats what the preview showed.
void restartRandomSequence();

// Clears the cells and mirrors every control value.
void copyControlValues(FilterContext& context, const ParameterBlock& block);

// The host's values (group 8) and the carried parts of the parameter block.
// `pluginPath` is the module file's full path; its folder goes into text 12.
void snapshotHost(FilterContext& context, const ps::FilterRecord& record,
                  const ParameterBlock& block, const char* pluginPath);

// Copies back what the effect may have changed during the run.
void savePersistentData(const FilterContext& context, ParameterBlock& block);

// When the dialog closes: besides the persistent data, what the effect set
// up while it was open (options, tiling, texts 0-8 such as the title, the
// trailer), so that later runs and openings start from it.
void saveDialogValues(const FilterContext& context, ParameterBlock& block);

}  // namespace vel
