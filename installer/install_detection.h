// The two detections that talk to the user: an earlier installation, and
// the plug-in folder to install into.
#pragma once

#include <windows.h>

#include <string>

namespace dirwarden {

// The earlier installation's folder (the value under the key), after
// telling the user that setup updates it; "" and no message when the value
// is missing.
std::string detectPreviousInstall(HWND owner, const std::string& keyPath,
                                  const std::string& valueName, const std::string& productName);

// Offers to search, explains when nothing was found, and answers the
// preferred folder, or `defaultFolder` unchanged when there is none; "" only
// after a failure it reported.
std::string DetectInstallDir(HINSTANCE module, HWND owner, const std::string& defaultFolder);

}  // namespace dirwarden
