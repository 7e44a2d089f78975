// Identifiers shared by the resource script and the code. Plain defines: the
// resource compiler reads this file too.
#pragma once

#define VEL_PROPERTY_LIST_ID 16000
#define VEL_TERMINOLOGY_ID 16000

#define VEL_ABOUT_BITMAP_ID 134
#define VEL_ABOUT_TEXT_ID 1044

#define VEL_STRING_CREDIT 1
#define VEL_STRING_CAPTION 2
#define VEL_STRING_INTERFACE_PROBLEM 16502
#define VEL_STRING_NO_ADVANCE_STATE 16996
#define VEL_STRING_NO_DISPLAY_PIXELS 16999

#define VEL_ITEM_ZOOM_OUT 1006
#define VEL_ITEM_ZOOM_IN 1005
#define VEL_ITEM_PREVIEW_FRAME 497
#define VEL_ITEM_PREVIEW 101
#define VEL_ITEM_ZOOM_READOUT 498
#define VEL_ITEM_HOST 499
#define VEL_ITEM_PROGRESS 1040
