// Lookups by name kept while the engine says nothing changed that could change their answer, for
// a caller that asks for the same few names every frame (the autoplayer reading the screen). A
// name the scene lacks costs a walk through every object; kept, it costs a comparison.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace app {

class NameCache {
public:
    // What engine.findByName(name) gives now.
    platform::GameObject* find(platform::Engine& engine, std::string_view name);

private:
    struct Entry {
        std::string name;
        platform::GameObject* found = nullptr;
        std::uint64_t epoch = 0;  // the engine's lookup epoch when it was looked up
    };
    std::vector<Entry> entries_;
    std::size_t next_ = 0;
};

}  // namespace app
