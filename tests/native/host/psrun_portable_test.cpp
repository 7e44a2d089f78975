/*
 * Tests the portable runner's command-line parser and its row conversions. parseOptions fills an
 * Options value; when it refuses the arguments it returns false and puts a message in error. The
 * cases fix both the accepted spellings and the exact wording of each refusal. The sample-row
 * tests check the mapping between 16-bit file samples (0 to 65535) and the protocol range (0 to
 * 32768). They also check packRow and unpackRow between interleaved file rows and a planar image,
 * including gray conversion, alpha handling and blending over white.
 */
#include "psrun_options.h"
#include "sample_rows.h"

#include <gtest/gtest.h>

namespace {

using psrun::Mode;
using psrun::Options;

TEST(PsrunOptions, Accepted) {
    Options o;
    std::string error;
    // --set may repeat and fills a map from control number to signed value. A bare --alpha asks
    // for transparency Always.
    ASSERT_TRUE(psrun::parseOptions({"--plugin", "f.8bf", "--set", "0=40", "--set", "12=-3", "--mode", "rgb48",
                                     "--alpha", "--threads", "3", "in.png", "out.tif"},
                                    o, error))
        << error;
    EXPECT_EQ(o.plugin, "f.8bf");
    EXPECT_EQ(o.values, (std::map<int, ps::int32>{{0, 40}, {12, -3}}));
    EXPECT_EQ(o.mode, Mode::Rgb48);
    EXPECT_EQ(o.transparency, psrun::Transparency::Always);
    EXPECT_EQ(o.threads, 3);
    EXPECT_EQ(o.input, "in.png");
    EXPECT_EQ(o.output, "out.tif");

    Options about;
    // --about needs only the plug-in and takes no image names.
    ASSERT_TRUE(psrun::parseOptions({"--about", "--plugin", "f.8bf"}, about, error));
    EXPECT_TRUE(about.about);
    EXPECT_EQ(about.threads, 0);  // all processors
    // Without --alpha or --no-alpha, transparency defaults to KeepWhenPresent.
    EXPECT_EQ(about.transparency, psrun::Transparency::KeepWhenPresent);
    Options flat;
    ASSERT_TRUE(psrun::parseOptions({"--plugin", "f.8bf", "--no-alpha", "a.png", "b.jpg"}, flat, error));
    EXPECT_EQ(flat.transparency, psrun::Transparency::Drop);
    Options help;
    // --help alone passes even though no plug-in or files are given.
    ASSERT_TRUE(psrun::parseOptions({"--help"}, help, error));
    EXPECT_TRUE(help.help);
    // --version answers even when the rest of the line is incomplete
    Options version;
    ASSERT_TRUE(psrun::parseOptions({"--version"}, version, error));
    EXPECT_TRUE(version.version);
}

TEST(PsrunOptions, Refused) {
    // Each refusal must produce exactly this message. The control number must lie in 0-255 and the
    // value must fit a signed 32-bit integer. An option that takes a value fails when it comes
    // last on the line.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"in.png", "out.png"}, "no plug-in given: --plugin FILE.8bf (see --help)"},
        {{"--plugin"}, "--plugin needs a value"},
        {{"--plugin", "f", "in.png"}, "an input and an output file are needed (see --help)"},
        {{"--plugin", "f", "a", "b", "c"}, "too many file names: only IN and OUT are taken"},
        {{"--plugin", "f", "--set", "x", "a", "b"}, "--set wants N=V with two integers, not \"x\""},
        {{"--plugin", "f", "--set", "256=1", "a", "b"}, "--set: control number 256 is outside 0-255"},
        {{"--plugin", "f", "--set", "1=99999999999", "a", "b"}, "--set: value 99999999999 does not fit 32 bits"},
        {{"--plugin", "f", "--mode", "cmyk", "a", "b"}, "--mode must be gray, rgb, gray16 or rgb48, not \"cmyk\""},
        {{"--plugin", "f", "--frobnicate", "a", "b"}, "unknown option --frobnicate (see --help)"},
        {{"--plugin", "f", "--threads", "0", "a", "b"}, "--threads wants a whole number of processors from 1, not \"0\""},
        {{"--plugin", "f", "--threads", "two", "a", "b"}, "--threads wants a whole number of processors from 1, not \"two\""},
        {{"--plugin", "f", "a", "b", "--threads"}, "--threads needs a value"},
        {{"--plugin", "f", "--about", "a"}, "--about takes no image files"},
        {{"--plugin", "f", "", ""}, "an empty argument is not a file name"},
        {{"--plugin", "f", "--alpha", "--no-alpha", "a", "b"}, "--alpha and --no-alpha exclude each other"},
    };
    for (const auto& c : cases) {
        Options o;
        std::string error;
        EXPECT_FALSE(psrun::parseOptions(c.args, o, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(SampleRows, SixteenBitMappingRoundsAndRoundTrips) {
    // toProtocol16 scales by 32768/65535 and rounds to nearest: 65535 gives 32768.
    EXPECT_EQ(psrun::toProtocol16(0), 0);
    EXPECT_EQ(psrun::toProtocol16(65535), 32768);
    EXPECT_EQ(psrun::toProtocol16(1), 1);  // 0.50001 rounds up
    EXPECT_EQ(psrun::toFile16(32768), 65535);
    // toFile16 scales back: 1 × 65535/32768 is 1.99997, which rounds to 2.
    EXPECT_EQ(psrun::toFile16(1), 2);
    // Every protocol value survives a trip to the file range and back, and every file value lands
    // within half a step of its exact scaled value.
    for (std::uint32_t v = 0; v <= 32768; ++v) ASSERT_EQ(psrun::toProtocol16(psrun::toFile16(v)), v) << v;
    for (std::uint32_t f = 0; f <= 65535; ++f) {
        const double exact = f * 32768.0 / 65535.0;
        ASSERT_LE(std::abs(psrun::toProtocol16(f) - exact), 0.5) << f;
    }
}

TEST(SampleRows, SamplesAboveTheProtocolRangeWriteAsWhite) {
    // Unclamped, 32769 wrapped round to 1 and 40000 to 14463.
    for (const std::uint32_t protocol : {32768u, 32769u, 40000u, 65535u}) {
        EXPECT_EQ(psrun::toFile16(protocol), 65535) << protocol;
        // A one-pixel image with one plane of two-byte samples.
        pshost::PlanarImage image(1, 1, 1, 2);
        image.setSample(0, 0, 0, protocol);
        std::uint16_t row = 0;
        psrun::packRow(image, 0, true, false, psrun::RowLayout::Gray16, reinterpret_cast<std::uint8_t*>(&row));
        EXPECT_EQ(row, 65535) << protocol;
    }
}

TEST(SampleRows, RowsInAndOut) {
    // two RGBA pixels, 8-bit
    const std::uint8_t rgba[] = {10, 20, 30, 40, 200, 100, 50, 255};
    // Two pixels wide, one row, four planes of one byte each.
    pshost::PlanarImage rgb(2, 1, 4, 1);
    psrun::unpackRow(rgba, psrun::RowLayout::Rgba32, 2, rgb, 0, false, true);
    EXPECT_EQ(rgb.sample(0, 0, 2), 30u);
    EXPECT_EQ(rgb.sample(1, 0, 3), 255u);
    std::uint8_t bgra[8];
    // Bgr layouts swap the first and third colours: RGBA 10,20,30,40 packs as 30,20,10,40.
    psrun::packRow(rgb, 0, false, true, psrun::RowLayout::Bgra32, bgra);
    EXPECT_EQ(std::vector<std::uint8_t>(bgra, bgra + 4), (std::vector<std::uint8_t>{30, 20, 10, 40}));

    pshost::PlanarImage gray(2, 1, 1, 1);
    // With the gray flag set, the three colours collapse into one plane.
    psrun::unpackRow(rgba, psrun::RowLayout::Rgba32, 2, gray, 0, true, false);
    EXPECT_EQ(gray.sample(0, 0, 0), 18u);  // 0.299*10 + 0.587*20 + 0.114*30 = 18.2
    std::uint8_t bgr[6];
    // Packing one gray plane into a three-byte layout repeats its value in each colour.
    psrun::packRow(gray, 0, true, false, psrun::RowLayout::Bgr24, bgr);
    EXPECT_EQ(bgr[0], 18);
    EXPECT_EQ(bgr[2], 18);

    // 16-bit file rows into protocol samples and back
    const std::uint16_t wide[] = {0, 65535, 32768, 65535};
    pshost::PlanarImage deep(1, 1, 3, 2);
    // The fourth, alpha, sample is not stored because the image has three planes. 32768 maps to
    // 16384, since 32768 × 32768 / 65535 = 16384.25.
    psrun::unpackRow(reinterpret_cast<const std::uint8_t*>(wide), psrun::RowLayout::Rgba64, 1, deep, 0, false, false);
    EXPECT_EQ(deep.sample(0, 0, 0), 0u);
    EXPECT_EQ(deep.sample(0, 0, 1), 32768u);
    EXPECT_EQ(deep.sample(0, 0, 2), 16384u);
    std::uint16_t back[4];
    psrun::packRow(deep, 0, false, false, psrun::RowLayout::Rgba64, reinterpret_cast<std::uint8_t*>(back));
    EXPECT_EQ(back[1], 65535);
    EXPECT_EQ(back[2], 32768);
    EXPECT_EQ(back[3], 65535) << "no alpha plane: opaque";
}

TEST(SampleRows, TransparencyIsLaidOverWhiteWhereTheFormatHasNone) {
    // 8-bit RGBA: opaque red, half-covered blue, clear green
    pshost::PlanarImage rgba(3, 1, 4, 1);
    const std::uint32_t pixels[3][4] = {{255, 0, 0, 255}, {0, 0, 255, 128}, {0, 255, 0, 0}};
    for (int x = 0; x < 3; ++x)
        for (int c = 0; c < 4; ++c) rgba.setSample(x, 0, c, pixels[x][c]);
    std::uint8_t bgr[9];
    // Bgr24 has no alpha byte, so each colour is blended over white in proportion to alpha. For
    // the blue pixel with alpha 128, red and green become 0 + 255 × 127/255 = 127 and blue stays
    // 255. Alpha 0 gives pure white.
    psrun::packRow(rgba, 0, false, true, psrun::RowLayout::Bgr24, bgr);
    EXPECT_EQ(std::vector<std::uint8_t>(bgr, bgr + 9),
              (std::vector<std::uint8_t>{0, 0, 255, 255, 127, 127, 255, 255, 255}));
}

TEST(SampleRows, AnOpaquePlaneIsDroppedWithoutDisturbingTheColours) {
    pshost::PlanarImage image(2, 2, 4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 4; ++c) image.setSample(x, y, c, c == 3 ? 32768 : 1000 * (x + 2 * y) + c);
    EXPECT_TRUE(psrun::planeIsFull(image, 3));
    EXPECT_FALSE(psrun::planeIsFull(image, 0));
    // Drops the last plane and keeps the remaining three unchanged.
    const pshost::PlanarImage colours = psrun::withoutLastPlane(image);
    ASSERT_EQ(colours.channels(), 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(colours.sample(x, y, c), image.sample(x, y, c));
}

}  // namespace
