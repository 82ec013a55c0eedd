/*
 * Turns the current level number into one index and uses it for fog, skybox and templates alike,
 * so that they belong to the same set. Init reads LEVEL_CURRENT when it is called, so the level
 * has to be stored before the level scene loads.
 */
#include "LevelEnvironment.h"

#include "GameSpace3.h"
#include "Global.h"
#include "platform/core/Color.h"
#include "platform/engine/Engine.h"

namespace {

// A list entry the scene content must provide; a short list stops Init with a message saying which.
template <class T>
const T& entry(const std::vector<T>& list, std::size_t index, const char* field) {
    if (index >= list.size())
        platform::throwMissing("LevelEnvironment." + std::string(field) + " has no entry " + std::to_string(index) +
                               " (it has " + std::to_string(list.size()) + ")");
    return list[index];
}

GameSpace3& levelGameSpace(platform::Engine& engine) {
    for (const auto& object : engine.activeScene().objects())
        if (auto* space = object->getComponent<GameSpace3>()) return *space;
    platform::throwMissing("no GameSpace3 in scene '" + engine.activeScene().name() + "'");
}

}  // namespace

// Level 7 gives (7 - 1) % 5 = 1. Without the guard level 0 would give -1, which Init's cast to
// size_t turns into a huge index.
int LevelEnvironment::SetIndex(int level) { return level >= 1 ? (level - 1) % kSetCount : 0; }

void LevelEnvironment::Init() {
    const auto index = static_cast<std::size_t>(SetIndex(Global::LEVEL_CURRENT()));

    platform::RenderSettings& render = platform::engine().renderSettings();
    // Text that does not parse leaves the fog colour as it was.
    if (const auto fog = platform::parseHtmlColor(entry(fogColors, index, "fogColors"))) render.fogColor = fog->rgb();
    render.skybox = entry(skyboxes, index, "skyboxes");
    if (prepareSet) prepareSet(static_cast<int>(index));

    platform::instantiate(*entry(Environment, index, "Environment"));
    platform::instantiate(*entry(Enemies, index, "Enemies"));
    platform::instantiate(*entry(Perls, index, "Perls"));

    levelGameSpace(platform::engine()).Set(1);
}
