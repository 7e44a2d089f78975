// The texts the installer plug-in shows the user. Portable, so the texts
// can be checked without a window.
#pragma once

#include <string>

namespace dirwarden {

std::string previousInstallCaption(const std::string& productName);
std::string previousInstallText(const std::string& productName);

extern const char kSearchQuestionCaption[];
extern const char kSearchQuestionText[];
extern const char kNoHostCaption[];
extern const char kNoHostText[];

}  // namespace dirwarden
