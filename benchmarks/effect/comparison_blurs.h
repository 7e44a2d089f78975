// The outside programs the benchmark compares against, each timed on the
// benchmark's own image: G'MIC's recursive vanvliet filter and OpenCV's
// GaussianBlur.
#pragma once

#include <string>

#include "memory_request.h"

namespace vel::effect::bench {

// The Gaussian sigma whose recursive-filter q equals the blur's q
// (the inverse of Young and van Vliet's q(sigma), both branches).
double sigmaForQ(double q);

// Writes the request's source where the comparison programs can read it.
// Answers false on a write error.
bool exportSource(const MemoryRequest& request, const std::string& cimgPath,
                  const std::string& rawPath);

// Milliseconds of one x pass and one y pass of vanvliet (gmic's time with
// the passes less its time without them): processor time on one thread when
// threads is 1, wall time on all processors when it is 0. Negative when gmic
// cannot be run.
double timeGmicVanVliet(const std::string& cimgPath, double sigma, int threads);

// Best processor milliseconds of GaussianBlur on the interleaved raw image; negative
// when it cannot be run. With cropWidth and cropHeight set, only that top-left
// part is blurred and the answer is scaled up by the area (the kernel's cost
// per pixel does not depend on the image size).
double timeOpenCvGaussian(const std::string& script, const std::string& rawPath, int width,
                          int height, int channels, int bits, double sigma, int repeats,
                          int cropWidth = 0, int cropHeight = 0);

}  // namespace vel::effect::bench
