/*
 * Turns the state seen after each frame, and the game cues raised in between, into one JSON object
 * per finished level. afterFrame compares whether the HUD and result panels exist with what it saw
 * a frame earlier: the HUD appearing resets the tallies, the result panel appearing writes them
 * out. Between those two moments onCue adds to the same members. The cue handler is registered by
 * the first afterFrame that has a file or a watcher to serve, so open or watch has to come before
 * the levels of interest.
 */
#include "app/sessions/LevelResults.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Global.h"
#include "Interface.h"
#include "content/SceneNames.h"
#include "platform/engine/Engine.h"

namespace app {
namespace {

const char* nameOf(GameCue::PowerUp kind) {
    switch (kind) {
        case GameCue::PowerUp::Heart:
            return "heart";
        case GameCue::PowerUp::Clock:
            return "clock";
        case GameCue::PowerUp::Mask:
            return "mask";
        case GameCue::PowerUp::Star:
            return "star";
        case GameCue::PowerUp::None:
            break;
    }
    return "none";
}

// The chapter's count of wins after a win, as the store keeps it (read only after a win, which
// has just stored it, so that the read stores nothing itself).
int winsOf(int chapter) {
    // A chapter outside the stored list counts as no wins.
    const std::vector<int> counts = Global::AvailLevel();
    return chapter >= 0 && chapter < static_cast<int>(counts.size()) ? counts[static_cast<std::size_t>(chapter)] : 0;
}

}  // namespace

LevelResults::LevelResults() : handler_([this](const GameCue& cue) { onCue(cue); }) {}

// The handler captures this, so it must leave the cue list before the object dies; engine_ is set
// exactly when it was added.
LevelResults::~LevelResults() {
    if (engine_) GameCue::OnCue.remove(handler_);
}

bool LevelResults::open(const std::string& path) { return out_.open(path); }

void LevelResults::onCue(const GameCue& cue) {
    if (!inLevel_ || !engine_) return;
    // Seconds on the engine's clock since the frame that first showed the HUD.
    const float at = static_cast<float>(engine_->clock().preciseTime() - startedAt_);
    switch (cue.kind) {
        case GameCue::Kind::Hit:
            ++hits_;
            ++healthLost_;  // a hit costs one
            break;
        // A change of -2 adds 2 to healthLost_, so both totals stay positive amounts.
        case GameCue::Kind::Heal:
            // The heart sets health to 5: up from below, and down from above.
            if (cue.change > 0)
                healthGained_ += cue.change;
            else
                healthLost_ -= cue.change;
            break;
        case GameCue::Kind::Pearls:
            // The negative start value marks "none yet", so later pearls leave the first time
            // alone.
            if (cue.value > 0 && firstPearl_ < 0) firstPearl_ = at;
            break;
        case GameCue::Kind::PowerUpTaken:
            taken_.push_back({cue.powerUp, at});
            break;
        default:
            break;
    }
}

void LevelResults::afterFrame(platform::Engine& engine) {
    if (!out_.isOpen() && !watching_) return;
    if (!engine_) {
        engine_ = &engine;
        GameCue::OnCue.add(handler_);
    }
    const bool inLevel = engine.findByName(content::names::kHudPanel) != nullptr;
    const bool onResult = engine.findByName(content::names::kResultPanel) != nullptr;
    if (inLevel && !inLevel_) {
        // The level has started this frame: its parameters are fresh from the level table.
        chapter_ = Global::CHAPTER_CURRENT();
        level_ = Global::LEVEL_CURRENT();
        target_ = Global::TARGET;
        time_ = Global::TIME_FOR_LEVEL;
        health_ = Global::HEALTH;
        startedAt_ = engine.clock().preciseTime();
        hits_ = 0;
        healthLost_ = 0;
        healthGained_ = 0;
        firstPearl_ = -1;
        taken_.clear();
    }
    // inLevel_ still holds the previous frame's state here, so a result panel that replaces the
    // HUD within one frame is still reported. onResult_ limits a panel that stays up to one line.
    if (onResult && !onResult_ && inLevel_) {
        nlohmann::json powerUps = nlohmann::json::array();
        for (const Taken& taken : taken_) powerUps.push_back({{"kind", nameOf(taken.kind)}, {"at", taken.at}});
        const int wins = Global::isWin ? winsOf(chapter_) : -1;
        // A win may already have moved the current chapter on, hence the comparison with the one
        // noted at the start; otherwise the count of wins decides. A loss resets the flag.
        chapterDone_ = Global::isWin && (Global::CHAPTER_CURRENT() != chapter_ || wins == Global::kLevelsPerChapter);
        // Chapter, level, target, time and health are the values noted at the start; the rest is
        // read now. With a target of 30 and 34 pearls, pearlsShort is 0, not -4.
        nlohmann::json line = {{"chapter", chapter_},
                               {"level", level_},
                               {"target", target_},
                               {"time", time_},
                               {"health", health_},
                               {"won", Global::isWin},
                               {"secondsLeft", Interface::SECONDS},
                               {"healthLeft", Global::HEALTH},
                               {"pearls", Global::PERLS},
                               {"frame", engine.clock().frameCount()},
                               {"hits", hits_},
                               {"healthLost", healthLost_},
                               {"healthGained", healthGained_},
                               {"powerUps", powerUps},
                               {"pearlsShort", std::max(0, target_ - Global::PERLS)},
                               {"chapterDone", chapterDone_}};
        // Null stands for "does not apply": no win, or below, no pearl taken.
        line["chapterWins"] = wins < 0 ? nlohmann::json(nullptr) : nlohmann::json(wins);
        line["firstPearl"] = firstPearl_ < 0 ? nlohmann::json(nullptr) : nlohmann::json(firstPearl_);
        if (!whatIf_.empty()) line["whatIf"] = whatIf_;
        if (out_.isOpen()) {
            out_.line(line.dump());
            // Results are rare, so each is handed to the system at once and outlives a run that
            // ends abruptly.
            out_.flush();
        }
        // Counts results that were only watched, too.
        ++written_;
    }
    inLevel_ = inLevel;
    onResult_ = onResult;
}

}  // namespace app
