// The service's predefined event and parameter names. Callers pick these instead of spelling the
// texts themselves, so a rename happens in one place.
#pragma once

#include <string_view>

namespace platform::analytics {

namespace events {
inline constexpr std::string_view adImpression = "ad_impression";
inline constexpr std::string_view spendVirtualCurrency = "spend_virtual_currency";
inline constexpr std::string_view earnVirtualCurrency = "earn_virtual_currency";
inline constexpr std::string_view levelUp = "level_up";
inline constexpr std::string_view postScore = "post_score";
inline constexpr std::string_view levelStart = "level_start";
inline constexpr std::string_view levelEnd = "level_end";
inline constexpr std::string_view screenView = "screen_view";
}  // namespace events

namespace params {
inline constexpr std::string_view value = "value";
inline constexpr std::string_view virtualCurrencyName = "virtual_currency_name";
inline constexpr std::string_view level = "level";
inline constexpr std::string_view levelName = "level_name";
inline constexpr std::string_view character = "character";
inline constexpr std::string_view score = "score";
inline constexpr std::string_view success = "success";
inline constexpr std::string_view screenName = "screen_name";
// The ad impression's parameters.
inline constexpr std::string_view adPlatform = "ad_platform";
inline constexpr std::string_view adSource = "ad_source";
inline constexpr std::string_view adUnitName = "ad_unit_name";
inline constexpr std::string_view adFormat = "ad_format";
inline constexpr std::string_view currency = "currency";
}  // namespace params

}  // namespace platform::analytics
