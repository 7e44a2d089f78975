/*
 * Checks `decide`, which combines a `FetchResult` and a `CheckSubject` (name, installed version,
 * skipped version, whether the user asked) into a `Decision`: Offer, Message or Nothing, its text,
 * and whether the feed was read. `feedWith` builds a fetched body holding one item with the given
 * version, and `failed` builds a fetch that failed in a given way. The installed version is 2.11
 * in every case.
 */
#include <gtest/gtest.h>

#include <string>

#include "update_decision.h"

namespace vel::updater {
namespace {

using Show = Decision::Show;
using Kind = FetchResult::Kind;

FetchResult feedWith(const std::string& version) {
    FetchResult fetched;
    fetched.kind = Kind::Body;
    fetched.body = "<rss><channel><item><title>Velutine</title><enclosure url=\"https://example.org/d\" "
                   "sparkle:version=\"" + version + "\"/></item></channel></rss>";
    return fetched;
}

FetchResult failed(Kind kind, int status = 0) {
    FetchResult fetched;
    fetched.kind = kind;
    fetched.status = status;
    return fetched;
}

CheckSubject subject(bool userAsked, const std::string& skipped = "") {
    return CheckSubject{"Velutine", "2.11", skipped, userAsked};
}

// Newer versions are offered unless exactly that version was skipped. Equal and older versions,
// including 2.9, which is numerically older, get the newest-version message. Transport failures
// and an unreadable body report `feedRead` false, while a readable feed listing no version reports
// true.
TEST(UpdateDecision, AnswersAUserWhoAsked) {
    struct Case {
        const char* name;
        FetchResult fetched;
        std::string skipped;
        Show show;
        std::string text;
        bool feedRead;
    };
    FetchResult notAFeed;
    notAFeed.kind = Kind::Body;
    notAFeed.body = "<html></html>";
    FetchResult emptyFeed;
    emptyFeed.kind = Kind::Body;
    emptyFeed.body = "<rss><channel></channel></rss>";
    const Case cases[] = {
        {"newer", feedWith("2.12"), "", Show::Offer, "A new version of Velutine is available: 2.12 (you have 2.11)", true},
        {"same", feedWith("2.11"), "", Show::Message, "Velutine 2.11 is the newest version.", true},
        {"older", feedWith("2.9"), "", Show::Message, "Velutine 2.11 is the newest version.", true},
        {"newer but skipped", feedWith("2.12"), "2.12", Show::Message,
         "Velutine 2.12 is available; you chose to skip this version. You have 2.11.", true},
        {"newer than the one skipped", feedWith("2.13"), "2.12", Show::Offer,
         "A new version of Velutine is available: 2.13 (you have 2.11)", true},
        {"not found", failed(Kind::HttpStatus, 404), "", Show::Message,
         "The update check failed: the update server answered with status 404.", false},
        {"refused", failed(Kind::NoConnection), "", Show::Message,
         "The update check failed: could not connect to the update server.", false},
        {"timeout", failed(Kind::TimedOut), "", Show::Message,
         "The update check failed: the update server did not answer within 10 seconds.", false},
        {"too large", failed(Kind::TooLarge), "", Show::Message,
         "The update check failed: the update feed is larger than 1 MB.", false},
        {"malformed", notAFeed, "", Show::Message,
         "The update check failed: the update feed is damaged: this is not an update feed (its root is <html>).", false},
        {"empty", emptyFeed, "", Show::Message, "The update check failed: the update feed lists no version.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decision decision = decide(c.fetched, subject(true, c.skipped));
        EXPECT_EQ(decision.show, c.show);
        EXPECT_EQ(decision.text, c.text);
        EXPECT_EQ(decision.feedRead, c.feedRead);
    }
}

// Without the user asking, only a newer, unskipped version shows anything. With 2.12 skipped, the
// 2.12 offer, the same version and every failure stay silent.
TEST(UpdateDecision, AnAutomaticCheckSpeaksOnlyToOffer) {
    EXPECT_EQ(decide(feedWith("2.12"), subject(false)).show, Show::Offer);
    const FetchResult quiet[] = {feedWith("2.11"), feedWith("2.12"), failed(Kind::HttpStatus, 500),
                                 failed(Kind::NoConnection), failed(Kind::TimedOut)};
    for (const FetchResult& fetched : quiet) {
        EXPECT_EQ(decide(fetched, subject(false, "2.12")).show, Show::Nothing);
    }
}

}  // namespace
}  // namespace vel::updater
