// The preset file: a tagged container of named 32-bit integers that the
// maker's plug-ins share. Reading turns a file's bytes into what loading
// does, in order (values handed to the controls, at most one message, the
// preview refresh); writing gives the 112 bytes a save stores. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vel {

// The four settings a preset holds, numbered as the dialog numbers them.
struct PresetSettings {
    std::int32_t radius;
    std::int32_t opacity;
    std::int32_t style;
    std::int32_t luminosity;
};

// The dialog controls the records go to.
enum PresetControl : std::int32_t {
    kRadiusControl = 0,
    kOpacityControl = 1,
    kStyleControl = 2,
    kLuminosityControl = 3,
};

constexpr std::size_t kPresetFileSize = 112;

// Files number the last style differently from the dialog; codes this
// filter never writes load as the first style.
std::int32_t presetCodeForStyle(std::int32_t style);
std::int32_t styleForPresetCode(std::int32_t code);

// The whole file for these settings.
std::vector<std::uint8_t> writePresetBytes(const PresetSettings& settings);

struct PresetMessage {
    std::string title;
    std::string text;
};

// Where a reading takes its bytes from: `read` answers how many it gave,
// fewer only at the end of the data.
class PresetSource {
public:
    virtual ~PresetSource() = default;
    virtual std::size_t read(std::uint8_t* into, std::size_t size) = 0;
};

// What a reading does, called in file order. The values are the file's:
// the controls apply their own ranges.
class PresetSink {
public:
    virtual ~PresetSink() = default;
    virtual void setControlValue(std::int32_t control, std::int32_t value) = 0;
    virtual void showMessage(const PresetMessage& message) = 0;
    virtual void refreshPreview() = 0;
};

// Reads one preset from `source`. Only the header and the records the
// header announces are read, so a large foreign file costs no memory.
void readPreset(PresetSource& source, PresetSink& sink);

// One thing a reading does, as data.
struct PresetStep {
    enum Kind { kSetControl, kMessage, kRefreshPreview };
    Kind kind;
    std::int32_t control = 0;
    std::int32_t value = 0;
    PresetMessage message;
};

// readPreset over bytes in memory, its steps collected.
std::vector<PresetStep> parsePresetBytes(const std::uint8_t* data, std::size_t size);

}  // namespace vel
