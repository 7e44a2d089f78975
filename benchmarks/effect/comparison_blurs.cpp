// Running G'MIC and OpenCV on the benchmark's image.
#include "comparison_blurs.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace vel::effect::bench {
namespace {

// Collects a shell command's whole standard output. The result is empty when popen fails.
std::string runAndCapture(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return {};
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
    return out;
}

}  // namespace

double sigmaForQ(double q) {
    // This inverts the linear branch, q = 0.98711 sigma - 0.96330. For example, q = 3 gives sigma
    // of about 4.015.
    double sigma = (q + 0.96330) / 0.98711;
    if (sigma >= 2.5) return sigma;
    // q = 3.97156 - 4.14554 sqrt(1 - 0.26891 sigma) below 2.5
    double r = (3.97156 - q) / 4.14554;
    // Solving the square-root branch for sigma: q = 1 gives r of about 0.7168 and sigma of about
    // 1.808.
    return (1.0 - r * r) / 0.26891;
}

bool exportSource(const MemoryRequest& request, const std::string& cimgPath,
                  const std::string& rawPath) {
    const TileGeometry& t = request.tile();
    const int planes = request.format().planes;
    // Samples above 255 need two bytes each.
    const bool wide = request.sampleMax() > 255;
    const std::size_t count = static_cast<std::size_t>(t.bufferWidth) * t.bufferHeight;

    // CImg's own format: a text header, then one plane after another.
    std::ofstream cimg(cimgPath, std::ios::binary);
    // The header names the sample type and little-endian order, then width, height, a depth of 1
    // and the plane count.
    cimg << "1 " << (wide ? "unsigned_short" : "unsigned_char") << " little_endian\n"
         << t.bufferWidth << ' ' << t.bufferHeight << " 1 " << planes << '\n';
    std::vector<unsigned char> plane(count * (wide ? 2 : 1));
    for (int z = 0; z < planes; ++z) {
        std::size_t i = 0;
        for (int y = 0; y < t.bufferHeight; ++y)
            for (int x = 0; x < t.bufferWidth; ++x, ++i) {
                int v = request.source(x, y, z);
                if (wide) {
                    // The low byte goes first to match the little-endian header on any host.
                    plane[2 * i] = static_cast<unsigned char>(v & 0xff);
                    plane[2 * i + 1] = static_cast<unsigned char>(v >> 8);
                } else {
                    plane[i] = static_cast<unsigned char>(v);
                }
            }
        cimg.write(reinterpret_cast<const char*>(plane.data()),
                   static_cast<std::streamsize>(plane.size()));
    }

    // Interleaved raw samples, native byte order, for numpy.
    std::ofstream raw(rawPath, std::ios::binary);
    // The raw file takes host byte order through memcpy, unlike the CImg file.
    std::vector<unsigned char> row(static_cast<std::size_t>(t.bufferWidth) * planes *
                                   (wide ? 2 : 1));
    for (int y = 0; y < t.bufferHeight; ++y) {
        std::size_t i = 0;
        for (int x = 0; x < t.bufferWidth; ++x)
            for (int z = 0; z < planes; ++z) {
                int v = request.source(x, y, z);
                if (wide) {
                    std::uint16_t s = static_cast<std::uint16_t>(v);
                    std::memcpy(&row[i], &s, 2);
                    i += 2;
                } else {
                    row[i++] = static_cast<unsigned char>(v);
                }
            }
        raw.write(reinterpret_cast<const char*>(row.data()),
                  static_cast<std::streamsize>(row.size()));
    }
    // Only the stream states are checked, after all writes.
    return cimg.good() && raw.good();
}

double timeGmicVanVliet(const std::string& cimgPath, double sigma, int threads) {
    // gmic's time with the passes less its time for the same command without
    // them (start-up, loading, conversion). On one thread: processor time,
    // with OMP_NUM_THREADS keeping an OpenMP build on one core; on all: wall time.
    auto childMilliseconds = [] {
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        // This sums the user and system time of waited-for children in milliseconds; pclose waits
        // for the shell, so each finished gmic run is included.
        return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    };
    auto wallMilliseconds = [] {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    };
    const std::string environment = threads == 1 ? "OMP_NUM_THREADS=1 " : "";
    auto run = [&](const std::string& passes) {
        std::string command =
            environment + "gmic -v -1 '" + cimgPath + "' " + passes + " >/dev/null 2>&1";
        const double before = threads == 1 ? childMilliseconds() : wallMilliseconds();
        // The echoed exit status is the only output, because gmic's own output goes to /dev/null.
        // A status starting with anything but 0 counts as a failure.
        std::string out = runAndCapture(command + "; echo $?");
        if (out.empty() || out[0] != '0') return -1.0;
        return (threads == 1 ? childMilliseconds() : wallMilliseconds()) - before;
    };
    char passes[256];
    // Two vanvliet passes with the same sigma, along x and then along y.
    std::snprintf(passes, sizeof passes, "vanvliet %.6f,0,x,1 vanvliet %.6f,0,y,1", sigma, sigma);
    double best = 1e300, base = 1e300;
    // Each command gets two rounds, and the fastest of each is kept.
    for (int i = 0; i < 2; ++i) {
        const double with = run(passes);
        const double without = run("");
        if (with < 0 || without < 0) return -1.0;
        best = std::min(best, with);
        base = std::min(base, without);
    }
    // Subtracting the run without passes removes start-up, loading and conversion.
    return best - base;
}

double timeOpenCvGaussian(const std::string& script, const std::string& rawPath, int width,
                          int height, int channels, int bits, double sigma, int repeats,
                          int cropWidth, int cropHeight) {
    char command[1024];
    // The crop defaults to the whole image when either size is not set.
    std::snprintf(command, sizeof command,
                  "/usr/bin/python3 '%s' '%s' %d %d %d %d %.6f %d %d %d 2>/dev/null",
                  script.c_str(), rawPath.c_str(), width, height, channels, bits, sigma, repeats,
                  cropWidth > 0 ? cropWidth : width, cropHeight > 0 ? cropHeight : height);
    std::string out = runAndCapture(command);
    double ms = -1.0;
    // The script's first number is taken as milliseconds; without one the answer is -1.
    if (std::sscanf(out.c_str(), "%lf", &ms) != 1) return -1.0;
    if (cropWidth > 0 && cropHeight > 0)
        ms *= double(width) * height / (double(cropWidth) * cropHeight);
    return ms;
}

}  // namespace vel::effect::bench
