// What the network reports about one ad that reached the screen. Revenue is absent when the
// serving network does not disclose it.
#pragma once

#include <optional>
#include <string>

namespace platform::ads {

struct ImpressionData {
    std::string adNetwork;     // the network that served the ad
    std::string instanceName;  // the ad instance within that network
    std::string adUnit;        // the format: "interstitial" or "rewarded_video"
    std::string placement;
    std::optional<double> revenue;  // in US dollars

    bool operator==(const ImpressionData&) const = default;
};

}  // namespace platform::ads
