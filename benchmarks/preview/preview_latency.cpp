// Time from a change of the softness slider to the repainted preview, on the
// 6000 x 4000 photo at the fitting zoom and at 100 %: the real dialog and
// effect through the test host, the clock stopped at the host's display call.
// Usage: preview_latency.exe [REPEATS]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "preview_fixture.h"
#include "test_host.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits built into the path by design: the effect's closing pause after each
// run and the dialog's deferral of a slider's action.
constexpr double kEffectPauseMs = 100;
constexpr double kSliderDeferralMs = 20;

void chooseZoom(HWND dialog, int position) {
    HWND list = GetDlgItem(dialog, 2052);
    SendMessageA(list, CB_SETCURSEL, WPARAM(position), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(2052, CBN_SELENDOK), LPARAM(list));
    Sleep(1500);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void measure(vel::test::TestHost& host, HWND dialog, const char* name, int repeats) {
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        host.clearDisplays();
        const auto start = Clock::now();
        PostMessageA(dialog, WM_HSCROLL, SB_LINEDOWN, LPARAM(GetDlgItem(dialog, 2000)));
        while (host.displays().empty() && Clock::now() - start < std::chrono::seconds(20)) Sleep(0);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        Sleep(300);
    }
    const double total = median(times);
    std::printf("preview_latency (%s, 6000 x 4000 RGB, %d runs): median %.1f ms from the slider to the "
                "repaint, %.1f ms without the effect's %g ms pause and the slider's %g ms deferral\n",
                name, repeats, total, total - kEffectPauseMs - kSliderDeferralMs, kEffectPauseMs,
                kSliderDeferralMs);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const vel::test::DialogSession session = vel::test::driveEffectDialog(
        vel::test::coffeePhoto(10),
        [&](vel::test::TestHost& host, HWND dialog) {
            Sleep(1500);
            chooseZoom(dialog, 7);
            measure(host, dialog, "fitting zoom, 12%", repeats);
            chooseZoom(dialog, 0);
            measure(host, dialog, "100%", repeats);
        },
        IDCANCEL);
    return session.shown ? 0 : 1;
}
