// libFuzzer target for the preset reader: any bytes, read as a preset file,
// must neither crash nor read past the data, and what loading does must
// keep its shape: a refused file gives exactly one message and nothing
// else; an accepted one sets only the four preset controls, each to a
// value the file holds, and always ends with the preview refresh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "preset_file.h"

namespace {

constexpr std::size_t kHeaderSize = 48;
constexpr std::size_t kRecordSize = 16;

void require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto steps = vel::parsePresetBytes(data, size);
    require(!steps.empty());
    if (steps.back().kind != vel::PresetStep::kRefreshPreview) {
        require(steps.size() == 1 && steps[0].kind == vel::PresetStep::kMessage);
        return 0;
    }
    const std::size_t records = size > kHeaderSize ? (size - kHeaderSize) / kRecordSize : 0;
    std::size_t values = 0, messages = 0;
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        const vel::PresetStep& step = steps[i];
        if (step.kind == vel::PresetStep::kMessage) {
            ++messages;
            require(i + 2 == steps.size());  // a damaged record ends the reading
            continue;
        }
        require(step.kind == vel::PresetStep::kSetControl);
        require(step.control >= vel::kRadiusControl && step.control <= vel::kLuminosityControl);
        if (step.control == vel::kStyleControl) require(step.value >= 0 && step.value <= 8);
        ++values;
    }
    require(values <= records && messages <= 1);
    return 0;
}
