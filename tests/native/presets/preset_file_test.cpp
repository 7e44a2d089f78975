// Preset files as small byte fixtures: what loading one does, in order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "maker.h"
#include "preset_file.h"

namespace vel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes `text` as a fixed-width field: shorter text is padded with zero bytes and longer text is
// cut. For example, "ACME" in 16 bytes gives four letters and twelve zeros, and "EIGHTCHRNINE" in
// 8 bytes keeps "EIGHTCHR".
void put(Bytes& bytes, const std::string& text, std::size_t width) {
    std::string field = text;
    field.resize(width, '\0');
    bytes.insert(bytes.end(), field.begin(), field.end());
}

// Appends four bytes, least significant first, so fixtures are little-endian on any build; 1000
// (0x3E8) gives E8 03 00 00.
void put(Bytes& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(std::uint8_t(value >> shift));
}

// With its defaults the header describes a file the loader accepts, since cases built with `{}`
// load their records. Each refusal case changes one or two fields.
struct Header {
    std::string magic = "ZIDUDEDUPRST";
    std::uint32_t format = 1;
    std::string vendor = "-corvanthelmist-";
    std::string plugin = "VELUTINE";
    std::uint32_t version = 1;
};

struct Record {
    std::string tag;
    std::int32_t value;
};

// The layout is magic 12, format 4, vendor 16, plugin 8, version 4 and count 4, which makes 48
// header bytes, then 16 bytes per record (12-byte tag, 4-byte value). Four records make 48 + 64 =
// 112 bytes. `count` overrides the stored record count, so a file can claim more records than it
// holds.
Bytes presetFile(std::vector<Record> records, Header header = {},
                 std::optional<std::uint32_t> count = {}) {
    Bytes bytes;
    put(bytes, header.magic, 12);
    put(bytes, header.format);
    put(bytes, header.vendor, 16);
    put(bytes, header.plugin, 8);
    put(bytes, header.version);
    put(bytes, count.value_or(std::uint32_t(records.size())));
    for (const Record& record : records) {
        put(bytes, record.tag, 12);
        // Negative values go in as two's complement through the unsigned cast, so -3 becomes FD FF
        // FF FF.
        put(bytes, std::uint32_t(record.value));
    }
    return bytes;
}

// Used to truncate. 100 bytes of the 112-byte four-record file keep the header and three whole
// records (48 + 48 = 96) plus 4 bytes of the fourth tag. 44 bytes end right after the version
// field, before the count.
Bytes cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

Bytes text(const std::string& content) { return Bytes(content.begin(), content.end()); }

const Record kRadius{"RADIUS------", 250};
const Record kOpacity{"OPACITY-----", 40};
const Record kMode{"LAYERMODE---", 3};
const Record kLuminosity{"LUMINOSITY--", 1};

// A layer-mode record carrying any code, for the code-mapping cases.
Record mode(std::int32_t code) { return {"LAYERMODE---", code}; }

// A step written compactly: "set 0 250", "refresh", or a message title with
// a piece its text must hold.
struct Expected {
    std::string step;
    std::string textPart = {};
};

// Same text form as `describe` gives a set-control step, so expected and actual lists compare as
// strings.
Expected set(std::int32_t control, std::int32_t value) {
    return {"set " + std::to_string(control) + " " + std::to_string(value)};
}
const Expected kRefresh{"refresh"};
Expected message(const std::string& title, const std::string& textPart = {}) {
    return {"message " + title, textPart};
}

struct FileCase {
    const char* name;
    Bytes file;
    std::vector<Expected> steps;
};

// Leaves out the message text, which the test checks separately by substring. A kind outside the
// switch gives "?", which no expected step equals.
std::string describe(const PresetStep& step) {
    switch (step.kind) {
        case PresetStep::kSetControl:
            return "set " + std::to_string(step.control) + " " + std::to_string(step.value);
        case PresetStep::kMessage: return "message " + step.message.title;
        case PresetStep::kRefreshPreview: return "refresh";
    }
    return "?";
}

// The site with a trailing slash, as it appears inside the upgrade messages.
const std::string kSite = VEL_MAKER_WEB_SITE "/";

std::vector<FileCase> fileCases() {
    Header newFormat;
    newFormat.format = 2;
    newFormat.vendor = "-othervendor----";
    Header otherPlugin;
    otherPlugin.plugin = "GLOWER";
    Header newerPreset;
    newerPreset.version = 2;
    // The 112-byte file that the two truncation cases cut down.
    const Bytes fourRecords = presetFile({kRadius, kOpacity, kMode, kLuminosity});

    // Successful and damaged loads end with a refresh after their sets and any message. Refused
    // files yield only a message, with no sets and no refresh.
    return {
        {"style 8 written as 10 reads back as 8",
         writePresetBytes({250, 40, 8, 1}),
         {set(0, 250), set(1, 40), set(2, 8), set(3, 1), kRefresh}},
        {"code 8 is Vibrant Color", presetFile({mode(8)}), {set(2, 7), kRefresh}},
        {"code 9 is Normal Blur", presetFile({mode(9)}), {set(2, 0), kRefresh}},
        {"code 11 is Normal Blur", presetFile({mode(11)}), {set(2, 0), kRefresh}},
        {"code 12 is Normal Blur", presetFile({mode(12)}), {set(2, 0), kRefresh}},
        {"code -1 is Normal Blur", presetFile({mode(-1)}), {set(2, 0), kRefresh}},
        // The controls clamp to their ranges; the file's values reach them whole.
        {"out-of-range values go to the controls as they are",
         presetFile({{"RADIUS------", 5000}, {"OPACITY-----", -3}}),
         {set(0, 5000), set(1, -3), kRefresh}},
        {"only opacity", presetFile({{"OPACITY-----", 55}}), {set(1, 55), kRefresh}},
        {"two foreign records after the four are skipped",
         presetFile({kRadius, kOpacity, kMode, kLuminosity, {"SHARPNESS---", 9}, {"radius------", 7}}),
         {set(0, 250), set(1, 40), set(2, 3), set(3, 1), kRefresh}},
        {"100 bytes claiming four records", cut(fourRecords, 100),
         {set(0, 250), set(1, 40), set(2, 3), message("I think it's broken...", "damaged.  Sorry!"),
          kRefresh}},
        {"a count far beyond the data", presetFile({kRadius, kOpacity}, {}, 0xFFFFFFFFu),
         {set(0, 250), set(1, 40), message("I think it's broken..."), kRefresh}},
        {"header without a count reads it as zero", cut(fourRecords, 44), {kRefresh}},
        {"a text file", text("Radius = 20\r\nOpacity = 100\r\nStyle = Glow\r\n"),
         {message("Oopsie!", "isn't a plug-in preset settings file")}},
        {"an empty file", Bytes{}, {message("Oopsie!")}},
        {"format 2 of another vendor", presetFile({kRadius}, newFormat),
         {message("New things always confuse me...", "doesn't\nyet understand.  Visit " + kSite +
                                                         "\nto see if a new version")}},
        {"another plug-in of ours", presetFile({kRadius}, otherPlugin),
         {message("Hey, this isn't mine...",
                  "identify the plugin:\n\nVendor ID:    -corvanthelmist-\nPlugin ID:      GLOWER")}},
        {"a newer preset version", presetFile({kRadius}, newerPreset),
         {message("Time to upgrade?", "newer version\nof this plugin.  Visit " + kSite +
                                          "\nand download the latest version")}},
    };
}

TEST(PresetFile, LoadingDoesWhatTheFileSaysInOrder) {
    for (const FileCase& file : fileCases()) {
        SCOPED_TRACE(file.name);
        // The whole list of steps is compared first, then message texts pairwise.
        const auto steps = parsePresetBytes(file.file.data(), file.file.size());
        std::vector<std::string> seen;
        for (const PresetStep& step : steps) seen.push_back(describe(step));
        std::vector<std::string> wanted;
        for (const Expected& step : file.steps) wanted.push_back(step.step);
        EXPECT_EQ(seen, wanted);
        // Stops at the shorter list, so a length mismatch reported above does not index out of
        // range. An empty `textPart` is a substring of any text, so non-message steps always pass
        // here.
        for (std::size_t i = 0; i < steps.size() && i < file.steps.size(); ++i)
            EXPECT_THAT(steps[i].message.text, testing::HasSubstr(file.steps[i].textPart));
    }
}

// A foreign vendor makes the file refused before its records are read, leaving exactly one
// message. The zero-padded "ACME" prints up to its first zero, and the 12-letter plugin is shown
// as its 8 stored bytes.
TEST(PresetFile, IdentifiersInTheRefusalEndAtTheirFirstZeroOrTheirWidth) {
    Header foreign;
    foreign.vendor = "ACME";
    foreign.plugin = "EIGHTCHRNINE";  // cut to its 8-byte field
    const Bytes file = presetFile({}, foreign);
    const auto steps = parsePresetBytes(file.data(), file.size());
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_THAT(steps[0].message.text, testing::EndsWith("Vendor ID:    ACME\nPlugin ID:      EIGHTCHR"));
}

// Style 8 is stored as code 10, and the records appear in the fixed order radius, opacity, layer
// mode, luminosity.
TEST(PresetFile, WritesTheFourRecordsInTheSharedLayout) {
    const Bytes written = writePresetBytes({1000, 0, 8, 1});
    const Bytes expected = presetFile({{"RADIUS------", 1000},
                                       {"OPACITY-----", 0},
                                       {"LAYERMODE---", 10},
                                       {"LUMINOSITY--", 1}});
    ASSERT_EQ(written.size(), kPresetFileSize);
    EXPECT_EQ(written, expected);
    // Little-endian on every build.
    EXPECT_EQ(written[48 + 12], 0xE8);
    // Index 48 + 12 is the first value byte of the first record, the radius.
    EXPECT_EQ(written[48 + 13], 0x03);
}

// Style codes 0 through 8 map to file codes and back unchanged.
TEST(PresetFile, EveryDialogStyleSurvivesTheFile) {
    for (std::int32_t style = 0; style <= 8; ++style) {
        SCOPED_TRACE(style);
        EXPECT_EQ(styleForPresetCode(presetCodeForStyle(style)), style);
    }
}

}  // namespace
}  // namespace vel
