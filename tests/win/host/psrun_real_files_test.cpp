// psrun on the kinds of files and paths people really have: one row per
// input kind with the exit status, the last line on the error output and
// what became of the output (its size, orientation and transparency, or
// that nothing was left behind).
#include "psrun_process.h"
#include "sample_rows.h"
#include "test_image_files.h"
#include "wic_image.h"
#include "wide_text.h"

#include <objbase.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using pshost::PlanarImage;
using psrun_test::PsrunResult;
using vel::test::Bytes;

// Created once, when this file's statics are set up, and shared by every row and test below.
const std::string kPsrun = PSRUN_EXE;
const std::string kInvert = std::string(TEST_PLUGINS_DIR) + "/invert_bands.8bf";
const std::string kTemp = psrun_test::makeTempFolder("psrun-real-files");

// Paths are quoted because they may contain spaces.
std::string q(const std::string& path) { return psrun_test::quoted(path); }

Bytes readBytes(const std::string& path) { return vel::test::readFileBytes(path); }
void writeBytes(const std::string& path, const Bytes& bytes) { vel::test::writeFileBytes(path, bytes); }

// Any readable attributes count, so a folder of that name exists too.
bool exists(const std::string& path) { return GetFileAttributesW(pshost::widen(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

// --- PNG files the Imaging Component's encoder does not make: palette with
// transparency and grey with alpha, written with stored deflate blocks.

void put32(Bytes& to, std::uint32_t v) {
    // Big-endian, as PNG stores its numbers; 13, for example, becomes 0, 0, 0, 13.
    for (int shift = 24; shift >= 0; shift -= 8) to.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The bitwise CRC-32 used by PNG chunks: it starts at all ones, uses the reflected polynomial and
// inverts the result.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

// The length counts only the data. The CRC covers the type and the data, which is why it is taken
// from `start`, after the length field.
void chunk(Bytes& png, const char* type, const Bytes& data) {
    put32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put32(png, crc32(png.data() + start, png.size() - start));
}

// rows: each row's bytes without the filter byte.
Bytes png(int width, int height, int colourType, const std::vector<Bytes>& rows, const Bytes& palette = {},
          const Bytes& paletteAlpha = {}) {
    // Each row is preceded by filter byte 0, so its bytes are stored as they are.
    Bytes raw;
    for (const Bytes& row : rows) {
        raw.push_back(0);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    // A zlib header followed by a single final stored block. LEN is little-endian and NLEN is its
    // complement, and both are 16 bits, so `raw` must stay under 65536 bytes; the rows here are a
    // few bytes each.
    Bytes z = {0x78, 0x01, 1, static_cast<std::uint8_t>(raw.size()), static_cast<std::uint8_t>(raw.size() >> 8),
               static_cast<std::uint8_t>(~raw.size()), static_cast<std::uint8_t>(~raw.size() >> 8)};
    z.insert(z.end(), raw.begin(), raw.end());
    // Adler-32 of the uncompressed bytes, appended big-endian to close the zlib stream.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
    put32(z, b << 16 | a);
    Bytes file = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    Bytes header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    // Bit depth 8, then the colour type, then compression, filter and interlace method all 0.
    header.insert(header.end(), {8, static_cast<std::uint8_t>(colourType), 0, 0, 0});
    chunk(file, "IHDR", header);
    // PLTE and tRNS are written only when given; a palette picture needs PLTE.
    if (!palette.empty()) chunk(file, "PLTE", palette);
    if (!paletteAlpha.empty()) chunk(file, "tRNS", paletteAlpha);
    chunk(file, "IDAT", z);
    chunk(file, "IEND", {});
    return file;
}

// --- JPEG files: written by the encoder, then given a camera's orientation
// tag or a damaged frame header.

// 16 x 8, its left half dark and its right half light.
std::string darkLeftJpeg(const std::string& name) {
    const std::string path = kTemp + name;
    vel::test::writeDarkLeftJpeg(path, 16, 8);
    return path;
}

// Each orientation gets its own file name, so the rows do not overwrite one another's input.
std::string withOrientation(int orientation) {
    const std::string path = darkLeftJpeg("exif" + std::to_string(orientation) + ".jpg");
    vel::test::addOrientationTag(path, orientation);
    return path;
}

// Finds the first FF C0 frame header. After the marker come 2 bytes of length and 1 byte of
// precision, so the height sits at i + 5 and the width at i + 7. Both are overwritten with 30000,
// high byte first. The `i + 9` bound keeps both writes inside the file.
std::string jpegClaiming30000() {
    const std::string path = darkLeftJpeg("claims-30000.jpg");
    Bytes jpeg = readBytes(path);
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            for (std::size_t at : {i + 5, i + 7}) jpeg[at] = 30000 >> 8, jpeg[at + 1] = 30000 & 255;
            break;
        }
    writeBytes(path, jpeg);
    return path;
}

// A grey TIFF whose header describes `side` x `side` pixels in one strip of
// `stripBytes` right after the directory, compressed or not; the file ends
// after 64 bytes of strip.
std::string tiffClaiming(std::uint32_t side, std::uint16_t compression, std::uint32_t stripBytes) {
    // "II" marks a little-endian TIFF with 42 as its signature and the directory at offset 8; the
    // directory starts with an entry count of 8.
    Bytes t = {'I', 'I', 42, 0, 8, 0, 0, 0, 8, 0};
    // Each entry is 12 bytes: the tag, the type, a count of 1, and the value in the last four
    // bytes. Being little-endian, a short value fits in the low two of those bytes.
    auto entry = [&](std::uint16_t tag, std::uint8_t type, std::uint32_t value) {
        const Bytes e = {std::uint8_t(tag), std::uint8_t(tag >> 8), type, 0, 1, 0, 0, 0,
                         std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16), std::uint8_t(value >> 24)};
        t.insert(t.end(), e.begin(), e.end());
    };
    const std::uint8_t kShort = 3, kLong = 4;
    entry(256, kLong, side);         // width
    entry(257, kLong, side);         // height
    entry(258, kShort, 8);           // bits per sample
    entry(259, kShort, compression);
    entry(262, kShort, 1);           // black is zero
    // 110 = 8 header bytes + 2 count bytes + 8 × 12 entry bytes + 4 bytes of next-directory
    // offset.
    entry(273, kLong, 110);          // strip offset: after this directory
    entry(278, kLong, side);         // rows per strip
    entry(279, kLong, stripBytes);
    // Four zero bytes mean no next directory; they are followed by 64 zero bytes of strip, 174
    // bytes in all.
    t.resize(t.size() + 4 + 64, 0);
    // The name depends only on `side`, so rows that call this must use different sides.
    const std::string path = kTemp + "claims-" + std::to_string(side) + ".tif";
    writeBytes(path, t);
    return path;
}

// `bytesLess` must not exceed the file's size.
std::string cutShort(const std::string& path, std::size_t bytesLess) {
    Bytes bytes = readBytes(path);
    bytes.resize(bytes.size() - bytesLess);
    writeBytes(path, bytes);
    return path;
}

// --- what the rows check on the output

struct Expected {
    int width = 0, height = 0;
    // samples of (x, y): red, alpha; -1 where not checked
    struct Spot {
        // `red` is checked on channel 0 and `alpha` on channel 3.
        int x, y, red, alpha;
    };
    std::vector<Spot> spots;
    // When set, the output is read back in 16 bits and the red values are compared exactly.
    bool sixteen = false;
};

// Where a row's run happens: its files, and a handle it holds open meanwhile.
struct RunFiles {
    std::string input;
    std::string output;
    // Kept open by the row's setup and closed by the test once psrun has finished.
    HANDLE held = INVALID_HANDLE_VALUE;
};

struct Row {
    const char* name;
    std::function<RunFiles()> setUp;
    std::string options;  // besides --plugin and the files
    DWORD exitCode;
    std::function<std::string(const RunFiles&)> lastLine;
    Expected output;  // width 0: no new output
};

// The last stderr line expected when a run succeeds.
std::string writingLine(const RunFiles& s) { return "psrun: writing " + s.output; }

// `held` keeps its default, so nothing is held open.
RunFiles files(const std::string& input, const std::string& outputName) { return RunFiles{input, kTemp + outputName}; }

std::vector<Row> rows() {
    std::vector<Row> r;
    // palette: clear, opaque red, half-covered green
    r.push_back({"palette with transparency",
                 [] {
                     const std::string in = kTemp + "palette.png";
                     // A 3 x 1 palette picture with indices 0, 1 and 2. The palette is black, red
                     // 250 and green 250, with alphas 0, 255 and 128. The checked samples are
                     // those input values.
                     writeBytes(in, png(3, 1, 3, {{0, 1, 2}}, {0, 0, 0, 250, 0, 0, 0, 250, 0}, {0, 255, 128}));
                     return files(in, "palette-out.png");
                 },
                 "--set 0=0", 0, writingLine,
                 Expected{3, 1, {{0, 0, -1, 0}, {1, 0, 250, 255}, {2, 0, 0, 128}}}});
    r.push_back({"grey with alpha",
                 [] {
                     const std::string in = kTemp + "grey-alpha.png";
                     // Grey with alpha, stored as (grey, alpha) pairs. Grey is read back on
                     // channel 0, so (0, 1) gives red 50 and alpha 64.
                     writeBytes(in, png(2, 2, 4, {{200, 255, 100, 0}, {50, 64, 0, 255}}));
                     return files(in, "grey-alpha-out.png");
                 },
                 "--set 0=0", 0, writingLine, Expected{2, 2, {{0, 0, 200, 255}, {1, 0, -1, 0}, {0, 1, 50, 64}}}});
    r.push_back({"16-bit RGBA, kept in 16 bits",
                 [] {
                     // Alpha is 1000 × (x + y), so (4, 3) has 7000 and (0, 0) has 0; every other
                     // channel is 20000.
                     PlanarImage picture(5, 4, 4, 2);
                     for (int y = 0; y < 4; ++y)
                         for (int x = 0; x < 5; ++x)
                             for (int c = 0; c < 4; ++c) picture.setSample(x, y, c, c == 3 ? 1000 * (x + y) : 20000);
                     const std::string in = kTemp + "rgba64.png";
                     psrun::writeImageFile(in, picture, false, true);
                     return files(in, "rgba64-out.png");
                 },
                 "--mode rgb48 --set 0=0", 0, writingLine,
                 Expected{5, 4, {{0, 0, 20000, 0}, {4, 3, 20000, 7000}}, true}});
    // The dark half of the stored picture is seen on the left (1, 4), the
    // right (2, 3), the top (5, 6) or the bottom (7, 8).
    for (int o = 1; o <= 8; ++o) {
        // Orientations 5 to 8 swap the axes, so the 16 x 8 stored picture comes out 8 x 16.
        // Orientation 6, for example, is turned with the dark half first: (4, 2) is dark and (4,
        // 13) is light.
        const bool turned = o >= 5;
        const int w = turned ? 8 : 16, h = turned ? 16 : 8;
        const bool darkFirst = o == 1 || o == 4 || o == 5 || o == 6;
        const Expected::Spot dark = turned ? Expected::Spot{4, darkFirst ? 2 : 13, 30, -1}
                                           : Expected::Spot{darkFirst ? 2 : 13, 4, 30, -1};
        const Expected::Spot light = turned ? Expected::Spot{4, darkFirst ? 13 : 2, 220, -1}
                                            : Expected::Spot{darkFirst ? 13 : 2, 4, 220, -1};
        // Slot 0 is unused so that names[o] matches the orientation number; the entries point to
        // literals, so Row.name stays valid after the loop.
        static const char* names[] = {"", "orientation 1", "orientation 2", "orientation 3", "orientation 4",
                                      "orientation 5", "orientation 6", "orientation 7", "orientation 8"};
        // `o` is captured by value because setUp runs later, in the test body.
        r.push_back({names[o], [o] { return files(withOrientation(o), "upright" + std::to_string(o) + ".png"); },
                     "--set 0=0", 0, writingLine, Expected{w, h, {dark, light}}});
    }
    r.push_back({"damaged header claiming 30000 x 30000", [] { return files(jpegClaiming30000(), "never.png"); },
                 "", 1,
                 [](const RunFiles& s) {
                     return "psrun: cannot read image " + s.input +
                            ": the file is damaged: its data ends long before the 30000 x 30000 picture it "
                            "describes is complete";
                 },
                 {}});
    // deflate-compressed: its 64 bytes could hold a flat picture of any size
    r.push_back({"a picture of 40000 x 40000", [] { return files(tiffClaiming(40000, 8, 64), "never.png"); }, "", 1,
                 [](const RunFiles& s) {
                     return "psrun: image " + s.input + " is 40000 x 40000; filter modules take 1 to 32767 pixels a side";
                 },
                 {}});
    // Compression 1 with a strip claimed at 900000000 bytes, while the file holds only 64.
    r.push_back({"uncompressed TIFF header claiming 30000 x 30000",
                 [] { return files(tiffClaiming(30000, 1, 900000000u), "never.png"); }, "", 1,
                 [](const RunFiles& s) {
                     return "psrun: cannot read image " + s.input +
                            ": the file is damaged: it ends before the rows of the 30000 x 30000 picture it describes";
                 },
                 {}});
    r.push_back({"PNG cut in half",
                 [] {
                     const std::string in = kTemp + "half.png";
                     PlanarImage picture(40, 30, 3, 1);
                     psrun::writeImageFile(in, picture, false, false);
                     // Half of a 40 x 30 PNG is removed, cutting into its image data.
                     return files(cutShort(in, readBytes(in).size() / 2), "never.png");
                 },
                 "", 1, [](const RunFiles& s) { return "psrun: cannot read image " + s.input + ": the file is damaged"; },
                 {}});
    // Removes the last two bytes of the file, and the run must still succeed.
    r.push_back({"JPEG missing only its end marker",
                 [] { return files(cutShort(darkLeftJpeg("no-end.jpg"), 2), "no-end-out.png"); }, "--set 0=0", 0,
                 writingLine, Expected{16, 8, {{2, 4, 30, -1}}}});
    r.push_back({"input another program holds open",
                 [] {
                     RunFiles s = files(darkLeftJpeg("locked.jpg"), "never.png");
                     // A share mode of 0 lets no other open succeed until the handle is closed
                     // after the run.
                     s.held = CreateFileW(pshost::widen(s.input).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                          OPEN_EXISTING, 0, nullptr);
                     return s;
                 },
                 "", 1,
                 [](const RunFiles& s) {
                     return "psrun: cannot read image " + s.input + ": another program has it open; close it there first";
                 },
                 {}});
    r.push_back({"read-only output",
                 [] {
                     RunFiles s = files(darkLeftJpeg("for-read-only.jpg"), "read-only.png");
                     // The existing output holds "keep", so the test can show afterwards that a
                     // failed run left these bytes as they were.
                     writeBytes(s.output, {'k', 'e', 'e', 'p'});
                     SetFileAttributesW(pshost::widen(s.output).c_str(), FILE_ATTRIBUTE_READONLY);
                     return s;
                 },
                 "", 1, [](const RunFiles& s) { return "psrun: cannot write " + s.output + ": the file is read-only"; }, {}});
    r.push_back({"folder as input",
                 [] {
                     // A folder whose name ends in .png. The last row below goes through this
                     // folder, so this row must come first.
                     const std::string folder = kTemp + "a-folder.png";
                     CreateDirectoryW(pshost::widen(folder).c_str(), nullptr);
                     return files(folder, "never.png");
                 },
                 "", 1,
                 [](const RunFiles& s) { return "psrun: cannot read image " + s.input + ": it is a folder, not a file"; },
                 {}});
    r.push_back({"missing output folder", [] { return files(darkLeftJpeg("to-nowhere.jpg"), "no-such-folder\\out.png"); },
                 "", 1,
                 [](const RunFiles& s) {
                     return "psrun: cannot write " + s.output + ": the folder " + kTemp + "no-such-folder does not exist";
                 },
                 {}});
    // .gif is not among the extensions psrun accepts for writing.
    r.push_back({"bad output extension", [] { return files(darkLeftJpeg("to-gif.jpg"), "out.gif"); }, "", 1,
                 [](const RunFiles& s) {
                     return "psrun: cannot write " + s.output + ": give it a .png, .jpg, .bmp or .tif name";
                 },
                 {}});
    r.push_back({"same file in and out, named another way",
                 [] {
                     const std::string in = kTemp + "same.png";
                     PlanarImage picture(6, 5, 3, 1);
                     for (int y = 0; y < 5; ++y)
                         for (int x = 0; x < 6; ++x)
                             for (int c = 0; c < 3; ++c) picture.setSample(x, y, c, 40);
                     psrun::writeImageFile(in, picture, false, false);
                     // Passes through a-folder.png and back up to kTemp with the name in capitals.
                     // The path names the input file in another spelling, and since the row
                     // expects success, the file is filtered in place: 40 becomes 255 − 40 = 215.
                     return RunFiles{in, kTemp + "a-folder.png\\..\\SAME.PNG"};
                 },
                 "", 0, writingLine, Expected{6, 5, {{0, 0, 215, -1}, {5, 4, 215, -1}}}});  // inverted
    return r;
}

struct PsrunRealFiles : ::testing::Test {
    // COM is set up once for the suite, before any picture is read or written in this process.
    static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
};

TEST_F(PsrunRealFiles, EachKindOfFileGetsItsResultOrAClearLine) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        // The setups run in row order, just before each row's run, so a row can rely on files made
        // by earlier rows.
        const RunFiles setup = row.setUp();
        // A copy of any output that already exists, used to show that a failed run leaves it
        // untouched.
        const Bytes outputBefore = exists(setup.output) ? readBytes(setup.output) : Bytes{};
        const PsrunResult r = psrun_test::runPsrun(
            kPsrun, "--plugin " + q(kInvert) + " " + row.options + " " + q(setup.input) + " " + q(setup.output), kTemp);
        if (setup.held != INVALID_HANDLE_VALUE) CloseHandle(setup.held);
        EXPECT_EQ(r.exitCode, row.exitCode);
        EXPECT_EQ(r.lastErrorLine, row.lastLine(setup));

        WIN32_FIND_DATAW found;
        // No *.psrun-partial file may remain in kTemp after any row, whether it succeeded or
        // failed.
        const HANDLE search = FindFirstFileW(pshost::widen(kTemp + "*.psrun-partial").c_str(), &found);
        EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "a temporary file was left behind";
        if (search != INVALID_HANDLE_VALUE) FindClose(search);

        const Expected& e = row.output;
        // Width 0 means the run must produce no new output: either nothing exists at the output
        // path or its earlier bytes are unchanged.
        if (e.width == 0) {
            if (outputBefore.empty()) {
                EXPECT_FALSE(exists(setup.output)) << "no output after a failure";
            } else {
                EXPECT_EQ(readBytes(setup.output), outputBefore) << "the existing output is untouched";
            }
            continue;
        }
        const PlanarImage out = psrun::readImageFile(setup.output, false, e.sixteen, psrun::Transparency::Always);
        ASSERT_EQ(out.width(), e.width);
        ASSERT_EQ(out.height(), e.height);
        for (const auto& spot : e.spots) {
            SCOPED_TRACE("at " + std::to_string(spot.x) + ", " + std::to_string(spot.y));
            // JPEG's loss moves a sample by a few steps; the halves lie far apart
            if (spot.red >= 0) {
                EXPECT_NEAR(static_cast<int>(out.sample(spot.x, spot.y, 0)), spot.red, e.sixteen ? 0 : 12);
            }
            if (spot.alpha >= 0) {
                EXPECT_EQ(static_cast<int>(out.sample(spot.x, spot.y, 3)), spot.alpha);
            }
        }
    }
    // Clears the read-only flag set by one row, so later runs can replace or remove that file.
    SetFileAttributesW(pshost::widen(kTemp + "read-only.png").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A transparent picture written to a format without transparency is laid
// over white, and psrun says so; a 16-bit one in an 8-bit format too.
TEST_F(PsrunRealFiles, FormatsThatCannotHoldItSaySo) {
    // 4 x 2 with 16-bit RGBA: column 0 is fully clear, the rest half covered (32768), and every
    // colour sample is 3000.
    PlanarImage picture(4, 2, 4, 2);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            for (int c = 0; c < 4; ++c) picture.setSample(x, y, c, c == 3 ? (x == 0 ? 0 : 32768) : 3000);
    const std::string input = kTemp + "notes.png";
    psrun::writeImageFile(input, picture, false, true);
    const struct {
        const char* output;
        const char* mode;
        std::vector<std::string> notes;
    } cases[] = {
        {"notes.jpg", "rgb",
         {"psrun: note: JPEG keeps no transparency; " + kTemp + "notes.jpg is written laid over white"}},
        {"notes.bmp", "gray16",
         {"psrun: note: BMP keeps 8 bits per sample; " + kTemp + "notes.bmp is written with 8"}},
        {"notes.tif", "rgb48", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const PsrunResult r = psrun_test::runPsrun(kPsrun,
                                                   "--plugin " + q(kInvert) + " --set 0=0 --mode " + c.mode + " " +
                                                       q(input) + " " + q(kTemp + c.output),
                                                   kTemp);
        ASSERT_EQ(r.exitCode, 0u) << r.lastErrorLine;
        // All of stderr is searched, because the notes need not be the last line.
        const std::string errors = psrun_test::readText(kTemp + "stderr.txt");
        for (const std::string& note : c.notes) EXPECT_NE(errors.find(note), std::string::npos) << errors;
        if (c.notes.empty()) {
            EXPECT_EQ(errors.find("note:"), std::string::npos) << errors;
        }
    }
    // Pixel (0, 0) was fully clear, so laid over white it reads close to 255.
    const PlanarImage flat = psrun::readImageFile(kTemp + "notes.jpg", false, false, false);
    EXPECT_NEAR(static_cast<int>(flat.sample(0, 0, 0)), 255, 3) << "the clear pixel is white";
}

// The real module counts each stage of its work from zero again; the
// progress line only moves forward and ends at 100 % once the run is over.
TEST_F(PsrunRealFiles, ProgressOnlyMovesForward) {
    const std::string input = darkLeftJpeg("progress.jpg");
    const PsrunResult r = psrun_test::runPsrun(
        kPsrun, "--plugin " + q(VEL_FILTER_MODULE) + " --alpha " + q(input) + " " + q(kTemp + "progress.png"), kTemp);
    ASSERT_EQ(r.exitCode, 0u) << r.lastErrorLine;
    const std::string errors = psrun_test::readText(kTemp + "stderr.txt");
    std::vector<int> shown;
    const std::string mark = "psrun: filtering ";
    // Reads up to three characters after each mark. std::stoi skips leading spaces and stops at
    // the first non-digit, so "42 %" gives 42.
    for (std::size_t at = errors.find(mark); at != std::string::npos; at = errors.find(mark, at + 1))
        shown.push_back(std::stoi(errors.substr(at + mark.size(), 3)));
    ASSERT_FALSE(shown.empty()) << errors;
    // Strictly greater, so a repeated value fails too.
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_GT(shown[i], shown[i - 1]) << errors;
    EXPECT_EQ(shown.back(), 100);
}

}  // namespace
