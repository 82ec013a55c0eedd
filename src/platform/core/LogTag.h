// What a console line says of itself besides its text: how serious it is, and the subsystem it
// comes from. A tag writes as the prefix of the line ("PREFS: ..."); the untagged lines are the
// game's own, written exactly as the game words them.
#pragma once

#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { info, warning, error };

struct LogTag {
    std::string_view name;  // empty: no prefix

    // The line as the console writes it: "NAME: text", or the text alone.
    std::string written(std::string_view text) const {
        if (name.empty()) return std::string(text);
        std::string line;
        line.reserve(name.size() + 2 + text.size());
        line.append(name).append(": ").append(text);
        return line;
    }
};

inline std::string_view levelName(LogLevel level) {
    switch (level) {
        case LogLevel::info:
            return "info";
        case LogLevel::warning:
            return "warning";
        case LogLevel::error:
            return "error";
    }
    return "info";
}

// The platform's subsystems. The game may name tags of its own the same way.
namespace tag {
inline constexpr LogTag none{};
inline constexpr LogTag scene{"SCENE"};
inline constexpr LogTag prefs{"PREFS"};
inline constexpr LogTag ads{"ADS"};
inline constexpr LogTag analytics{"ANALYTICS"};
inline constexpr LogTag render{"RENDER"};
inline constexpr LogTag audio{"AUDIO"};
}  // namespace tag

}  // namespace platform
