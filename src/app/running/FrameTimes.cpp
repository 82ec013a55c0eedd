/*
 * Measures frames by reading a wall clock and a CPU clock at the end of each one and keeping the
 * differences in milliseconds. The constructor takes the first readings, and the summary sorts
 * copies, so the stored order stays as recorded.
 */
#include "app/running/FrameTimes.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <sstream>

namespace app {
namespace {

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// "median A ms, 95th percentile B ms".
std::string spread(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::ostringstream out;
    // Needs at least one value, which summary() ensures. Both figures are actual samples, not
    // averages: of 4 values the median is the third, and of 100 the percentile is the one at index
    // 95.
    out << "median " << ms[ms.size() / 2] << " ms, 95th percentile "
        << ms[std::min(ms.size() - 1, ms.size() * 95 / 100)] << " ms";
    return out.str();
}

}  // namespace

FrameTimes::FrameTimes() : lastWall_(wallSeconds()), lastCpu_(cpuSeconds()) {}

void FrameTimes::frameDone() {
    const double wall = wallSeconds(), cpu = cpuSeconds();
    // The first frame carries the start-up's last steps (shaders, the first upload): left out.
    if (!first_) {
        wallMs_.push_back((wall - lastWall_) * 1000.0);
        cpuMs_.push_back((cpu - lastCpu_) * 1000.0);
    }
    first_ = false;
    lastWall_ = wall;
    lastCpu_ = cpu;
}

std::string FrameTimes::summary() const {
    if (wallMs_.empty()) return {};
    return std::to_string(wallMs_.size()) + " frames, frame time " + spread(wallMs_) + ", CPU time " + spread(cpuMs_);
}

}  // namespace app
