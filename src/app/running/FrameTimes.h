// What --fps prints at exit, the same in the window and headless: each frame's wall time and the
// process's CPU time (user + system, every thread), median and 95th percentile. The CPU time is
// the figure a busy machine moves least.
#pragma once

#include <string>
#include <vector>

namespace app {

class FrameTimes {
public:
    FrameTimes();
    // The end of one frame: its times run from the end of the one before.
    void frameDone();
    // "N frames, frame time median A ms, 95th percentile B ms, CPU time median C ms, 95th
    // percentile D ms"; empty before two frames are done.
    std::string summary() const;

private:
    double lastWall_ = 0.0, lastCpu_ = 0.0;
    bool first_ = true;
    std::vector<double> wallMs_, cpuMs_;
};

}  // namespace app
