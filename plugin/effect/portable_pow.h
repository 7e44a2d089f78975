// A power function built only from IEEE additions, multiplications and
// divisions, so every build (glibc, both mingw runtimes, x87 or SSE) derives
// the same blur coefficients from the same radius and the output is the same
// bit for bit on every platform.
#pragma once

namespace vel::effect {

// x^y for x > 0; 0 for x <= 0. Accurate to a few units in the last place.
double portablePow(double x, double y);

}  // namespace vel::effect
