// Writes a session file (--record FILE) as the run goes, a frame at a time, so a run cut short
// still replays up to where it stopped. What the game reads of the input is taken as it stands
// right before each frame (keys held and pressed, touches, pointer presses, screen size) and
// written as the commands that rebuild it; clicks are written as they are made.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/sessions/InputScript.h"
#include "app/sessions/OutputFile.h"
#include "app/sessions/SessionFile.h"
#include "platform/core/Input.h"

namespace app {

class SessionRecorder {
public:
    // Opens the file before the run writes anything else; the setup follows once it is known.
    bool open(const std::string& path, std::string& error);
    void begin(const SessionSetup& setup);
    bool isOpen() const { return out_.isOpen(); }

    void frameTime(int frame, float seconds);
    void adClosed(int frame);
    void background(int frame, bool on);
    void click(const InputScript::Command& command);
    // The input as the coming frame will read it.
    void input(int frame, const platform::Input& input);
    // Writes the last line and closes the file; false with why() when a write failed.
    bool finish(int frames);
    const std::string& why() const { return out_.why(); }

private:
    void line(const std::string& text);
    void keys(int frame, const platform::Input& input);
    void touches(int frame, const platform::Input& input);

    OutputFile out_;
    std::optional<float> frameTime_;
    std::vector<bool> held_;
    std::vector<platform::Touch> touches_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace app
