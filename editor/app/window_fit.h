// The size a document window takes to show its whole scaled image, within
// the main window (`FitToImage`'s arithmetic).
#pragma once

#include <cmath>

struct TWindowExtent {
    int width;
    int height;
};

// frameX / frameY: the document window's frame and scroll bars each way;
// overhead: the main window's menu bar, toolbar and status bar heights.
inline TWindowExtent FitWindowExtent(int imageWidth, int imageHeight, double scale, int mainWidth, int mainHeight,
                                     int frameX, int frameY, int overhead) {
    const int u = static_cast<int>(std::ceil(imageWidth * scale));
    const int v = static_cast<int>(std::ceil(imageHeight * scale));
    const int roomX = mainWidth - frameX, roomY = mainHeight - frameY - overhead;
    return {u < roomX ? frameX + u : roomX, v < roomY ? frameY + v : roomY};
}
