// How large a document is shown: the zoom steps, the scale an image opens
// at, and the status line that reports both.
#pragma once

#include <string>

// Zoom steps run 0.05, 1/19, 1/18, ..., 1/2, 1, 2, ..., 32.
inline constexpr double kMinZoomScale = 0.05;
inline constexpr double kMaxZoomScale = 32.0;
double ZoomInScale(double scale);
double ZoomOutScale(double scale);

// Where a freshly opened image of width x height goes in a main window of
// mainWidth x mainHeight. frameX / frameY: a document window's frame and
// scroll bars each way; overhead: the main window's menu bar, toolbar and
// status bar heights.
struct OpeningFit {
    double scale;
    int width;   // of the document window
    int height;
};
OpeningFit OpeningScale(int imageWidth, int imageHeight, int mainWidth, int mainHeight, int frameX, int frameY,
                        int overhead);

// "640 x 480 pixels - 100% zoom", the percentage rounded down.
std::wstring StatusText(int imageWidth, int imageHeight, double scale);
inline constexpr wchar_t kNoImageStatus[] = L"No Image Loaded.";
