// Where in the game an ad is shown, and for rewarded videos what the viewer earns.
#pragma once

#include <string>

namespace platform::ads {

struct Placement {
    std::string name;
    std::string rewardName;
    int rewardAmount = 0;

    bool operator==(const Placement&) const = default;
};

inline constexpr const char* kDefaultInterstitialPlacement = "DefaultInterstitial";
inline constexpr const char* kDefaultRewardedPlacement = "DefaultRewardedVideo";

}  // namespace platform::ads
