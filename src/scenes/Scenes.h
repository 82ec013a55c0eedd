// The game's build settings: the scenes in build-index order.
#pragma once

#include "platform/scene/SceneManager.h"

namespace scenes {

inline constexpr const char* kFrontEndScene = "FrontEnd";  // build index 0, loaded first
inline constexpr const char* kLevelScene = "episode_1_2";  // build index 1

void registerScenes(platform::SceneManager& manager);

}  // namespace scenes
