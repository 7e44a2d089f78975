/*
 * Checks `readAppcast`, which turns feed text into a `FeedReading` whose outcome is Newest,
 * NoRelease or Malformed, together with the newest item's version, title, links and a reason.
 * `feedOf` wraps item text in an RSS channel and `itemOf` builds one item whose enclosure carries
 * the version. The tests cover the choice of the newest item, layouts that are tolerated, feeds
 * with no usable release, and feeds refused as malformed.
 */
#include <gtest/gtest.h>

#include <string>

#include "appcast.h"

namespace vel::updater {
namespace {

using Outcome = FeedReading::Outcome;

// With empty `items` this is still a well-formed channel, just without releases.
std::string feedOf(const std::string& items) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">\n"
           "<channel><title>Velutine</title>\n" +
           items + "</channel></rss>\n";
}

// `extra` lands between the title and the enclosure, which is how the first test adds notes and a
// page link.
std::string itemOf(const std::string& version, const std::string& extra = "") {
    return "<item><title>Velutine " + version + "</title>" + extra +
           "<enclosure url=\"https://example.org/v" + version + ".exe\" sparkle:version=\"" + version +
           "\" length=\"1\" type=\"application/octet-stream\"/></item>\n";
}

// The newest item is picked by version order, not by position: 2.100 beats 2.12 and 2.11 because
// parts compare as numbers. The notes address is trimmed and its `&amp;` decoded, and `<link>` is
// taken over the enclosure address as the download.
TEST(Appcast, TakesTheNewestItemWithItsFields) {
    const FeedReading reading = readAppcast(feedOf(
        itemOf("2.11") +
        itemOf("2.100", "<sparkle:releaseNotesLink>\n https://example.org/notes?a=1&amp;b=2 </sparkle:releaseNotesLink>"
                        "<link>https://example.org/download</link>") +
        itemOf("2.12")));
    ASSERT_EQ(reading.outcome, Outcome::Newest) << reading.reason;
    EXPECT_EQ(reading.newest.version, "2.100");
    EXPECT_EQ(reading.newest.title, "Velutine 2.100");
    EXPECT_EQ(reading.newest.releaseNotesUrl, "https://example.org/notes?a=1&b=2");
    EXPECT_EQ(reading.newest.downloadUrl, "https://example.org/download");
}

// Without `<link>` the download falls back to the enclosure URL. A version given as an element
// needs no enclosure. CDATA stays literal, including `<b>`, while character references decode to
// UTF-8. A BOM and any prefix on `version` are accepted. An item with an odd version is skipped,
// and an oversized field is dropped whole while its item still counts.
TEST(Appcast, ReadsWhatFeedsInTheWildWrite) {
    struct Case {
        const char* name;
        std::string feed;
        std::string version, title, download;
    };
    const Case cases[] = {
        {"no page: the enclosure's address", feedOf(itemOf("2.12")), "2.12", "Velutine 2.12",
         "https://example.org/v2.12.exe"},
        {"version as an element", feedOf("<item><sparkle:version>2.13</sparkle:version></item>"), "2.13", "", ""},
        {"CDATA, comments, character references and single quotes",
         feedOf("<!-- newest first --><item><title><![CDATA[Velutine <b>2.14</b>]]> &#233;&#x20AC;</title>"
                "<enclosure url='https://example.org/x' sparkle:version='2.14'/></item>"),
         "2.14", "Velutine <b>2.14</b> \xC3\xA9\xE2\x82\xAC", "https://example.org/x"},
        {"byte-order mark and another prefix", "\xEF\xBB\xBF<rss><channel><item><enclosure u:version=\"3.0\"/></item></channel></rss>",
         "3.0", "", ""},
        {"an item whose version is odd is passed over",
         feedOf(itemOf("2.12") + "<item><enclosure sparkle:version=\"9 &amp; rm -rf\"/></item>"), "2.12",
         "Velutine 2.12", "https://example.org/v2.12.exe"},
        {"a field past the bound is dropped, not cut",
         feedOf("<item><title>" + std::string(kMaxFieldBytes + 1, 'x') +
                "</title><enclosure sparkle:version=\"2.15\"/></item>"),
         "2.15", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FeedReading reading = readAppcast(c.feed);
        ASSERT_EQ(reading.outcome, Outcome::Newest) << reading.reason;
        EXPECT_EQ(reading.newest.version, c.version);
        EXPECT_EQ(reading.newest.title, c.title);
        EXPECT_EQ(reading.newest.downloadUrl, c.download);
    }
}

// An empty channel, an item without a version, and a 40-digit version all give NoRelease rather
// than Malformed.
TEST(Appcast, FeedsWithoutAReleaseSayNothingIsOffered) {
    for (const std::string& feed : {feedOf(""), feedOf("<item><title>no version</title></item>"),
                                    feedOf("<item><enclosure sparkle:version=\"" + std::string(40, '1') + "\"/></item>")}) {
        SCOPED_TRACE(feed);
        EXPECT_EQ(readAppcast(feed).outcome, Outcome::NoRelease);
    }
}

// Every case must give Malformed with a non-empty reason. A DOCTYPE is refused even though its
// entities expand small here. Undeclared entities, a bare `&`, reference 0 and references above
// U+10FFFF are refused too, along with broken structure.
TEST(Appcast, RefusesMalformedAndHostileFeeds) {
    const std::string billionLaughs =
        "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
        "<rss><channel><item><title>&b;</title><enclosure sparkle:version=\"2.12\"/></item></channel></rss>";
    // One root plus `kMaxNesting + 1` open elements, never closed, so the depth bound is exceeded.
    std::string deep = "<rss>";
    // Each pass adds one more level of nesting under the root.
    for (int i = 0; i < kMaxNesting + 1; ++i) deep += "<a>";
    struct Case {
        const char* name;
        std::string feed;
    };
    const Case cases[] = {
        {"empty", ""},
        {"only white space", " \n"},
        {"an HTML page", "<html><body>Sign in to the network</body></html>"},
        {"a document type with entities", billionLaughs},
        {"an entity never declared", feedOf("<item><title>&nbsp;</title></item>")},
        {"a stray ampersand", feedOf("<item><title>a & b</title></item>")},
        {"a null character reference", feedOf("<item><title>&#0;</title></item>")},
        {"a reference past Unicode", feedOf("<item><title>&#x110000;</title></item>")},
        {"a tag left open", "<rss><channel><item>"},
        {"tags crossed", "<rss><channel></rss></channel>"},
        {"cut inside a tag", "<rss><channel><item><enclosure url=\"https://"},
        {"cut inside a comment", "<rss><!-- "},
        {"an attribute without quotes", "<rss><channel a=b></channel></rss>"},
        {"text outside the root", "<rss></rss>trailing"},
        {"two roots", "<rss></rss><rss></rss>"},
        {"nesting too deep", deep},
        {"larger than the bound", feedOf(std::string(kMaxFeedBytes, ' '))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FeedReading reading = readAppcast(c.feed);
        EXPECT_EQ(reading.outcome, Outcome::Malformed);
        EXPECT_FALSE(reading.reason.empty());
    }
}

}  // namespace
}  // namespace vel::updater
