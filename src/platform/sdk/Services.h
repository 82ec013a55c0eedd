// Where game code finds the two SDK services. The runner owns them (they outlive every scene) and
// installs them at boot; with nothing installed the game behaves as if the SDKs were absent.
// Reads are safe from any thread: the ad network's impression thread looks up the analytics
// service. Uninstall (install(nullptr, nullptr)) before destroying what was installed.
#pragma once

namespace platform::analytics {
class AnalyticsService;
}
namespace platform::ads {
class AdNetwork;
}

namespace platform::sdk {

class Services {
public:
    Services() = delete;

    static analytics::AnalyticsService* analytics();
    static ads::AdNetwork* ads();
    static void install(analytics::AnalyticsService* analytics, ads::AdNetwork* ads);
};

}  // namespace platform::sdk
