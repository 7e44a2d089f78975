// Resource numbers of the installer plug-in, shared by its resource script
// and its code.
#pragma once

#define IDD_PLEASE_WAIT 101
#define IDC_WAIT_TEXT 1001
