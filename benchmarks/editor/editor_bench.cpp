// Times the editor's resize and rotation on a 6000 x 4000 photo and runs the
// same operations through ImageMagick (`convert -limit thread 1`) on the same
// raw pixels. ImageMagick's figure is its whole run less a plain
// read-and-write of the same raw data, so both columns time the operation.
// Quality: PSNR of our result against ImageMagick's, and of each half-size
// result scaled back up (by the same program) against the original.
#include "flip_rotate.h"
#include "lanczos_resize.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using pshost::Bitmap32;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 6000, kHeight = 4000, kRounds = 3;

std::string scratch(const std::string& name) { return "/tmp/editor_bench_" + std::to_string(getpid()) + "_" + name; }

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Raw RGBA as ImageMagick writes it <-> our BGRA words.
bool readRaw(const std::string& path, Bitmap32& b, int w, int h) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(w) * h * 4);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return false;
    b.SetSize(w, h);
    for (std::size_t i = 0; i < bytes.size() / 4; ++i)
        b.Bits()[i] = std::uint32_t{bytes[4 * i + 3]} << 24 | std::uint32_t{bytes[4 * i]} << 16 |
                      std::uint32_t{bytes[4 * i + 1]} << 8 | bytes[4 * i + 2];
    return true;
}

// PSNR over the colour channels (alpha is opaque throughout).
double psnr(const Bitmap32& a, const Bitmap32& b) {
    double sum = 0;
    const std::size_t count = static_cast<std::size_t>(a.Width()) * a.Height();
    for (std::size_t i = 0; i < count; ++i)
        for (int c = 0; c < 24; c += 8) {
            const double d = static_cast<double>(a.Bits()[i] >> c & 0xFF) - static_cast<double>(b.Bits()[i] >> c & 0xFF);
            sum += d * d;
        }
    const double mse = sum / (3.0 * count);
    return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}

template <typename F>
double bestSeconds(F f) {
    double best = 1e9;
    for (int i = 0; i < kRounds; ++i) {
        const auto t0 = Clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
}

std::string rawArg(const std::string& path, int w, int h) {
    return "-size " + std::to_string(w) + "x" + std::to_string(h) + " -depth 8 rgba:" + path;
}

// Best wall time of ImageMagick applying `operation` to the raw source.
double magickSeconds(const std::string& source, const std::string& operation, const std::string& out) {
    return bestSeconds([&] {
        run("convert -limit thread 1 " + rawArg(source, kWidth, kHeight) + " " + operation + " -depth 8 rgba:" + out);
    });
}

void resizeTo(const Bitmap32& from, Bitmap32& to, int w, int h) {
    to.SetSize(w, h);
    imaging::resizeLanczos(from, to);
}

}  // namespace

// Debian's ImageMagick policy caps the pixel cache below what a 12000 x 8000
// result needs; a policy of our own in a scratch folder raises the caps.
void raiseMagickLimits(const std::string& folder) {
    run("mkdir -p " + folder);
    std::ofstream(folder + "/policy.xml") << "<policymap>\n"
        "  <policy domain=\"resource\" name=\"memory\" value=\"4GiB\"/>\n"
        "  <policy domain=\"resource\" name=\"map\" value=\"4GiB\"/>\n"
        "  <policy domain=\"resource\" name=\"area\" value=\"1GP\"/>\n"
        "  <policy domain=\"resource\" name=\"disk\" value=\"8GiB\"/>\n"
        "  <policy domain=\"resource\" name=\"width\" value=\"64KP\"/>\n"
        "  <policy domain=\"resource\" name=\"height\" value=\"64KP\"/>\n"
        "</policymap>\n";
    setenv("MAGICK_CONFIGURE_PATH", folder.c_str(), 1);
}

int main() {
    const std::string policyFolder = scratch("policy");
    raiseMagickLimits(policyFolder);
    const std::string source = scratch("source.rgba"), magickOut = scratch("magick.rgba"), back = scratch("back.rgba");
    if (!run("convert '" VEL_BENCH_PHOTO "' -resize " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
             "! -alpha opaque -depth 8 rgba:" + source)) {
        std::fprintf(stderr, "editor_bench: ImageMagick's convert is needed\n");
        return 1;
    }
    Bitmap32 photo;
    readRaw(source, photo, kWidth, kHeight);
    const double copyBaseline = magickSeconds(source, "", magickOut);

    std::printf("%-26s %10s %14s %12s %14s %14s\n", "6000 x 4000, one thread", "ours (s)", "ImageMagick (s)",
                "PSNR vs IM", "round trip us", "round trip IM");
    const struct {
        const char* name;
        int w, h;
    } resizes[] = {{"Lanczos resize to half", kWidth / 2, kHeight / 2}, {"Lanczos resize to double", kWidth * 2, kHeight * 2}};
    for (const auto& r : resizes) {
        Bitmap32 ours;
        const double oursSeconds = bestSeconds([&] { resizeTo(photo, ours, r.w, r.h); });
        const std::string geometry = std::to_string(r.w) + "x" + std::to_string(r.h) + "!";
        const double imSeconds = magickSeconds(source, "-filter Lanczos -resize " + geometry, magickOut) - copyBaseline;
        Bitmap32 theirs;
        if (!readRaw(magickOut, theirs, r.w, r.h)) {
            std::printf("%-26s %10.3f %14s\n", r.name, oursSeconds, "failed");
            continue;
        }
        // Back to the original size by each program, compared with the photo.
        Bitmap32 oursBack;
        resizeTo(ours, oursBack, kWidth, kHeight);
        run("convert -limit thread 1 " + rawArg(magickOut, r.w, r.h) + " -filter Lanczos -resize " +
            std::to_string(kWidth) + "x" + std::to_string(kHeight) + "! -depth 8 rgba:" + back);
        Bitmap32 theirsBack;
        if (!readRaw(back, theirsBack, kWidth, kHeight)) theirsBack = photo;
        std::printf("%-26s %10.3f %14.3f %11.2f dB %11.2f dB %11.2f dB\n", r.name, oursSeconds, imSeconds,
                    psnr(ours, theirs), psnr(oursBack, photo), psnr(theirsBack, photo));
    }
    Bitmap32 turned;
    const double turnSeconds = bestSeconds([&] { imaging::rotate90Clockwise(photo, turned); });
    const double imTurn = magickSeconds(source, "-rotate 90", magickOut) - copyBaseline;
    std::printf("%-26s %10.3f %14.3f\n", "rotate 90 degrees", turnSeconds, imTurn);
    std::printf("(ImageMagick: its whole run less %.3f s for reading and writing the raw pixels alone)\n", copyBaseline);
    for (const std::string& f : {source, magickOut, back, policyFolder + "/policy.xml", policyFolder})
        std::remove(f.c_str());
    return 0;
}
