// The search for the plug-in folders of the known host applications, in the
// registry and in "ulead32.ini". Each search reports its own failures and
// answers what it had found until then.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ps_plug_dir.h"

namespace dirwarden {

// `multiple` also takes the hosts' additional folders; `search64` looks for
// 64-bit hosts instead of 32-bit ones.
std::vector<PSPlugDir> GetGenericDirectories(const std::string& path, const std::string& valueName,
                                             const std::string& hostName, double version,
                                             bool search64);
std::vector<PSPlugDir> GetPhotoshopDirectories(bool multiple, bool search64);
std::vector<PSPlugDir> GetPhotoshopElementsDirectories(bool multiple);
std::vector<PSPlugDir> GetCorelPSPDirectories();
std::vector<PSPlugDir> GetPSPDirectories(bool multiple);
std::vector<PSPlugDir> GetModernPSPDirectories(const std::string& plugInsKey, double version);
std::vector<PSPlugDir> GetUleadDirectories();
std::vector<PSPlugDir> GetPhotoLineDirectories(bool search64);

// Runs every search of one kind behind the "Please wait" window owned by
// `parent`, putting each search's entries, in their order, in front of
// `list`. Nothing is searched when the window cannot be made.
void populateDirectories(HINSTANCE module, HWND parent, bool single, bool search64,
                         std::vector<PSPlugDir>& list);

}  // namespace dirwarden
