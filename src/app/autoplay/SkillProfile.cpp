#include "app/autoplay/SkillProfile.h"

namespace app {

const std::vector<SkillProfile>& SkillProfile::all() {
    static const std::vector<SkillProfile> profiles = {
        {"ace", 0.0f, 0.0f, true, 0.0f},
        // A player new to the game: a quarter second to react, notices things nearer than 40
        // units, does not know where the clock waits, and holds a key a tenth of a second or more.
        {"casual", 0.25f, 40.0f, false, 0.1f},
        // Between the two: quick, but not frame-perfect, and with the whole view.
        {"regular", 0.15f, 70.0f, true, 0.05f},
    };
    return profiles;
}

std::optional<SkillProfile> SkillProfile::named(std::string_view name) {
    for (const SkillProfile& profile : all())
        if (profile.name == name) return profile;
    return std::nullopt;
}

std::string SkillProfile::names() {
    std::string text;
    for (const SkillProfile& profile : all()) text += (text.empty() ? "" : ", ") + profile.name;
    return text;
}

}  // namespace app
