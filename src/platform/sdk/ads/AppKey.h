// The application key's shape: 9 characters, each a digit or a lower-case a to f. The key itself
// is never printed or kept by the network; only whether it was well formed.
#pragma once

#include <string_view>

namespace platform::ads {

bool isWellFormedAppKey(std::string_view key);

inline constexpr const char* kMalformedAppKeyMessage =
    "init rejected: the application key must be 9 characters, each a digit or a lower-case "
    "letter a to f (build setting PEARLSEA_ADS_APP_KEY)";

}  // namespace platform::ads
