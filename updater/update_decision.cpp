/*
 * Turns a fetch result and the facts about the running copy into the one Decision of what to show.
 * decide() reads the feed only when a body arrived, then compares its newest release with the
 * current and skipped versions through compareVersions. failureText explains a failed fetch or an
 * unusable feed to a check the user asked for. feedRead is set whenever the feed was parsed, even
 * when it listed no release, so the caller can count the check as done.
 */
#include "update_decision.h"

#include "version_order.h"

namespace vel::updater {

namespace {

// Fetch failures are explained first. Only for a Body does the reading choose the text, and
// decide() calls this only when that reading is NoRelease or Malformed.
std::string failureText(const FetchResult& fetched, const FeedReading& reading) {
    switch (fetched.kind) {
        case FetchResult::Kind::NoConnection: return "could not connect to the update server.";
        case FetchResult::Kind::TimedOut: return "the update server did not answer within 10 seconds.";
        case FetchResult::Kind::HttpStatus:
            return "the update server answered with status " + std::to_string(fetched.status) + ".";
        case FetchResult::Kind::TooLarge: return "the update feed is larger than 1 MB.";
        case FetchResult::Kind::BadAddress: return "the update feed's address is not a web address.";
        case FetchResult::Kind::Failed:
            return fetched.detail.empty() ? std::string("the connection failed.")
                                          : "the connection failed (" + fetched.detail + ").";
        case FetchResult::Kind::Body: break;
    }
    if (reading.outcome == FeedReading::Outcome::NoRelease) return "the update feed lists no version.";
    return "the update feed is damaged: " + reading.reason + ".";
}

Decision message(std::string text, bool failed, bool feedRead) {
    Decision decision;
    decision.show = Decision::Show::Message;
    decision.text = std::move(text);
    decision.failed = failed;
    decision.feedRead = feedRead;
    return decision;
}

}  // namespace

Decision decide(const FetchResult& fetched, const CheckSubject& subject) {
    FeedReading reading;
    if (fetched.kind == FetchResult::Kind::Body) reading = readAppcast(fetched.body);
    // A feed listing no release counts as read; a Malformed one does not, so no check time is
    // recorded for it.
    const bool feedRead = fetched.kind == FetchResult::Kind::Body &&
                          reading.outcome != FeedReading::Outcome::Malformed;
    if (fetched.kind != FetchResult::Kind::Body || reading.outcome != FeedReading::Outcome::Newest) {
        if (!subject.userAsked) {
            Decision quiet;
            quiet.feedRead = feedRead;
            return quiet;
        }
        return message("The update check failed: " + failureText(fetched, reading), true, feedRead);
    }

    const Release& newest = reading.newest;
    // Example: newest "2.12" against current "2.11" is newer. A skipped "2.12" silences it, but a
    // later "2.13" is offered, because only a release equal to the skipped version counts as
    // skipped.
    const bool newer = compareVersions(newest.version, subject.currentVersion) > 0;
    const bool skipped = newer && !subject.skippedVersion.empty() &&
                         compareVersions(newest.version, subject.skippedVersion) == 0;
    if (newer && !skipped) {
        Decision offer;
        offer.show = Decision::Show::Offer;
        offer.text = "A new version of " + subject.application + " is available: " + newest.version +
                     " (you have " + subject.currentVersion + ")";
        offer.feedRead = true;
        offer.release = newest;
        return offer;
    }
    // An automatic check that finds nothing newer, or only the skipped release, shows nothing but
    // still counts as done.
    if (!subject.userAsked) {
        Decision quiet;
        quiet.feedRead = true;
        return quiet;
    }
    if (skipped)
        return message(subject.application + " " + newest.version +
                           " is available; you chose to skip this version. You have " +
                           subject.currentVersion + ".",
                       false, true);
    return message(subject.application + " " + subject.currentVersion + " is the newest version.", false, true);
}

}  // namespace vel::updater
