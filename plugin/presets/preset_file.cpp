// Reading and writing preset files.
#include "preset_file.h"

#include <cstdio>
#include <cstring>

#include "preset_messages.h"

namespace vel {

namespace {

// The first 12 header bytes; a file that differs here gets the not-a-preset message before any
// other check.
constexpr char kMagic[12] = {'Z', 'I', 'D', 'U', 'D', 'E', 'D', 'U', 'P', 'R', 'S', 'T'};
constexpr char kVendor[16] = {'-', 'c', 'o', 'r', 'v', 'a', 'n', 't',
                              'h', 'e', 'l', 'm', 'i', 's', 't', '-'};
constexpr char kPlugin[8] = {'V', 'E', 'L', 'U', 'T', 'I', 'N', 'E'};
// A reader accepts files whose format and preset versions are at most these; higher ones get one
// of the upgrade messages.
constexpr std::uint32_t kFormatVersion = 1;
constexpr std::uint32_t kPresetVersion = 1;

constexpr std::size_t kTagSize = 12;
// Each record is a 12-byte tag followed by a 32-bit little-endian value.
constexpr std::size_t kRecordSize = kTagSize + 4;

struct Record {
    char tag[kTagSize];
    PresetControl control;
};

// The records this filter writes, in the order it writes them.
constexpr Record kRecords[] = {
    {{'R', 'A', 'D', 'I', 'U', 'S', '-', '-', '-', '-', '-', '-'}, kRadiusControl},
    {{'O', 'P', 'A', 'C', 'I', 'T', 'Y', '-', '-', '-', '-', '-'}, kOpacityControl},
    {{'L', 'A', 'Y', 'E', 'R', 'M', 'O', 'D', 'E', '-', '-', '-'}, kStyleControl},
    {{'L', 'U', 'M', 'I', 'N', 'O', 'S', 'I', 'T', 'Y', '-', '-'}, kLuminosityControl},
};

// Dialog style 8 is stored as code 10, while code 8 in a file loads as style 7; see
// styleForPresetCode.
constexpr std::int32_t kOverExposed = 8;
constexpr std::int32_t kOverExposedCode = 10;

struct Header {
    char magic[sizeof kMagic];
    std::uint32_t formatVersion;
    char vendor[sizeof kVendor];
    char plugin[sizeof kPlugin];
    std::uint32_t presetVersion;
    std::uint32_t count;
};
// 12 magic + 4 format version + 16 vendor + 8 plugin + 4 preset version + 4 record count; Header
// is filled field by field, so its memory layout need not match these bytes.
constexpr std::size_t kHeaderSize = 48;

// Byte order is fixed whatever the host: the bytes 01 00 00 00 read as 1.
std::uint32_t readLittleEndian(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

void appendLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(std::uint8_t(value >> shift));
}

template <std::size_t N>
void appendText(std::vector<std::uint8_t>& bytes, const char (&text)[N]) {
    bytes.insert(bytes.end(), text, text + N);
}

// Header bytes the data lacks read as zero.
Header readHeader(PresetSource& source) {
    std::uint8_t bytes[kHeaderSize] = {};
    std::size_t have = 0;
    while (have < kHeaderSize) {
        const std::size_t got = source.read(bytes + have, kHeaderSize - have);
        if (got == 0) break;
        have += got;
    }
    Header header;
    std::memcpy(header.magic, bytes, 12);
    header.formatVersion = readLittleEndian(bytes + 12);
    std::memcpy(header.vendor, bytes + 16, 16);
    std::memcpy(header.plugin, bytes + 32, 8);
    header.presetVersion = readLittleEndian(bytes + 40);
    header.count = readLittleEndian(bytes + 44);
    return header;
}

// Keeps reading until `size` bytes have arrived; answers false when the source runs dry first,
// leaving `into` partly filled.
bool readFully(PresetSource& source, std::uint8_t* into, std::size_t size) {
    std::size_t have = 0;
    while (have < size) {
        const std::size_t got = source.read(into + have, size - have);
        if (got == 0) return false;
        have += got;
    }
    return true;
}

template <std::size_t N>
bool same(const char (&field)[N], const char (&expected)[N]) {
    return std::memcmp(field, expected, N) == 0;
}

// A text field up to its first zero byte or its full width.
template <std::size_t N>
std::string fieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

PresetMessage refusal(const Header& header) {
    using namespace preset_text;
    // Checked in the same order as accepted(): a bad magic wins over everything, then a newer
    // format; when vendor and plugin both match, the only failure left is a newer preset version.
    if (!same(header.magic, kMagic)) return {kNotPresetTitle, kNotPreset};
    if (header.formatVersion > kFormatVersion) return {kNewFormatTitle, kNewFormat};
    const bool ours = same(header.vendor, kVendor) && same(header.plugin, kPlugin);
    if (ours) return {kNewerPresetTitle, kNewerPreset};
    // The differing vendor and plugin fields are shown in the message, each cut at its first zero
    // byte; snprintf cuts the whole text to 1,023 characters.
    char text[1024];
    std::snprintf(text, sizeof text, kForeignFormat, fieldText(header.vendor).c_str(),
                  fieldText(header.plugin).c_str());
    return {kForeignTitle, text};
}

bool accepted(const Header& header) {
    return same(header.magic, kMagic) && same(header.vendor, kVendor) &&
           same(header.plugin, kPlugin) && header.formatVersion <= kFormatVersion &&
           header.presetVersion <= kPresetVersion;
}

// `count` comes from the file and has no limit: a huge count reads until the data ends and then
// reports damage.
void readRecords(PresetSource& source, std::uint32_t count, PresetSink& sink) {
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t record[kRecordSize];
        if (!readFully(source, record, sizeof record)) {
            // Values from records read before this point stay applied, and readPreset still
            // refreshes the preview afterwards.
            sink.showMessage({preset_text::kDamagedTitle, preset_text::kDamaged});
            return;
        }
        const auto value = std::int32_t(readLittleEndian(record + kTagSize));
        // Unknown tags are skipped; a tag that occurs twice is applied twice, so the later value
        // wins.
        for (const Record& known : kRecords) {
            if (std::memcmp(record, known.tag, kTagSize) != 0) continue;
            sink.setControlValue(known.control,
                                 known.control == kStyleControl ? styleForPresetCode(value) : value);
        }
    }
}

// Serves bytes from a caller's buffer, never more than remain, and answers 0 once the buffer is
// used up.
class MemorySource : public PresetSource {
public:
    MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), left_(size) {}
    std::size_t read(std::uint8_t* into, std::size_t size) override {
        const std::size_t given = size < left_ ? size : left_;
        if (given) std::memcpy(into, data_, given);
        data_ += given;
        left_ -= given;
        return given;
    }

private:
    const std::uint8_t* data_;
    std::size_t left_;
};

// Records each sink call as a PresetStep instead of acting on it, in the order readPreset makes
// the calls.
class StepRecorder : public PresetSink {
public:
    std::vector<PresetStep> steps;
    void setControlValue(std::int32_t control, std::int32_t value) override {
        steps.push_back({PresetStep::kSetControl, control, value, {}});
    }
    void showMessage(const PresetMessage& message) override {
        steps.push_back({PresetStep::kMessage, 0, 0, message});
    }
    void refreshPreview() override { steps.push_back({PresetStep::kRefreshPreview, 0, 0, {}}); }
};

}  // namespace

std::int32_t presetCodeForStyle(std::int32_t style) {
    return style == kOverExposed ? kOverExposedCode : style;
}

// Codes are compared unsigned, so negative values fall through to style 0. For example 5 loads as
// 5, 8 as 7, 10 as 8, and 9 or -1 as 0.
std::int32_t styleForPresetCode(std::int32_t code) {
    const auto unsignedCode = std::uint32_t(code);
    if (unsignedCode <= 7) return code;
    if (unsignedCode == 8) return 7;  // files of older versions: Vibrant Color
    if (unsignedCode == std::uint32_t(kOverExposedCode)) return kOverExposed;
    return 0;
}

std::vector<std::uint8_t> writePresetBytes(const PresetSettings& settings) {
    std::vector<std::uint8_t> bytes;
    // 48 header bytes and four 16-byte records fill exactly 112, so the vector never reallocates.
    bytes.reserve(kPresetFileSize);
    appendText(bytes, kMagic);
    appendLittleEndian(bytes, kFormatVersion);
    appendText(bytes, kVendor);
    appendText(bytes, kPlugin);
    appendLittleEndian(bytes, kPresetVersion);
    appendLittleEndian(bytes, std::uint32_t(std::size(kRecords)));
    // Indexed by PresetControl, so record.control picks each record's value; the style is turned
    // into its file code first.
    const std::int32_t values[] = {settings.radius, settings.opacity,
                                   presetCodeForStyle(settings.style), settings.luminosity};
    for (const Record& record : kRecords) {
        appendText(bytes, record.tag);
        appendLittleEndian(bytes, std::uint32_t(values[record.control]));
    }
    return bytes;
}

void readPreset(PresetSource& source, PresetSink& sink) {
    const Header header = readHeader(source);
    if (!accepted(header)) {
        sink.showMessage(refusal(header));
        return;
    }
    // Records start right after the 48 header bytes that readHeader has already consumed.
    readRecords(source, header.count, sink);
    sink.refreshPreview();
}

std::vector<PresetStep> parsePresetBytes(const std::uint8_t* data, std::size_t size) {
    // A null buffer is read as empty data, which yields a single not-a-preset message step.
    MemorySource source(data, data ? size : 0);
    StepRecorder recorder;
    readPreset(source, recorder);
    return std::move(recorder.steps);
}

}  // namespace vel
