// Stillroom opens a phone photo the way it was taken: a JPEG stored on its
// side with a camera orientation tag comes up upright, through the real
// brightwell.exe under Wine.
#include "stillroom_process.h"
#include "test_image_files.h"
#include "wic_image.h"
#include "wide_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using vel::test::Stillroom;

// Mean red of a block of the picture.
int meanRed(TBitmap32& picture, int left, int top, int size) {
    int sum = 0;
    for (int y = top; y < top + size; ++y)
        for (int x = left; x < left + size; ++x) sum += *picture.PixelPtr(x, y) >> 16 & 0xFF;
    return sum / (size * size);
}

TEST(StillroomUpright, AJpegTaggedToTurnOpensUpright) {
    const psrun::ComApartment com;  // the test writes its photos through the Imaging Component
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("stillroom-upright-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(folder);
    const struct {
        int orientation;
        const wchar_t* status;
        bool darkOnTop;  // else dark on the left
    } cases[] = {
        {1, L"64 x 32 pixels", false},
        {6, L"32 x 64 pixels", true},  // stored a quarter turn anticlockwise
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        const std::string path = (folder / ("phone" + std::to_string(c.orientation) + ".jpg")).string();
        vel::test::writeDarkLeftJpeg(path, 64, 32);
        vel::test::addOrientationTag(path, c.orientation);

        Stillroom app({pshost::widen(path)});
        ASSERT_TRUE(app.Started());
        EXPECT_EQ(app.Status().rfind(c.status, 0), 0u) << pshost::narrow(app.Status());
        TBitmap32 shown;
        ASSERT_TRUE(app.CopyActive(shown));
        ASSERT_EQ(shown.Width(), c.darkOnTop ? 32 : 64);
        // the top left corner lies in the dark half; the light half is to the right or below
        EXPECT_NEAR(meanRed(shown, 8, 8, 16), 30, 12);
        EXPECT_NEAR(meanRed(shown, c.darkOnTop ? 8 : 40, c.darkOnTop ? 40 : 8, 16), 220, 12);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
