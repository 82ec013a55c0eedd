#include "LevelEnvironment.h"

#include <optional>

#include "GameSpace3.h"
#include "Global.h"
#include "platform/scene/Engine.h"

namespace {

std::optional<platform::Vector3> parseFogColor(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    platform::Vector3 rgb;
    for (int channel = 0; channel < 3; ++channel) {
        int value = 0;
        for (int digit = 0; digit < 2; ++digit) {
            const char c = text[static_cast<std::size_t>(1 + channel * 2 + digit)];
            int nibble = -1;
            if (c >= '0' && c <= '9') nibble = c - '0';
            if (c >= 'a' && c <= 'f') nibble = c - 'a' + 10;
            if (c >= 'A' && c <= 'F') nibble = c - 'A' + 10;
            if (nibble < 0) return std::nullopt;
            value = value * 16 + nibble;
        }
        rgb[channel] = static_cast<float>(value) / 255.0f;
    }
    return rgb;
}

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

void LevelEnvironment::Init() {
    const int level = Global::LEVEL_CURRENT();
    const std::size_t index = level >= 1 ? static_cast<std::size_t>((level - 1) % 5) : 0;

    platform::RenderSettings& render = engine().renderSettings();
    if (const auto fog = parseFogColor(entry(fogColors, index, "fogColors"))) render.fogColor = *fog;
    render.skybox = entry(skyboxes, index, "skyboxes");

    platform::instantiate(*entry(Environment, index, "Environment"));
    platform::instantiate(*entry(Enemies, index, "Enemies"));
    platform::instantiate(*entry(Perls, index, "Perls"));

    levelGameSpace(engine()).Set(1);
}
