// The maker's addresses, in one place: every text that names the web site,
// the update feed or the support address takes it from here, so a change of
// address is one edit. Plain literals so that tables of texts can be put
// together at compile time.
#pragma once

#define VEL_MAKER_WEB_SITE "https://www.corvanthelmist.com"
#define VEL_MAKER_SUPPORT_EMAIL "support@corvanthelmist.com"
#define VEL_UPDATE_FEED_URL VEL_MAKER_WEB_SITE "/pub/sparkle/velutine2.xml"

namespace vel::maker {

inline constexpr char kWebSite[] = VEL_MAKER_WEB_SITE;  // no trailing slash
inline constexpr char kSupportEmail[] = VEL_MAKER_SUPPORT_EMAIL;
inline constexpr char kUpdateFeedUrl[] = VEL_UPDATE_FEED_URL;

}  // namespace vel::maker
