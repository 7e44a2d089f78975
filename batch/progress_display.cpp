/*
 * Shows batch progress for worker threads that may report at the same time, so every method takes
 * one mutex. Each file's share in shares_ feeds drawBar, which on a terminal redraws one bar in
 * place. Unforced redraws are limited to one per 100 ms. On other streams only finished and failed
 * lines are printed. clearBar erases a shown bar before any plain line is written, and close ends
 * the bar's line.
 */
#include "progress_display.h"

#include <algorithm>

namespace velutine {
namespace {

constexpr int kBarWidth = 30;
// Unforced redraws, which come only from advanced, are skipped when closer together than this;
// started, finished and failed always redraw.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

ProgressDisplay::ProgressDisplay(std::FILE* stream, bool terminal, int files)
    : stream_(stream), terminal_(terminal), shares_(files, 0.0), names_(files) {}

void ProgressDisplay::started(int file, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    names_[file] = name;
    // The bar names the file started most recently, even when several files are in progress at
    // once.
    current_ = name;
    drawBar(true);
}

void ProgressDisplay::advanced(int file, double share) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Clamping keeps the average in drawBar within 0..1, so the bar never overflows its width.
    shares_[file] = std::clamp(share, 0.0, 1.0);
    drawBar(false);
}

void ProgressDisplay::finished(int file, const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    shares_[file] = 1.0;
    ++done_;
    // On a terminal the line is not printed; the bar's file count is the only sign that the file
    // is done.
    if (!terminal_) {
        std::fprintf(stream_, "%s\n", line.c_str());
        std::fflush(stream_);
    }
    drawBar(true);
}

void ProgressDisplay::failed(int file, const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    shares_[file] = 1.0;
    ++done_;
    // A failure line is printed on terminals and other streams alike, after the bar is erased, and
    // the bar is then drawn again below it.
    clearBar();
    std::fprintf(stream_, "%s\n", line.c_str());
    std::fflush(stream_);
    drawBar(true);
}

void ProgressDisplay::note(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The bar is not redrawn here; it comes back with the next drawBar call.
    clearBar();
    std::fprintf(stream_, "%s\n", line.c_str());
    std::fflush(stream_);
}

void ProgressDisplay::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (barShown_) std::fputc('\n', stream_);
    barShown_ = false;
    std::fflush(stream_);
}

void ProgressDisplay::clearBar() {
    if (!barShown_) return;
    // A carriage return goes to the start of the line, and the escape sequence erases it to the
    // end.
    std::fputs("\r\033[K", stream_);
    barShown_ = false;
}

void ProgressDisplay::drawBar(bool force) {
    if (!terminal_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - lastDraw_ < kRedrawInterval) return;
    lastDraw_ = now;
    double total = 0;
    for (double s : shares_) total += s;
    // The bar shows the mean of all shares. With 4 files at 1, 0.5, 0 and 0 the mean is 0.375, so
    // 11 of 30 marks are filled (11.75 truncated) and the display reads 37%.
    const double share = shares_.empty() ? 1.0 : total / shares_.size();
    const int filled = static_cast<int>(share * kBarWidth + 0.5);
    std::string bar(filled, '#');
    bar.resize(kBarWidth, '.');
    std::fprintf(stream_, "\r\033[K[%s] %3d%%  %d/%zu files  %s", bar.c_str(), static_cast<int>(share * 100),
                 done_, shares_.size(), done_ == static_cast<int>(shares_.size()) ? "" : current_.c_str());
    std::fflush(stream_);
    barShown_ = true;
}

}  // namespace velutine
