#include "app/sessions/RunSession.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

#include <nlohmann/json.hpp>

#include "Global.h"
#include "app/autoplay/Autoplayer.h"
#include "app/running/WhatIf.h"
#include "app/sessions/GameTrace.h"
#include "app/sessions/ScriptLoading.h"
#include "platform/core/DebugConsole.h"
#include "platform/core/LocalDateTime.h"
#include "platform/core/SqlitePreferences.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/sdk/analytics/EventJson.h"

namespace app {
namespace {

// A window's frames held up by an ad before the autoplayer closes it: the close button comes
// after three seconds.
constexpr int kAdFramesBeforeClose = 240;

nlohmann::json tracedEvents(const std::vector<platform::analytics::Event>& events) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& event : events) list.push_back(nlohmann::json::parse(platform::analytics::eventJsonLine(event)));
    return list;
}

// The store as a recording found it, written into a fresh store for the replay.
bool writeStore(const std::string& path, const std::vector<platform::Preferences::Entry>& entries, std::string& error) {
    auto store = platform::SqlitePreferences::open(path, [](const std::string&) {});
    if (!store || !store->saving()) {
        error = "cannot make the replay's preferences store at " + path;
        return false;
    }
    for (const auto& entry : entries) {
        const bool written = std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, int>)
                    return store->setInt(entry.key, value);
                else if constexpr (std::is_same_v<T, float>)
                    return store->setFloat(entry.key, value);
                else
                    return store->setString(entry.key, value);
            },
            entry.value);
        if (!written) {
            error = "cannot write the preference '" + entry.key + "' for the replay";
            return false;
        }
    }
    return true;
}

namespace fs = std::filesystem;

// The file a path names, with symbolic links, "." and ".." resolved, for telling two paths apart.
fs::path identity(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    if (error) return fs::path(path).lexically_normal();
    const fs::path resolved = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : resolved;
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return fs::equivalent(a, b, error) || identity(a) == identity(b);  // hard links, then names
}

// Why a file cannot be written at the path; empty when it can.
std::string unwritable(const std::string& path) {
    std::error_code error;
    if (fs::is_directory(path, error)) return "is a folder";
    const fs::path parent = fs::path(path).has_parent_path() ? fs::path(path).parent_path() : fs::path(".");
    if (!fs::is_directory(parent, error)) return "is in " + parent.string() + ", which is not a folder";
    const bool exists = fs::exists(path, error);
    if (::access(exists ? path.c_str() : parent.c_str(), exists ? W_OK : W_OK | X_OK) != 0)
        return std::string("cannot be written: ") + std::strerror(errno);
    return {};
}

struct NamedPath {
    std::string what;
    std::string path;
};

// Every output is a file of its own that can be written, and none is a file the run reads or
// keeps: a store, its journal files, the other store, the script or session it plays.
bool checkOutputs(const Options& options, std::string& error) {
    const Game paths(options);
    std::vector<NamedPath> kept;
    for (const auto& [what, path] :
         {std::pair<std::string, std::string>{"the preferences store", paths.preferencesPath()},
          {"the analytics store", paths.analyticsPath()}}) {
        kept.push_back({what, path});
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            kept.push_back({"a journal file of " + what, path + suffix});
    }
    if (!options.inputPath.empty()) kept.push_back({"the --input script", options.inputPath});
    if (!options.replayPath.empty()) kept.push_back({"the --replay session", options.replayPath});
    std::vector<NamedPath> outputs;
    for (const auto& [option, path] : {std::pair<const char*, const std::string*>{"--results", &options.resultsPath},
                                       {"--record", &options.recordPath},
                                       {"--trace", &options.tracePath},
                                       {"--screenshot", &options.screenshotPath}})
        if (!path->empty()) outputs.push_back({option, *path});
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const NamedPath& output = outputs[i];
        for (const NamedPath& other : kept) {
            if (!sameFile(output.path, other.path)) continue;
            error = output.what + " " + output.path + " is " + other.what + " (" + other.path +
                    "): refusing to write over it";
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (!sameFile(output.path, outputs[j].path)) continue;
            error = outputs[j].what + " and " + output.what + " both name " + output.path + ": give each its own file";
            return false;
        }
        if (const std::string why = unwritable(output.path); !why.empty()) {
            error = output.what + " " + output.path + " " + why;
            return false;
        }
    }
    return true;
}

// The store as the run will find it, read without changing it: what is kept, with --pref written
// over it as the game writes them. A value a session cannot carry exactly refuses the recording.
bool recordedStore(const Options& options, std::vector<platform::Preferences::Entry>& entries, std::string& error) {
    const Game paths(options);
    entries = platform::SqlitePreferences::readOnly(paths.preferencesPath()).valueOr({});
    for (const auto& [key, text] : options.prefs) {
        int number = 0;
        const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), number);
        platform::Preferences::Entry entry{key, text};
        if (failed == std::errc() && end == text.data() + text.size() && !text.empty()) entry.value = number;
        // By name, not the binding: clang 14 (the browser build's) cannot capture a structured binding.
        const std::string& name = key;
        const auto same = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.key == name; });
        if (same != entries.end()) {
            *same = std::move(entry);
        } else {
            entries.push_back(std::move(entry));
        }
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    for (const auto& entry : entries) {
        bool carried = entry.exact;
        if (const float* real = std::get_if<float>(&entry.value)) carried = carried && std::isfinite(*real);
        const std::string* text = std::get_if<std::string>(&entry.value);
        try {
            (void)nlohmann::json::array({entry.key, text ? *text : std::string()}).dump();
        } catch (const nlohmann::json::exception&) {
            carried = false;  // not UTF-8
        }
        if (!carried) {
            error = "cannot record the session: the store's \"" + platform::DebugConsole::shortened(entry.key) +
                    "\" holds a value a session cannot carry exactly (an integer beyond 32 bits, a float that "
                    "is not a finite 32-bit one, text that is not UTF-8 or a value of another type)";
            return false;
        }
    }
    return true;
}

}  // namespace

RunSession::RunSession() = default;

RunSession::~RunSession() { end(0); }

int RunSession::end(int code) {
    if (ended_) return code;
    ended_ = true;
    bool whole = true;
    const auto check = [&whole](bool closed, const char* what, const std::string& why) {
        if (closed) return;
        whole = false;
        std::cerr << "pearlsea: the " << what << " is not complete: " << why << "\n";
    };
    check(recorder_.finish(framesRun_), "session file", recorder_.why());
    check(results_.close(), "results file", results_.why());
    check(trace_.close(), "trace file", trace_.why());
    return code != 0 || whole ? code : 1;
}

bool RunSession::prepare(Options& options, std::string& error) {
    window_ = !options.headless;
    // Everything that can refuse the run does so before anything is written: no output opened
    // over a store, and no --pref value stored by a run that then stops.
    if (!checkOutputs(options, error)) return false;
    if (!loadInputScript(options.inputPath, script_)) {
        error = "the input script cannot be used";
        return false;
    }
    if (!options.replayPath.empty()) {
        auto loaded = SessionFile::load(options.replayPath);
        if (auto* problem = std::get_if<std::string>(&loaded)) {
            error = *problem;
            return false;
        }
        replay_ = std::move(std::get<SessionFile>(loaded));
        setup_ = replay_->setup();
        if (const int cut = replay_->cutLine())
            std::cout << "pearlsea: " << options.replayPath << ":" << cut
                      << ": the recording was cut inside this line; replaying the " << replay_->frames()
                      << " frames before it\n";
        if (replay_->frames() < 1) {
            error = options.replayPath + ": the session has no frames";
            return false;
        }
        if (!setup_.window && !options.headless) {
            // Headless, a shown ad closes itself while frames go on; a window holds its frames
            // instead, so such a session only replays headless.
            std::cout << "pearlsea: the session was recorded headless; it replays headless\n";
            options.headless = true;
            window_ = false;
        }
        options.seed = setup_.seed;
        options.adsFill = setup_.adsFill;
        options.adsDelay = setup_.adsDelay;
        // The show time the recorded game used: 0 where the player closed the ad, and the recorded
        // close does it here too.
        options.adsShow = setup_.adsShow;
        options.adsOff = setup_.adsOff;
        options.analyticsFail = setup_.analyticsFail;
        options.frames = replay_->frames();
        options.framesGiven = true;
        // The replay plays on a store of its own, so the player's progress is never touched.
        auto folder = platform::TemporaryFolder::make("pearlsea-replay");
        if (!folder) {
            error = "cannot make a folder for the replay's stores: " + folder.error();
            return false;
        }
        tempDir_.emplace(std::move(folder).value());
        options.prefsPath = tempDir_->path() + "/prefs.db";
        options.analyticsPath = tempDir_->path() + "/analytics.db";
        return openOutputs(options, error) && writeStore(options.prefsPath, setup_.store, error);
    }
    // The level formula's own constants unless this balance run tries others (parsed already).
    Levels::Constants constants;
    for (const std::string& setting : options.whatIf)
        if (!WhatIf::apply(setting, constants, error)) return false;
    Levels::setConstants(constants);
    results_.setWhatIf(WhatIf::describe(constants));
    if (options.autoplayChapter) results_.watch();
    if (!options.recordPath.empty() && !recordedStore(options, setup_.store, error)) return false;
    if (!openOutputs(options, error)) return false;
    if (!options.recordPath.empty()) {
        if (!options.seed) options.seed = std::random_device{}() & 0x7fffffffu;
        setup_.window = window_;
        setup_.seed = *options.seed;
        setup_.date = platform::LocalDateTime::systemNow().toText();
        setup_.adsFill = options.adsFill;
        setup_.adsDelay = options.adsDelay;
        setup_.adsShow = scripted(options) ? options.adsShow : 0.0;
        setup_.adsOff = options.adsOff;
        setup_.analyticsFail = options.analyticsFail;
        recorder_.begin(setup_);
    }
    return true;
}

bool RunSession::openOutputs(const Options& options, std::string& error) {
    if (!options.recordPath.empty() && !recorder_.open(options.recordPath, error)) return false;
    if (!options.resultsPath.empty() && !results_.open(options.resultsPath)) {
        error = "cannot write the results file " + options.resultsPath + " (" + results_.why() + ")";
        return false;
    }
    if (!options.tracePath.empty() && !trace_.open(options.tracePath)) {
        error = "cannot write the trace file " + options.tracePath + " (" + trace_.why() + ")";
        return false;
    }
    return true;
}

bool RunSession::start(Game& game, std::string& /*error*/) {
    const Options& options = game.options();
    if (replay_ || recorder_.isOpen()) {
        // The device clock starts where the recording's did and follows game time, in the window
        // too, so that every date the game reads comes again in the replay.
        const auto begun = platform::LocalDateTime::parse(setup_.date);
        const platform::LocalDateTime start = begun ? *begun : platform::LocalDateTime::systemNow();
        platform::Engine* engine = &game.engine();
        platform::LocalDateTime::setNowSource(
            [start, engine] { return start.addSeconds(engine->clock().preciseTime()); });
    }
    if (options.autoplay)
        autoplayer_ = std::make_unique<Autoplayer>(
            options.autoplayLevels, Global::CHAPTER_CURRENT(), Global::LEVEL_CURRENT(), options.autoplaySweep,
            options.seed.value_or(0), SkillProfile::named(options.skill).value_or(SkillProfile{}));
    return true;
}

int RunSession::nextFrame(Game& game) const { return static_cast<int>(game.engine().clock().frameCount()) + 1; }

void RunSession::applyEvents(Game& game, int frame, bool stopAfterAdClose) {
    if (!replay_) return;
    const auto& events = replay_->events();
    while (nextEvent_ < events.size() && events[nextEvent_].frame <= frame) {
        const SessionFile::Event& event = events[nextEvent_++];
        switch (event.kind) {
            case SessionFile::Event::Kind::FrameTime:
                replayFrameTime_ = event.seconds;
                break;
            case SessionFile::Event::Kind::Background:
                setBackground(game, event.on);
                break;
            case SessionFile::Event::Kind::AdClosed:
                game.ads().closeAd();
                if (stopAfterAdClose) return;
                break;
        }
    }
}

int RunSession::beforeFrame(Game& game, std::string& error) {
    adFrames_ = 0;
    // The analytics check answers on the frame after it began, however busy the machine.
    game.analytics().waitForChecks();
    const int frame = nextFrame(game);
    applyEvents(game, frame, false);
    // While an ad has the screen, taps and keys go to it, not to the game.
    if (game.ads().isShowingAd()) return 0;
    platform::Engine& engine = game.engine();
    auto noteClick = [this](const InputScript::Command& command) {
        if (command.kind == InputScript::Command::Kind::Click) recorder_.click(command);
    };
    if (int code = script_.applyBefore(frame, engine, error, noteClick); code != 0) return code;
    if (int code = autoplay(game, frame, error); code != 0) return code;
    if (replay_) {
        if (int code = replay_->input().applyBefore(frame, engine, error); code != 0) return code;
    }
    recorder_.input(frame, engine.input());
    return 0;
}

int RunSession::autoplay(Game& game, int frame, std::string& error) {
    if (!autoplayer_) return 0;
    for (const InputScript::Command& command : autoplayer_->decide(game.engine(), frame)) {
        if (int code = InputScript::apply(command, game.engine(), error, "autoplay"); code != 0) return code;
        if (command.kind == InputScript::Command::Kind::Click) recorder_.click(command);
    }
    return 0;
}

float RunSession::frameTime(Game& game, float seconds) {
    const float used = replay_ ? replayFrameTime_ : seconds;
    recorder_.frameTime(nextFrame(game), used);
    return used;
}

void RunSession::afterFrame(Game& game) {
    platform::Engine& engine = game.engine();
    framesRun_ = static_cast<int>(engine.clock().frameCount());
    results_.afterFrame(engine);
    if (autoplayer_ && game.options().autoplayChapter && results_.chapterDone()) autoplayer_->finish();
    std::vector<std::string> lines = engine.console().takeFrameLines();
    if (!trace_.isOpen()) return;
    nlohmann::json frame = {{"frame", engine.clock().frameCount()}, {"time", engine.clock().time()}, {"log", lines}};
    traceGame(engine, frame);
    frame["events"] = tracedEvents(game.analytics().takeReceived());
    trace_.line(frame.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

bool RunSession::finished(Game& game) const {
    return replay_ && static_cast<int>(game.engine().clock().frameCount()) >= replay_->frames();
}

void RunSession::setBackground(Game& game, bool background) {
    platform::Engine& engine = game.engine();
    if (engine.application().isPaused() == background) return;
    recorder_.background(nextFrame(game), background);
    engine.audio().pauseAll(background);
    game.ads().onPause(background);
    engine.application().setPaused(background);
}

bool RunSession::closesAd(Game& game) {
    if (replay_) {
        const auto& events = replay_->events();
        const int frame = nextFrame(game);
        for (std::size_t i = nextEvent_; i < events.size() && events[i].frame <= frame; ++i)
            if (events[i].kind == SessionFile::Event::Kind::AdClosed) {
                applyEvents(game, frame, true);  // what came before the close, and the close
                return false;                    // closed already
            }
        return false;
    }
    return autoplayer_ && ++adFrames_ >= kAdFramesBeforeClose;
}

void RunSession::adClosed(Game& game) { recorder_.adClosed(nextFrame(game)); }

}  // namespace app
