// Everything around a run's frames besides the window, for both runners: where a frame's input
// comes from (the --input script, the autoplayer, a replayed session), the frame time of a
// replay, and what is written: the session file (--record), the trace (--trace) and the level
// results (--results).
//
// prepare() comes before the game is made (a replay brings its own seed, settings and store; a
// recording notes the store as it stands), start() right after it has booted.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/running/Game.h"
#include "app/sessions/InputScript.h"
#include "app/sessions/LevelResults.h"
#include "app/sessions/OutputFile.h"
#include "app/sessions/SessionFile.h"
#include "app/sessions/SessionRecorder.h"
#include "platform/core/TemporaryFolder.h"

namespace app {

class Autoplayer;

class RunSession {
public:
    RunSession();
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    // Checks every output path and the input script, opens the outputs, and settles the options
    // for a replay or a recording; nothing is written to a store before these checks. False,
    // with error, on a bad path or session file.
    bool prepare(Options& options, std::string& error);
    bool start(Game& game, std::string& error);
    // After the last frame: closes the outputs. The runner's exit code, or 1 when an output could
    // not be written whole (each such output is said in one line).
    int end(int code);

    // Before the next frame, when it is not held up by an ad in the window: applies its input.
    // 0, or the exit code with error set.
    int beforeFrame(Game& game, std::string& error);
    // The frame time to run the next frame with, given the runner's own.
    float frameTime(Game& game, float seconds);
    void afterFrame(Game& game);
    // True when a replay has run all its frames.
    bool finished(Game& game) const;

    // The window's own events, applied and recorded here so that a replay does the same.
    void setBackground(Game& game, bool background);
    // While an ad has the window: true when the replay or the autoplayer closes it now.
    bool closesAd(Game& game);
    void adClosed(Game& game);

private:
    bool openOutputs(const Options& options, std::string& error);
    int nextFrame(Game& game) const;
    void applyEvents(Game& game, int frame, bool stopAfterAdClose);
    int autoplay(Game& game, int frame, std::string& error);

    bool window_ = false;
    std::optional<SessionFile> replay_;
    std::size_t nextEvent_ = 0;
    float replayFrameTime_ = 1.0f / 60.0f;
    SessionSetup setup_;
    SessionRecorder recorder_;
    std::optional<platform::TemporaryFolder> tempDir_;  // a replay's stores
    InputScript script_;
    std::unique_ptr<Autoplayer> autoplayer_;
    int adFrames_ = 0;
    LevelResults results_;
    OutputFile trace_;
    int framesRun_ = 0;
    bool ended_ = false;
};

}  // namespace app
