/*
 * Checks `isSafeBrowserAddress`, which lets an address reach the browser only when it is https
 * (any letter case) with a host. Addresses with a space, a quote or a line break are refused, as
 * are other schemes, paths, bare file names and a 3000-character address.
 */
#include <gtest/gtest.h>

#include <string>

#include "browser_address.h"

namespace vel::updater {
namespace {

TEST(BrowserAddress, OnlyPlainHttpsAddressesReachTheBrowser) {
    struct Case {
        std::string address;
        bool safe;
    };
    const Case cases[] = {
        {"https://www.example.org/download/velutine-2.12.html", true},
        {"HTTPS://www.example.org/", true},
        {"http://www.example.org/", false},
        {"file:///C:/Windows/system32/calc.exe", false},
        {"C:\\Windows\\system32\\calc.exe", false},
        {"calc.exe", false},
        {"https://", false},
        {"https:///etc", false},
        {"https://host/a b", false},
        {"https://host/\" --other-argument", false},
        {"https://host/a\nb", false},
        {"https://host/" + std::string(3000, 'a'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(isSafeBrowserAddress(c.address), c.safe);
    }
}

}  // namespace
}  // namespace vel::updater
