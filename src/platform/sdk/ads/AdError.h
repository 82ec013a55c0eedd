// Why a load or a show failed: a code to branch on and a text for people.
#pragma once

#include <string>

namespace platform::ads {

struct AdError {
    int code = 0;
    std::string message;

    static constexpr int noFill = 1001;          // the network had no ad for this request
    static constexpr int notInitialised = 1002;  // init() has not completed yet
    static constexpr int notLoaded = 1003;       // show asked for with nothing loaded
    static constexpr int alreadyShowing = 1004;  // another full-screen ad is on screen
    static constexpr int unitNotSetUp = 1005;    // the format was not among init()'s ad units

    bool operator==(const AdError&) const = default;
};

}  // namespace platform::ads
