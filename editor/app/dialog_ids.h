// Resource identifiers of the editor's dialog templates (editor_dialogs.rc).
#pragma once

#define IDD_CVRESIZE 200
#define IDC_RESIZE_WIDTH 201
#define IDC_RESIZE_WIDTH_SPIN 202
#define IDC_RESIZE_HEIGHT 203
#define IDC_RESIZE_HEIGHT_SPIN 204
// CheckRadioButton in cv_resize.cpp treats KEEP to FREE as one range, so these three identifiers
// must stay consecutive.
#define IDC_RESIZE_KEEP 205
#define IDC_RESIZE_SQUARE 206
#define IDC_RESIZE_FREE 207
#define IDC_RESIZE_GROUP 208
#define IDC_RESIZE_WIDTH_LABEL 209
#define IDC_RESIZE_HEIGHT_LABEL 210

#define IDD_UPDATEFORM 300
#define IDC_UPDATE_LIST 301
