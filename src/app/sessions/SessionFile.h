// A recorded session (--record FILE, --replay FILE): everything a run needs to be played again
// frame for frame. A text file: the header says how the run was set up, then every frame's lines
// in the --input format, plus the lines the window gives besides (frame time, ad closed, going to
// the background):
//   session 1
//   runner window|headless
//   seed N
//   date 2026-12-24T19:40:00.000000     the device clock at the start; it then follows game time
//   ads FILL DELAY SHOW OFF              the ad network's settings
//   analytics-fail 0|1
//   store int|float|text ["KEY",VALUE]   the preferences store as the run began, one per key
//   FRAME dt SECONDS                     the frame time from this frame on
//   FRAME adclose | FRAME background on|off
//   FRAME key|touch|finger|pointer|size|click ...
//   end FRAMES                           the frames the run went (absent if it was cut short)
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/sessions/InputScript.h"
#include "platform/core/Preferences.h"

namespace app {

struct SessionSetup {
    bool window = false;
    unsigned seed = 0;
    std::string date;  // LocalDateTime text
    double adsFill = 1.0;
    double adsDelay = 1.0;
    double adsShow = 2.0;
    bool adsOff = false;
    bool analyticsFail = false;
    std::vector<platform::Preferences::Entry> store;
};

class SessionFile {
public:
    struct Event {
        enum class Kind { FrameTime, AdClosed, Background };
        Kind kind = Kind::FrameTime;
        int frame = 0;
        float seconds = 0;  // frame time
        bool on = false;    // background
    };

    static std::variant<SessionFile, std::string> load(const std::string& path);
    static std::variant<SessionFile, std::string> parse(std::string_view text, const std::string& origin);

    const SessionSetup& setup() const { return setup_; }
    InputScript& input() { return input_; }
    const std::vector<Event>& events() const { return events_; }
    // The frames to play: as recorded, or up to the last whole line of a file cut short.
    int frames() const { return frames_; }
    // The line a recording was cut inside (a disk that filled, a killed run), which is left out;
    // 0 when the file ends with a whole line.
    int cutLine() const { return cutLine_; }

    // Header lines, as the recorder writes them.
    static std::string headerText(const SessionSetup& setup);
    static std::string exact(float value);

private:
    SessionSetup setup_;
    InputScript input_;
    std::vector<Event> events_;  // by frame
    int frames_ = 0;
    int cutLine_ = 0;
};

}  // namespace app
