/*
 * Builds the texts the installer shows. The update notice is assembled around the product name at
 * run time. The search question and the no-host warning are fixed texts. The maker.h macro is
 * joined into the warning by adjacent-literal concatenation, so it must expand to a string
 * literal.
 */
#include "install_messages.h"

#include "maker.h"

namespace dirwarden {

// For a product named P the caption reads "Updating P".
std::string previousInstallCaption(const std::string& productName) { return "Updating " + productName; }

std::string previousInstallText(const std::string& productName) {
    // The product name appears twice and the line breaks are fixed, so a long name only lengthens
    // the first two lines.
    return productName + " Setup has detected a previous installation\n" + "of " + productName +
           ".  Setup will now enter UPDATE mode,\n" +
           "and will skip any unnecessary installation steps.";
}

// These const arrays have external linkage only because install_messages.h, included above,
// declares them extern first. Without that include they would be internal, and DetectInstallDir
// could not link to them.
const char kSearchQuestionCaption[] = "Search for plug-in folder?";
const char kSearchQuestionText[] =
    "This program is a plug-in.  It requires Adobe Photoshop,\n"
    "Jasc Paint Shop Pro or another compatible graphics\n"
    "program to run.  It needs to be installed in your graphics\n"
    "program's plug-ins directory.\n\n"
    "Would you like the installer to find your plug-ins folder\n"
    "for you?  (You can change it later if you need to.)";

const char kNoHostCaption[] = "Do you have a compatible program?";
// Shown by DetectInstallDir when the user agreed to search and nothing was found.
const char kNoHostText[] =
    "Oops!  The installer couldn't find a program that uses\n"
    "Photoshop plugins.  Do you have a graphics program\n"
    "installed on your computer?\n\n"
    "Maybe you do and we just didn't find it.  Or maybe you\n"
    "have a new version we don't know about yet.  Lots of\n"
    "programs are compatible, and most will work, but we\n"
    "recommend using:\n\n"
    "     * Adobe Photoshop\n"
    "     * Adobe Photoshop Elements\n"
    "     * Corel Paint Shop Pro\n"
    "     * Ulead Photoimpact\n"
    "MS Paint definitely will *not* work with this plugin.\n\n"
    "The installer will continue, but we can't guarantee that\n"
    "the plugin will work for you.  Make sure that you install\n"
    "into your graphics program's Plugins folder, or the plugin\n"
    "won't work!  If you have problems, email us at:\n\n"
    "     " VEL_MAKER_SUPPORT_EMAIL "\n\n"
    "and we'll try to help you.  Good luck!";

}  // namespace dirwarden
