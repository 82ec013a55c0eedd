#include "app/sessions/LevelResults.h"

#include <nlohmann/json.hpp>

#include "Global.h"
#include "Interface.h"
#include "content/SceneNames.h"
#include "platform/engine/Engine.h"

namespace app {

bool LevelResults::open(const std::string& path) {
    return out_.open(path);
}

void LevelResults::afterFrame(platform::Engine& engine) {
    if (!out_.isOpen()) return;
    const bool inLevel = engine.findByName(content::names::kHudPanel) != nullptr;
    const bool onResult = engine.findByName(content::names::kResultPanel) != nullptr;
    if (inLevel && !inLevel_) {
        // The level has started this frame: its parameters are fresh from the level table.
        chapter_ = Global::CHAPTER_CURRENT();
        level_ = Global::LEVEL_CURRENT();
        target_ = Global::TARGET;
        time_ = Global::TIME_FOR_LEVEL;
        health_ = Global::HEALTH;
    }
    if (onResult && !onResult_ && inLevel_) {
        const nlohmann::json line = {{"chapter", chapter_},  {"level", level_},
                                     {"target", target_},    {"time", time_},
                                     {"health", health_},    {"won", Global::isWin},
                                     {"secondsLeft", Interface::SECONDS}, {"healthLeft", Global::HEALTH},
                                     {"pearls", Global::PERLS}, {"frame", engine.clock().frameCount()}};
        out_.line(line.dump());
        out_.flush();
    }
    inLevel_ = inLevel;
    onResult_ = onResult;
}

}  // namespace app
