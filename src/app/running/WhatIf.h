// --what-if KEY=VALUE: the level formula's constants changed for one balance run, to see a
// proposed change beside the game's own. A design tool: nothing is stored, and a run without it
// plays the game's formula.
#pragma once

#include <string>

#include "Levels.h"

namespace app {

class WhatIf {
public:
    // Sets one constant from "KEY=VALUE"; false with why when the key or value is not one of them.
    static bool apply(const std::string& setting, Levels::Constants& constants, std::string& why);
    // "time-floor=15 draw-top=7", the changed constants only; empty for the game's own.
    static std::string describe(const Levels::Constants& constants);
    static std::string keys();  // for messages and --help
};

}  // namespace app
