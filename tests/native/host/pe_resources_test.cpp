/*
 * Tests readResources on PE images built by buildImage. They cover a clean read in directory
 * order, an image without resources, inputs that are not PE images, truncation at every length, a
 * directory that points back at the root, an oversized data entry and random byte damage. Across
 * the damaged and truncated inputs, the checks require that every returned data span lies inside
 * the buffer passed in, even when an error is reported. The last test covers readWholeFile on a
 * missing path.
 */
#include "pe_image_builder.h"
#include "pe_resources.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using testpe::key;
using testpe::ResourceSpec;

// Copies the characters without any terminator.
std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Two types: PIPL holds two numbered names and one named one, and type 6 holds one name in two
// languages. Equal keys are adjacent, as buildImage requires, and the order here is the order the
// reader must return.
std::vector<ResourceSpec> sampleResources() {
    return {
        {key("PIPL"), key(16000), 0x409, bytes("first")},
        {key("PIPL"), key(16001), 0x409, bytes("second")},
        {key("PIPL"), key("NAMED"), 0x407, bytes("third")},
        {key(6), key(1), 0x409, bytes("strings")},
        {key(6), key(1), 0x407, bytes("strings-de")},
    };
}

TEST(PeResources, ReadsEveryResourceInDirectoryOrder) {
    for (bool pe32plus : {false, true}) {
        SCOPED_TRACE(pe32plus ? "PE32+" : "PE32");
        const auto image = testpe::buildImage(sampleResources(), pe32plus);
        const pe::ResourceDirectory dir = pe::readResources(image.bytes);
        EXPECT_EQ(dir.error, "");
        const auto expected = sampleResources();
        ASSERT_EQ(dir.resources.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(dir.resources[i].type, expected[i].type) << i;
            EXPECT_EQ(dir.resources[i].name, expected[i].name) << i;
            EXPECT_EQ(dir.resources[i].language, expected[i].language) << i;
            EXPECT_EQ(std::vector<std::uint8_t>(dir.resources[i].data.begin(), dir.resources[i].data.end()),
                      expected[i].data)
                << i;
        }
        // The three PIPL entries come back in directory order, so the named one is last.
        const auto pipls = pe::resourcesOfType(dir, key("PIPL"));
        ASSERT_EQ(pipls.size(), 3u);
        EXPECT_EQ(pipls[2].name, key("NAMED"));
    }
}

TEST(PeResources, ImageWithoutResourcesIsNotAnError) {
    // buildImage writes a zero resource RVA here; the reader must answer with an empty list and no
    // error.
    const auto image = testpe::buildImage({});
    const pe::ResourceDirectory dir = pe::readResources(image.bytes);
    EXPECT_TRUE(dir.resources.empty());
    EXPECT_EQ(dir.error, "");
}

TEST(PeResources, RejectsFilesThatAreNoPeImage) {
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", bytes("hello, this is not a module at all; really not")},
        {"MZ only", bytes("MZ")},
    };
    for (const auto& c : cases) {
        const pe::ResourceDirectory dir = pe::readResources(c.bytes);
        EXPECT_TRUE(dir.resources.empty()) << c.what;
        EXPECT_NE(dir.error, "") << c.what;
    }
}

TEST(PeResources, TruncatedImageGivesPartialListAndError) {
    const auto image = testpe::buildImage(sampleResources());
    std::size_t lastCount = 0;
    // Every prefix from 0 bytes up to one short of the whole image. The count may only grow with
    // length, and any prefix that loses a resource must also report an error.
    for (std::size_t length = 0; length < image.bytes.size(); ++length) {
        // a copy of exactly `length` bytes, so ASan sees any read past it
        std::vector<std::uint8_t> prefix(image.bytes.begin(), image.bytes.begin() + length);
        const pe::ResourceDirectory dir = pe::readResources(prefix);
        EXPECT_LE(dir.resources.size(), sampleResources().size());
        if (dir.resources.size() < sampleResources().size()) {
            EXPECT_NE(dir.error, "") << length;
        }
        EXPECT_GE(dir.resources.size(), lastCount) << "a longer prefix lost resources at " << length;
        lastCount = dir.resources.size();
        // Each data span must point into the truncated copy, never past its end.
        for (const pe::Resource& r : dir.resources) {
            EXPECT_GE(r.data.data(), prefix.data());
            EXPECT_LE(r.data.data() + r.data.size(), prefix.data() + prefix.size());
        }
    }
}

TEST(PeResources, DirectoryThatContainsItselfEnds) {
    auto image = testpe::buildImage(sampleResources());
    // the first type entry now points back at the root directory
    testpe::put32At(image.bytes, image.resourceOffset + 16 + 4, 0x80000000u);
    const pe::ResourceDirectory dir = pe::readResources(image.bytes);
    EXPECT_NE(dir.error, "");
    // Type 6's two languages are the two expected, so the reader must stop only the looping branch
    // and carry on with the next entry.
    EXPECT_EQ(dir.resources.size(), 2u) << "the second type is still read";
}

TEST(PeResources, DataOutsideTheImageIsLeftOut) {
    auto image = testpe::buildImage({{key("PIPL"), key(1), 0x409, bytes("a")}, {key("PIPL"), key(2), 0x409, bytes("b")}});
    const pe::ResourceDirectory good = pe::readResources(image.bytes);
    ASSERT_EQ(good.resources.size(), 2u);
    // the second data entry claims a huge size
    const std::size_t dataEntry = static_cast<std::size_t>(good.resources[1].data.data() - image.bytes.data());
    std::size_t entryAt = 0;
    for (std::size_t at = image.resourceOffset; at + 8 <= image.bytes.size(); at += 4) {
        const std::uint32_t rva = image.bytes[at] | image.bytes[at + 1] << 8 | image.bytes[at + 2] << 16 |
                                  static_cast<std::uint32_t>(image.bytes[at + 3]) << 24;
        if (rva == 0x1000 + dataEntry - image.resourceOffset) {
            entryAt = at;
            break;
        }
    }
    // entryAt stays 0 only if the scan failed, since the search starts at the resource offset
    // 0x200.
    ASSERT_NE(entryAt, 0u);
    // The size word of that data entry; 0x7FFFFFFF reaches far past the image.
    testpe::put32At(image.bytes, entryAt + 4, 0x7FFFFFFF);
    const pe::ResourceDirectory dir = pe::readResources(image.bytes);
    EXPECT_NE(dir.error, "");
    ASSERT_EQ(dir.resources.size(), 1u);
    EXPECT_EQ(dir.resources[0].name, key(1));
}

// Random damage to the headers and the directory: whatever comes back lies
// inside the image (ASan checks every read).
TEST(PeResources, SurvivesRandomDamage) {
    const auto image = testpe::buildImage(sampleResources(), false);
    // A fixed seed makes each of the 3000 rounds repeat exactly from run to run.
    std::mt19937 random(6);
    // With the sample resources the directories end 200 bytes in, the data entries at 280 and the
    // two names at 302, so 400 bytes cover the whole tree and the start of the data.
    const std::size_t directoryEnd = image.resourceOffset + 400;
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> damaged = image.bytes;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i) {
            // About one change in three lands in the headers before the resource section, the rest
            // in the directory area.
            const bool inHeaders = random() % 3 == 0;
            const std::size_t at = inHeaders ? random() % image.resourceOffset
                                             : image.resourceOffset + random() % (directoryEnd - image.resourceOffset);
            damaged[at] = static_cast<std::uint8_t>(random());
        }
        const pe::ResourceDirectory dir = pe::readResources(damaged);
        for (const pe::Resource& r : dir.resources) {
            ASSERT_GE(r.data.data(), damaged.data());
            ASSERT_LE(r.data.data() + r.data.size(), damaged.data() + damaged.size());
        }
    }
}

TEST(PeResources, ReadWholeFileReportsMissingFile) {
    std::vector<std::uint8_t> out{1, 2, 3};
    // A missing file gives false and also clears out, which held three bytes before.
    EXPECT_FALSE(pe::readWholeFile("/nonexistent/dir/file.8bf", out));
    EXPECT_TRUE(out.empty());
}

}  // namespace
