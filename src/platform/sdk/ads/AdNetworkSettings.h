// How the local ad network behaves, so that a runner or a test can drive every path: how often a
// load fills, how long the network takes to answer, how long a shown ad stays, or no answer at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::ads {

struct AdNetworkSettings {
    double fillRate = 1.0;                           // chance, 0..1, that a load succeeds
    double delaySeconds = 1.0;                       // time the network takes to answer init() and each load
    double showSeconds = 2.0;                        // a shown ad closes itself after this long; 0 = until closeAd()
    bool off = false;                                // the network never answers anything
    std::optional<std::uint32_t> seed;               // fixes the fill draws; unset = seeded by the device
    std::optional<double> impressionRevenue = 0.02;  // reported per impression; unset = not disclosed

    // One message per value out of range, each saying what is used instead; empty when all is well.
    std::vector<std::string> problems() const;
    // A copy with every value brought into range, as problems() describes.
    AdNetworkSettings sanitized() const;
};

}  // namespace platform::ads
