/*
 * Keeps both services in separate atomic pointers, so reads take no lock. install stores them one
 * after the other, not as a pair.
 */
#include "platform/sdk/Services.h"

#include <atomic>

namespace platform::sdk {

namespace {
std::atomic<analytics::AnalyticsService*> installedAnalytics{nullptr};
std::atomic<ads::AdNetwork*> installedAds{nullptr};
}  // namespace

analytics::AnalyticsService* Services::analytics() { return installedAnalytics.load(); }
ads::AdNetwork* Services::ads() { return installedAds.load(); }

void Services::install(analytics::AnalyticsService* analytics, ads::AdNetwork* ads) {
    installedAnalytics.store(analytics);
    installedAds.store(ads);
}

}  // namespace platform::sdk
