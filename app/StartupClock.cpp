#include "app/StartupClock.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace Brimvale::App {

namespace {

std::chrono::steady_clock::time_point g_main = std::chrono::steady_clock::now();
double g_beforeMainMs = -1;  // process start to main, where known

// Linux: the process's start in clock ticks since boot (field 22 of /proc/self/stat), against the
// boot-time clock. Ticks are coarse (usually 10 ms), so this only moves the origin back by the time
// spent before main; the rest is measured with the steady clock.
double BeforeMainMs() {
    std::ifstream in("/proc/self/stat");
    std::string stat;
    if (!in || !std::getline(in, stat)) return 0;
    size_t close = stat.rfind(')');  // the command name may hold spaces
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // After the name, field 3 is the first; the start time is field 22.
    for (int i = 3; i < 22 && fields >> field;) ++i;
    unsigned long long ticks = 0;
    if (!(fields >> ticks)) return 0;
    long hz = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (hz <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return 0;
    double nowMs = static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    double startMs = static_cast<double>(ticks) * 1e3 / static_cast<double>(hz);
    double elapsedNow =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_main).count();
    double before = nowMs - startMs - elapsedNow;
    return before > 0 ? before : 0;
}

}  // namespace

void StartupClock::MarkMain() {
    g_main = std::chrono::steady_clock::now();
    g_beforeMainMs = BeforeMainMs();
}

double StartupClock::SinceProcessStart() {
    double sinceMain =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_main).count();
    return sinceMain + (g_beforeMainMs > 0 ? g_beforeMainMs : 0);
}

}  // namespace Brimvale::App
