#!/usr/bin/python3
"""Times OpenCV's GaussianBlur, single-threaded, on an interleaved raw image.

Usage: opencv_gaussian.py RAW WIDTH HEIGHT CHANNELS BITS SIGMA REPEATS [CROP_W CROP_H]
Prints the best processor time in milliseconds of REPEATS runs (loading not
included; processor time, since the machine may be shared).
With a crop, only the top-left CROP_W x CROP_H part is blurred (for kernels
so wide that the whole image would take minutes).
"""
import sys
import time

import cv2
import numpy as np


def main():
    path, width, height, channels, bits, sigma, repeats = sys.argv[1:8]
    width, height, channels, repeats = int(width), int(height), int(channels), int(repeats)
    dtype = np.uint8 if bits == "8" else np.uint16
    image = np.fromfile(path, dtype=dtype).reshape(height, width, channels)
    if len(sys.argv) > 9:
        image = np.ascontiguousarray(image[: int(sys.argv[9]), : int(sys.argv[8])])
    cv2.setNumThreads(1)
    best = float("inf")
    for _ in range(repeats):
        start = time.process_time()
        cv2.GaussianBlur(image, (0, 0), float(sigma), borderType=cv2.BORDER_REPLICATE)
        best = min(best, time.process_time() - start)
    print(f"{best * 1000.0:.1f}")


if __name__ == "__main__":
    main()
