// What a finished update check shows: the offer of a newer release, word
// that we are up to date, one calm message saying what failed, or nothing.
// An automatic check speaks only to offer a release the user has not
// skipped; a check the user asked for always answers. Portable.
#pragma once

#include <string>

#include "appcast.h"

namespace vel::updater {

// How fetching the feed went.
struct FetchResult {
    enum class Kind { Body, HttpStatus, NoConnection, TimedOut, TooLarge, BadAddress, Failed };
    Kind kind = Kind::Failed;
    int status = 0;      // HttpStatus: the server's answer other than 200
    std::string body;    // Body: the feed
    std::string detail;  // Failed: what the system said, may be empty
};

struct CheckSubject {
    std::string application;     // "Velutine"
    std::string currentVersion;  // "2.11"
    std::string skippedVersion;  // the release the user chose to skip, or empty
    bool userAsked = false;
};

struct Decision {
    enum class Show { Nothing, Offer, Message };
    Show show = Show::Nothing;
    std::string text;
    bool failed = false;    // Message: a failure rather than an answer
    bool feedRead = false;  // the server was reached and its feed read: the check counts as done
    Release release;        // Offer: what is offered
};

Decision decide(const FetchResult& fetched, const CheckSubject& subject);

}  // namespace vel::updater
