// The text expander: placeholders, numeric and named references, capacity.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <set>
#include <string>

#include "expand_text.h"
#include "plugin_globals.h"

namespace vel {
namespace {

class ExpandText : public ::testing::Test {
protected:
    // The expander reads the globals gContext and gParams. Each context text is "<tN>", so the
    // output shows which index a placeholder used, and the title keeps a trailing ellipsis for !t
    // to strip.
    void SetUp() override {
        std::memset(&gContext, 0, sizeof gContext);
        std::memset(&block_, 0, sizeof block_);
        gParams = &block_;
        gContext.imageWidth = 640;
        gContext.imageHeight = 480;
        gContext.imageMode = 3;
        gContext.zoom = 4;
        for (int i = 0; i < kContextTextCount; ++i) std::snprintf(gContext.texts[i], kTextSize, "<t%d>", i);
        std::strcpy(gContext.texts[kTextTitle], "Velutine 2...");
        std::strcpy(block_.texts[9], "<block9>");
    }
    // Without this, gParams would point at the destroyed fixture's block.
    void TearDown() override { gParams = nullptr; }
    ParameterBlock block_;
};

struct Case {
    const char* input;
    std::string expected;
};

TEST_F(ExpandText, ExpandsEachFormAsDocumented) {
    // Letter placeholders map to context texts 0 to 11, and !a maps to block text 9; unknown
    // letters, digits and a final ! stay as typed. Numeric references take decimal or hex up to
    // 255 and need the semicolon, and 127 and 129 both give 0x81. Named references are
    // case-sensitive, some expand to nothing or to two characters, and a replacement is never
    // expanded again, so &amp;lt; gives &lt;.
    const Case cases[] = {
        {"!w x !h", "640 x 480"},
        {"!wx!h", "640x480"},
        {"!!", "!"},
        {"!A!C!T!F!c!D!O!U!V", "<t0><t1>Velutine 2...<t3><t4><t5><t6><t7><t8>"},
        {"!f!M!H", "<t9><t10><t11>"},
        {"!a", "<block9>"},
        {"!t", "Velutine 2"},
        {"!m !z", "3 4"},
        {"!q stays", "!q stays"},
        {"ends with !", "ends with !"},
        {"!1", "!1"},
        {"&#65;&#x42;&#X43;", "ABC"},
        {"&#300;", "&#300;"},
        {"&#65", "&#65"},
        {"&#;", "&#;"},
        {"&#x;", "&#x;"},
        {"&#127;&#129;", "\x81\x81"},
        {"&&", "&"},
        {"a && b", "a & b"},
        {"&nosuch;", "&nosuch;"},
        {"&CRLF;", "\r\n"},
        {"&Alpha;&Omicron;&omicron;", "AOo"},
        {"&eacute;&euro;&hellip;&trade;&nbsp;", "\xE9\x80\x85\x99\xA0"},
        {"&ge;&le;&ne;&Colon;&colone;", ">=<=!=:::="},
        {"a&shy;b&zwj;c&zwnj;d", "abcd"},
        {"&crarr;", "\x11\x04"},
        {"&EACUTE;", "&EACUTE;"},
        {"&amp;lt;", "&lt;"},
        {"plain text", "plain text"},
    };
    for (const Case& c : cases) EXPECT_EQ(expandText(c.input), c.expected) << c.input;
}

// Found by fuzzing: an unterminated text 9 in the block the host hands back
// was read on past the block's end.
TEST_F(ExpandText, TheBlocksTextIsReadWithinItsField) {
    auto* tail = reinterpret_cast<char*>(block_.texts[9]);
    // This fills from text 9 to the block's end with no terminator, and the output holds exactly
    // kTextSize of those characters.
    std::memset(tail, 'x', reinterpret_cast<char*>(&block_ + 1) - tail);
    EXPECT_EQ(std::string(expandText("[!a]")), "[" + std::string(kTextSize, 'x') + "]");
}

TEST_F(ExpandText, YearPlaceholderIsTheLocalYear) {
    const std::time_t now = std::time(nullptr);
    EXPECT_EQ(expandText("!Y"), std::to_string(std::localtime(&now)->tm_year + 1900));
}

TEST_F(ExpandText, NumericReferenceToZeroEndsTheText) {
    // A zero character ends the result there, dropping "cd".
    EXPECT_STREQ(expandText("ab&#0;cd"), "ab");
}

TEST_F(ExpandText, OutputIsCutAt1023CharactersWhileInputIsStillConsumed) {
    std::string input(1030, 'x');
    input += "&nosuch;";
    const std::string result = expandText(input.c_str());
    // 1030 x's give 1023 characters, and the reference after them is still consumed but never
    // written.
    EXPECT_EQ(result.size(), 1023u);
    EXPECT_EQ(result, std::string(1023, 'x'));

    // A replacement that would cross the limit is cut too.
    std::string nearFull(1022, 'y');
    nearFull += "&CRLF;";
    // 1022 + 2 would make 1024, so only the carriage return fits.
    EXPECT_EQ(std::string(expandText(nearFull.c_str())), std::string(1022, 'y') + "\r");
}

TEST_F(ExpandText, TableHoldsTheTwoHundredAndFourDistinctNames) {
    std::size_t count = 0;
    const CharacterName* names = characterNames(count);
    std::set<std::string> distinct;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = names[i].name;
        EXPECT_EQ(name.front(), '&') << name;
        EXPECT_EQ(name.back(), ';') << name;
        // Every name round-trips through the expander to its own replacement.
        EXPECT_EQ(std::string(expandText(name.c_str())), names[i].replacement) << name;
        distinct.insert(name);
    }
    EXPECT_EQ(count, 204u);
    EXPECT_EQ(distinct.size(), count);
}

TEST(StripEllipsis, DropsOnlyAFinalEllipsisOfALongerText) {
    const Case cases[] = {
        {"Velutine 2...", "Velutine 2"},
        {"...", ""},
        {"..", ".."},
        {"a..b", "a..b"},
        {"", ""},
    };
    // Only a final "..." is removed, even when nothing else remains; ".." and inner dots stay.
    for (const Case& c : cases) EXPECT_EQ(stripEllipsis(c.input), c.expected) << c.input;
    // The result holds at most 511 characters, so 600 z's come back as 511.
    EXPECT_EQ(std::string(stripEllipsis(std::string(600, 'z').c_str())).size(), 511u);
}

}  // namespace
}  // namespace vel
