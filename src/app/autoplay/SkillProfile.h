// How well the autoplayer plays: the shipped player ("ace", the ceiling: it reacts in the frame,
// sees as far as the fog, knows the clock floats near the start and taps keys as finely as it
// likes) and weaker hands for the balance report. A profile only changes when and which keys are
// pressed, never what the player may see or do.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct SkillProfile {
    std::string name = "ace";
    float reactionSeconds = 0;    // what it does now answers what it saw this long ago
    float sightRange = 0;         // units over the floor it notices things within; 0: all it sees
    bool knowsClockPlace = true;  // looks round for the clock late in a long level
    float keySeconds = 0;         // a key stays pressed, or released, at least this long

    bool isAce() const { return reactionSeconds <= 0 && sightRange <= 0 && knowsClockPlace && keySeconds <= 0; }

    static const std::vector<SkillProfile>& all();
    static std::optional<SkillProfile> named(std::string_view name);
    static std::string names();  // "ace, casual, ..." for messages
};

}  // namespace app
