/*
 * Checks the three numeric settings and replaces those out of range: sanitized() builds the
 * corrected copy, and problems() takes its replacement values from that same copy, so the messages
 * match what is used. The other settings are copied unchecked.
 */
#include "platform/sdk/ads/AdNetworkSettings.h"

#include <cmath>
#include <sstream>

namespace platform::ads {

namespace {

std::string number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

bool validFill(double fill) { return std::isfinite(fill) && fill >= 0.0 && fill <= 1.0; }
bool validSeconds(double seconds) { return std::isfinite(seconds) && seconds >= 0.0; }

// NaN is tested first because both comparisons are false for it and it would pass through
// unchanged. Infinities clamp to the nearer end.
double clampedFill(double fill) {
    if (std::isnan(fill)) return 1.0;
    return fill < 0.0 ? 0.0 : (fill > 1.0 ? 1.0 : fill);
}

// Negative values, minus infinity included, become 0, while NaN and plus infinity take the
// fallback: a show time of -3 gives 0, an infinite one gives the default 2.
double clampedSeconds(double seconds, double fallback) {
    if (std::isnan(seconds)) return fallback;
    return seconds < 0.0 ? 0.0 : (std::isinf(seconds) ? fallback : seconds);
}

}  // namespace

std::vector<std::string> AdNetworkSettings::problems() const {
    const AdNetworkSettings fixed = sanitized();
    std::vector<std::string> found;
    if (!validFill(fillRate)) {
        found.push_back("fill rate " + number(fillRate) + " is not between 0 and 1; using " + number(fixed.fillRate));
    }
    if (!validSeconds(delaySeconds)) {
        found.push_back("delay " + number(delaySeconds) + " s is not a duration; using " + number(fixed.delaySeconds) +
                        " s");
    }
    if (!validSeconds(showSeconds)) {
        found.push_back("show time " + number(showSeconds) + " s is not a duration; using " +
                        number(fixed.showSeconds) + " s");
    }
    return found;
}

AdNetworkSettings AdNetworkSettings::sanitized() const {
    const AdNetworkSettings defaults;
    AdNetworkSettings fixed = *this;
    fixed.fillRate = clampedFill(fillRate);
    fixed.delaySeconds = clampedSeconds(delaySeconds, defaults.delaySeconds);
    fixed.showSeconds = clampedSeconds(showSeconds, defaults.showSeconds);
    return fixed;
}

}  // namespace platform::ads
