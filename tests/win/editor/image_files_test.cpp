/*
 * Writes and reads image files and checks the results. Each written format must read back exactly,
 * or for JPEG within a mean difference per sample. A small GIF is written from bytes and must
 * decode through its palette. Damaged files must raise EImageFileError naming the file while
 * leaving both the target bitmap and the file unchanged. A failed save must leave no file for an
 * unknown type, and a bitmap must survive a round trip through a 24-bit GDI bitmap. Scratch files
 * go in the temp folder and are deleted after use.
 */
#include "image_files.h"
#include "tbitmap32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Putting the process id in the name keeps parallel test runs from sharing files. GetTempPathW's
// result ends in a backslash, so plain concatenation gives a valid path.
std::wstring scratchPath(const std::wstring& name) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"editor_files_" + std::to_wstring(GetCurrentProcessId()) + L"_" + name;
}

// Smooth enough for JPEG to keep close, with a hard edge and every channel used.
pshost::Bitmap32 testCard(int w, int h) {
    pshost::Bitmap32 b;
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *b.PixelPtr(x, y) = 0xFF000000u | (x * 255 / (w - 1)) << 16 | (y * 255 / (h - 1)) << 8 | (x < w / 2 ? 40 : 200);
    return b;
}

// Averages the absolute difference over all four 8-bit channels, alpha included, hence the 4 *
// width * height samples. It walks a's size, so b must be at least that large.
double meanDifference(const pshost::Bitmap32& a, const pshost::Bitmap32& b) {
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            for (int c = 0; c < 32; c += 8)
                sum += std::abs(static_cast<int>(*a.PixelPtr(x, y) >> c & 0xFF) - static_cast<int>(*b.PixelPtr(x, y) >> c & 0xFF));
    return sum / (4.0 * a.Width() * a.Height());
}

std::vector<char> bytesOf(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    // Reads the whole file, giving an empty vector if the file cannot be opened.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::wstring& path, const std::vector<char>& bytes) {
    // The temporary stream is flushed and closed at the end of this statement, before the caller
    // reads the file back.
    std::ofstream(std::filesystem::path(path), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(ImageFiles, EachWrittenFormatReadsBack) {
    const struct {
        const wchar_t* extension;
        double tolerance;  // mean difference per sample; 0: lossless
    } formats[] = {{L"png", 0}, {L"bmp", 0}, {L"tif", 0}, {L"jpg", 3}};
    // Odd sizes exercise row padding in the formats that pad rows.
    const pshost::Bitmap32 original = testCard(61, 37);
    for (const auto& f : formats) {
        const std::wstring path = scratchPath(L"card.") + f.extension;
        SaveImageFile(path, original);
        pshost::Bitmap32 back;
        LoadImageFile(path, back);
        ASSERT_EQ(back.Width(), 61) << f.extension;
        ASSERT_EQ(back.Height(), 37) << f.extension;
        if (f.tolerance == 0) EXPECT_EQ(back, original) << f.extension;
        else EXPECT_LE(meanDifference(back, original), f.tolerance) << f.extension;
        DeleteFileW(path.c_str());
    }
}

TEST(ImageFiles, ReadsAGifWithItsPalette) {
    // 3 x 2: red blue red / white red lime
    const std::vector<char> gif = {
        0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x03, 0x00, 0x02, 0x00, char(0xf1), 0x03, 0x00, char(0xff), 0x00,
        0x00, 0x00, char(0xff), 0x00, 0x00, 0x00, char(0xff), char(0xff), char(0xff), char(0xff), 0x21,
        char(0xf9), 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x02, 0x00,
        0x00, 0x02, 0x04, char(0x84), 0x30, 0x10, 0x05, 0x00, 0x3b};
    const std::wstring path = scratchPath(L"palette.gif");
    writeBytes(path, gif);
    pshost::Bitmap32 image;
    LoadImageFile(path, image);
    DeleteFileW(path.c_str());
    // The expected colours carry full alpha, so palette entries must come back opaque.
    const std::uint32_t R = 0xFFFF0000, B = 0xFF0000FF, W = 0xFFFFFFFF, G = 0xFF00FF00;
    pshost::Bitmap32 expected;
    expected.SetSize(3, 2);
    const std::uint32_t pixels[] = {R, B, R, W, R, G};
    std::copy(std::begin(pixels), std::end(pixels), expected.Bits());
    EXPECT_EQ(image, expected);
}

TEST(ImageFiles, DamagedFilesGiveAClearMessageAndLeaveTheBitmapAlone) {
    const std::wstring good = scratchPath(L"good.png");
    SaveImageFile(good, testCard(64, 64));
    const std::vector<char> bytes = bytesOf(good);
    DeleteFileW(good.c_str());
    std::vector<char> corrupt = bytes;
    // Flipping bits from byte 60 up to 20 bytes before the end keeps the start and end of the PNG
    // intact but scrambles its data.
    for (std::size_t i = 60; i < corrupt.size() - 20; ++i) corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5A);
    const struct {
        const wchar_t* name;
        std::vector<char> content;
    } cases[] = {
        {L"truncated.png", std::vector<char>(bytes.begin(), bytes.begin() + bytes.size() / 2)},
        {L"scrambled.png", corrupt},
        {L"letter.jpg", std::vector<char>{'D', 'e', 'a', 'r', ' ', 's', 'i', 'r'}},
        {L"empty.bmp", {}},
    };
    for (const auto& c : cases) {
        const std::wstring path = scratchPath(c.name);
        writeBytes(path, c.content);
        // The bitmap has content so that any partial load would show up as a change.
        pshost::Bitmap32 kept = testCard(5, 4);
        const pshost::Bitmap32 before = kept;
        try {
            LoadImageFile(path, kept);
            ADD_FAILURE() << "no error for a damaged file";
        } catch (const EImageFileError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("could not be opened"), std::string::npos) << message;
            // scratchPath puts "_" before the name, so searching for, say, "_truncated.png" checks
            // that the message names this file. The byte-by-byte narrowing works because these
            // names are ASCII.
            EXPECT_NE(message.find("_" + std::string(c.name, c.name + wcslen(c.name))), std::string::npos) << message;
        }
        EXPECT_EQ(kept, before);
        EXPECT_EQ(bytesOf(path), c.content) << "the file itself is left as it was";
        DeleteFileW(path.c_str());
    }
}

TEST(ImageFiles, AFailedSaveLeavesNoFileBehind) {
    const std::wstring missingFolder = scratchPath(L"no-such-folder\\out.png");
    EXPECT_THROW(SaveImageFile(missingFolder, testCard(4, 4)), EImageFileError);
    const std::wstring unknownType = scratchPath(L"out.xyz");
    EXPECT_THROW(SaveImageFile(unknownType, testCard(4, 4)), EImageFileError);
    // An unknown extension must be refused before any file is created.
    EXPECT_EQ(GetFileAttributesW(unknownType.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Bitmap32Windows, GdiBitmapsCarryThePixels) {
    // 23 pixels at 3 bytes make 69 bytes a row, which GDI pads to 72, so a mistake in the row
    // stride would shift every row after the first.
    TBitmap32 original(testCard(23, 9));  // odd width: 24-bit rows are padded
    HBITMAP gdi = original.ToHBitmap24();
    ASSERT_NE(gdi, nullptr);
    TBitmap32 back;
    ASSERT_TRUE(back.AssignFromHBitmap(gdi));
    DeleteObject(gdi);
    ASSERT_EQ(back.Width(), 23);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 23; ++x)
            ASSERT_EQ(*back.PixelPtr(x, y) & 0xFFFFFF, *original.PixelPtr(x, y) & 0xFFFFFF) << x << "," << y;
}

}  // namespace
