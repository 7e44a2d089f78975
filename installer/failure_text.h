// How the installer plug-in's routines describe a failure they caught, and
// where they report it. Portable: the plug-in installs a reporter that shows
// a message box; tests install one that records.
#pragma once

#include <functional>
#include <string>

namespace dirwarden {

// A failure carrying a text of our own (the folder count's messages).
struct TextFailure {
    std::string text;
};

// Inside a catch block: the text of the failure being handled; a library
// failure's own description; "Unknown exception type" for anything else.
std::string currentFailureText();

// Shows `text` under "C++ Exception: " + routine.
using FailureReporter = std::function<void(const std::string& caption, const std::string& text)>;
void useFailureReporter(FailureReporter reporter);
void reportFailure(const std::string& routine, const std::string& text);

// Inside a catch block: reports the failure being handled for `routine`.
void reportCurrentFailure(const std::string& routine);

}  // namespace dirwarden
