// Image modes the effect supports.
#include "image_modes.h"

namespace vel::effect {

int sampleMaxForMode(int imageMode) {
    switch (imageMode) {
        case 1:  // Grayscale
        case 3:  // RGB
        case 4:  // CMYK
        case 9:  // Lab
            return kSampleMax8;
        case 10:  // Gray16
        case 11:  // RGB48
        case 12:  // Lab48
        case 13:  // CMYK64
            return kSampleMax16;
        default:
            return 0;
    }
}

bool isLabMode(int imageMode) {
    return imageMode == 9 || imageMode == 12;
}

}  // namespace vel::effect
