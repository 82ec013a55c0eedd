/*
 * Checks only length and alphabet, so "0123abcde" passes while "0123ABCDE" fails on its capitals.
 */
#include "platform/sdk/ads/AppKey.h"

#include <algorithm>

namespace platform::ads {

bool isWellFormedAppKey(std::string_view key) {
    return key.size() == 9 &&
           std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace platform::ads
