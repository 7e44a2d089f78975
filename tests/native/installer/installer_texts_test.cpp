// The texts the installer plug-in puts in front of the user.
#include <gtest/gtest.h>

#include <string>

#include "install_messages.h"
#include "maker.h"

namespace dirwarden {
namespace {

// Both texts take the given name as is, and the body breaks its lines with single newlines.
TEST(InstallerTexts, PreviousInstallNamesTheProduct) {
    EXPECT_EQ(previousInstallCaption("Velutine 2"), "Updating Velutine 2");
    EXPECT_EQ(previousInstallText("Velutine 2"),
              "Velutine 2 Setup has detected a previous installation\n"
              "of Velutine 2.  Setup will now enter UPDATE mode,\n"
              "and will skip any unnecessary installation steps.");
}

TEST(InstallerTexts, NoHostMessageGivesTheSupportAddressOnItsOwnLine) {
    const std::string text = kNoHostText;
    // The address must follow a blank line and five spaces and be followed by a blank line, so the
    // test builds that whole stretch from the address constant.
    const std::string line = std::string("\n\n     ") + vel::maker::kSupportEmail + "\n\nand we'll try to help you.  Good luck!";
    EXPECT_NE(text.find(line), std::string::npos);
}

}  // namespace
}  // namespace dirwarden
