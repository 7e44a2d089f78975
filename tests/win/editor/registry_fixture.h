// Plug-in folders registered for a test as installations record them: the
// real filter module's folder under the maker's key twice (two products
// naming one folder), the test modules' folder under another vendor's key.
// The keys go again when the object does.
#pragma once

#include <string>

namespace vel::test {

class PluginFolders {
public:
    PluginFolders();
    ~PluginFolders();
    PluginFolders(const PluginFolders&) = delete;
    PluginFolders& operator=(const PluginFolders&) = delete;
};

}  // namespace vel::test
