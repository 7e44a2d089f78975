// Resource numbers of the update library's windows (shared with the .rc).
#pragma once

#define IDD_UPDATE_OFFER 100
#define IDC_OFFER_TEXT 1001
#define IDC_DOWNLOAD 1002
#define IDC_SKIP_VERSION 1003
#define IDC_RELEASE_NOTES 1004
