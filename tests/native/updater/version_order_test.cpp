/*
 * Checks that `compareVersions` returns negative, zero or positive when the first version is
 * older, equal or newer. Dot-separated parts compare as numbers, missing parts count as zero, a
 * letter suffix follows its number, and leading zeros are ignored. Parts longer than any integer
 * type still compare by value, so 99999999999999999999999 is below 100000000000000000000000.
 */
#include <gtest/gtest.h>

#include "version_order.h"

namespace vel::updater {
namespace {

TEST(VersionOrder, ComparesPartsAsNumbers) {
    struct Case {
        const char* older;
        const char* newer;
    };
    const Case cases[] = {
        {"2.11", "2.12"},
        {"2.12", "2.100"},
        {"2.9", "2.10"},
        {"2.11", "2.11.1"},
        {"1.99.99", "2"},
        {"2.12a", "2.12b"},
        {"2.12", "2.12a"},
        // longer than any integer type
        {"2.99999999999999999999999", "2.100000000000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.older) + " < " + c.newer);
        EXPECT_LT(compareVersions(c.older, c.newer), 0);
        EXPECT_GT(compareVersions(c.newer, c.older), 0);
    }
}

TEST(VersionOrder, EqualDespiteTrailingZeroPartsAndLeadingZeros) {
    EXPECT_EQ(compareVersions("2.11", "2.11.0"), 0);
    EXPECT_EQ(compareVersions("2.011", "2.11"), 0);
    EXPECT_EQ(compareVersions("2.11", "2.11"), 0);
}

}  // namespace
}  // namespace vel::updater
