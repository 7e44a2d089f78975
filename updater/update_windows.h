// The windows an update check shows, on the check's own thread: the offer
// of a newer release, and one message for an answer or a failure. Each
// returns when the user closes it or when closeUpdateWindows() is called
// from another thread.
#pragma once

#include <windows.h>

#include <string>

#include "appcast.h"

namespace vel::updater {

enum class OfferAnswer { Download, Skip, Later };

// Shows `text`; "Download" opens the release's page in the browser (an https
// address only: otherwise the button is disabled, as is "Release notes...").
OfferAnswer showOffer(HINSTANCE library, const std::string& text, const Release& release);

void showMessage(const std::string& text, bool failed);

// Asks every window of `thread` to close as if the user had cancelled it.
void closeUpdateWindows(DWORD thread);

inline constexpr char kUpdateCaption[] = "Software Update";

}  // namespace vel::updater
