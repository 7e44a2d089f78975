// The plug-in folders an "ulead32.ini" names.
#include <gtest/gtest.h>

#include <string>

#include "ulead_ini.h"

namespace dirwarden {
namespace {

std::vector<std::string> folders(const std::string& ini) { return uleadPluginFolders(ini.data(), ini.size()); }

TEST(UleadIni, FoldersOfEveryPlugInSection) {
    using Folders = std::vector<std::string>;
    const struct {
        const char* what;
        std::string ini;
        Folders folders;
    } cases[] = {
        {"one section", "[PLUG IN]\nPLUGINDIR0=C:\\PI\\Plugin\nPLUGINDIR1=D:\\More\n", {"C:\\PI\\Plugin", "D:\\More"}},
        {"Windows line ends", "[Other]\r\nx=1\r\n[PLUG IN]\r\nPLUGINDIR0=C:\\PI\r\n", {"C:\\PI"}},
        {"section ends at an empty line", "[PLUG IN]\nPLUGINDIR0=A\n\nPLUGINDIR1=B\n", {"A"}},
        {"a later section is read too", "[PLUG IN]\nPLUGINDIR0=A\n\n[X]\n\n[PLUG IN]\nPLUGINDIR0=B", {"A", "B"}},
        {"other lines in the section", "[PLUG IN]\nCOUNT=2\nPLUGINDIR0=A\n", {"A"}},
        {"empty folder", "[PLUG IN]\nPLUGINDIR0=\nPLUGINDIR1=B\n", {"B"}},
        {"lines outside the section", "PLUGINDIR0=A\n[PLUG IN]\n", {}},
        {"trailing blank after the header", "[PLUG IN] \nPLUGINDIR0=A\n", {}},
        {"header in other case", "[plug in]\nPLUGINDIR0=A\n", {}},
        {"empty file", "", {}},
    };
    // Only sections headed exactly "[PLUG IN]", in that case and with nothing after it, are read,
    // and an empty line ends a section. Later sections are read too, CRLF line ends work, and
    // other keys and empty PLUGINDIR values are skipped.
    for (const auto& c : cases) EXPECT_EQ(folders(c.ini), c.folders) << c.what;
}

TEST(UleadIni, OverlongLineGoesOnAsTheNextLine) {
    const std::string folder(600, 'f');
    // 11 + 500 characters fill the line's room; the rest is a line of its own.
    const auto found = folders("[PLUG IN]\nPLUGINDIR0=" + folder + "\nPLUGINDIR1=B\n");
    // The 100-character remainder forms a line that isn't a PLUGINDIR entry, so only the cut
    // folder and B are found.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], folder.substr(0, 500));
    EXPECT_EQ(found[1], "B");
}

}  // namespace
}  // namespace dirwarden
