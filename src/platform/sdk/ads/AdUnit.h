// The ad formats the network serves; init() is told which of them to set up.
#pragma once

#include <string_view>

namespace platform::ads {

enum class AdUnit { rewardedVideo, interstitial };

inline std::string_view adUnitName(AdUnit unit) {
    return unit == AdUnit::rewardedVideo ? "rewarded_video" : "interstitial";
}

}  // namespace platform::ads
