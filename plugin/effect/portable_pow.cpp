// x^y = exp(y * ln x), with ln and exp from series on reduced arguments.
#include "portable_pow.h"

namespace vel::effect {
namespace {

// ln 2 split so that k * kLn2Hi is exact for the k that occur here.
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kSqrtHalf = 0.70710678118654752440;

// Splits x > 0 into m * 2^k with m in [sqrt(1/2), sqrt(2)).
double reduceToMantissa(double x, int& k) {
    k = 0;
    while (x >= 2.0) {
        x *= 0.5;
        ++k;
    }
    while (x < 1.0) {
        x *= 2.0;
        --k;
    }
    if (x < 1.0 / kSqrtHalf) return x;
    ++k;
    return x * 0.5;
}

double naturalLog(double x) {
    int k = 0;
    double m = reduceToMantissa(x, k);
    // ln m = 2 atanh(z), z = (m - 1) / (m + 1), |z| < 0.172
    double z = (m - 1.0) / (m + 1.0);
    double z2 = z * z;
    double term = z;
    double sum = 0.0;
    for (int n = 1; n < 40; n += 2) {
        sum += term / n;
        term *= z2;
    }
    return (k * kLn2Hi + 2.0 * sum) + k * kLn2Lo;
}

double exponential(double x) {
    if (x > 709.0) return 1.0 / 0.0;
    if (x < -745.0) return 0.0;
    // x = k ln 2 + r with |r| <= ln 2 / 2
    double kd = x / (kLn2Hi + kLn2Lo);
    int k = static_cast<int>(kd < 0 ? kd - 0.5 : kd + 0.5);
    double r = (x - k * kLn2Hi) - k * kLn2Lo;
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n < 30; ++n) {
        term = term * r / n;
        sum += term;
    }
    while (k > 0) {
        sum *= 2.0;
        --k;
    }
    while (k < 0) {
        sum *= 0.5;
        ++k;
    }
    return sum;
}

}  // namespace

double portablePow(double x, double y) {
    if (!(x > 0.0)) return 0.0;
    return exponential(y * naturalLog(x));
}

}  // namespace vel::effect
