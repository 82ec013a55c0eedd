/*
 * Reads the engine and the game's statics into one frame's JSON object and changes neither. The
 * panels, state and counts are written on each call, the fish only when a player object is found,
 * so whoever reads the trace must allow for its absence.
 */
#include "app/sessions/GameTrace.h"

#include "Global.h"
#include "Interface.h"
#include "Movement.h"
#include "content/SceneNames.h"

namespace app {
namespace {

// Any object of a live scene with this name, active or not.
platform::GameObject* anyNamed(platform::Engine& engine, const char* name) {
    // The first scene holding the name decides: an inactive object there hides an active namesake
    // in a later scene.
    for (platform::Scene* scene : engine.liveScenes())
        if (platform::GameObject* found = scene->findObject(name)) return found;
    return nullptr;
}

nlohmann::json panels(platform::Engine& engine) {
    nlohmann::json active = nlohmann::json::array();
    namespace names = content::names;
    // Names are listed in this fixed order, whatever the order of the scenes, so equal screens
    // give equal arrays.
    for (const char* name : {names::kMenuPanel, names::kChaptersPanel, names::kLevelsPanel, names::kResultPanel,
                             names::kBackgroundPanel, names::kHudPanel, names::kPreloaderPanel}) {
        platform::GameObject* panel = anyNamed(engine, name);
        // A panel that is itself on but sits under a hidden parent is left out.
        if (panel && panel->activeInHierarchy()) active.push_back(name);
    }
    return active;
}

nlohmann::json state() {
    return {{"isPaused", Global::isPaused},
            {"TARGET", Global::TARGET},
            {"isWin", Global::isWin},
            {"PERLS", Global::PERLS},
            {"HEALTH", Global::HEALTH},
            {"TIME_FOR_LEVEL", Global::TIME_FOR_LEVEL},
            {"CHAPTER_CURRENT", Global::CHAPTER_CURRENT()},
            {"LEVEL_CURRENT", Global::LEVEL_CURRENT()},
            {"SECONDS", Interface::SECONDS}};
}

}  // namespace

void traceGame(platform::Engine& engine, nlohmann::json& frame) {
    frame["panels"] = panels(engine);
    frame["state"] = state();
    if (platform::GameObject* fish = engine.findByName(content::names::kPlayer)) {
        platform::Vector3 p = fish->position();
        frame["fish"] = {
            {"x", p.x}, {"y", p.y}, {"z", p.z}, {"speed", Movement::SPEED}, {"visible", Movement::isVisible}};
    }
    frame["counts"] = {{"Perl", engine.countWithTag("Perl")},
                       {"Enemy", engine.countWithTag("Enemy")},
                       {"decor", engine.countWithTag("decor")}};
}

}  // namespace app
