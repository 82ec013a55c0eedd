/*
 * Passes game events on to the installed analytics service and holds readiness back until that
 * service's dependency check has answered. Init asks for the check; OnDependenciesChecked takes
 * the answer and either enables collection and raises the readiness hook, or leaves a mark in the
 * preferences. The event methods consult neither the ready flag nor the mark: they hand their
 * values to logToService, which does nothing while no service is installed. Holding events back
 * until readiness is therefore up to the caller.
 */
#include "FAnalytics/FirebaseProvider.h"

#include <cstdint>
#include <initializer_list>
#include <span>

#include "platform/core/PlayerPrefs.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/Services.h"
#include "platform/sdk/analytics/AnalyticsService.h"
#include "platform/sdk/analytics/EventNames.h"

namespace analytics = platform::analytics;
using platform::sdk::Services;

namespace {

// Init tests only that this key exists, so even a stored 0 would keep the check from running.
constexpr const char* kDependenciesFailKey = "firebase_dependencies_fail";

// The parameters are views over the caller's texts: the service copies them into buffers it
// keeps, so an event in a frame (a pearl) allocates nothing.
void logToService(std::string_view name, std::initializer_list<analytics::ParameterView> params) {
    // The span points into the initializer list's array, which lives until the caller's full
    // expression ends: long enough for this call, but not to be kept.
    if (analytics::AnalyticsService* service = Services::analytics())
        service->logEventView(name, std::span<const analytics::ParameterView>(params.begin(), params.size()));
}

}  // namespace

// PauseHandler builds a new action at each call, so the removal in onDestroy has to match this one
// by object and method.
void FirebaseProvider::awake() { platform::engine().application().pauseChanged.add(PauseHandler()); }

void FirebaseProvider::onDestroy() { platform::engine().application().pauseChanged.remove(PauseHandler()); }

// Going to the background may be the last the app hears before it is killed: what is queued is
// stored now.
void FirebaseProvider::OnApplicationPause(bool paused) {
    if (!paused) return;
    if (analytics::AnalyticsService* service = Services::analytics()) service->storeQueued();
}

void FirebaseProvider::Init() {
    if (firebaseInitialized || platform::PlayerPrefs::hasKey(kDependenciesFailKey)) return;
    analytics::AnalyticsService* service = Services::analytics();
    if (!service) {
        platform::engine().console().log("FirebaseProvider: no analytics service is installed; events stay queued");
        return;
    }
    // The check answers on the main thread, possibly after this provider is gone.
    service->checkDependencies([self = self<FirebaseProvider>()](const analytics::DependencyResult& result) {
        if (FirebaseProvider* provider = self.get()) provider->OnDependenciesChecked(result);
    });
}

void FirebaseProvider::OnDependenciesChecked(const analytics::DependencyResult& result) {
    // A check that broke down gives no verdict: not ready for this run, but nothing is marked.
    if (!result) return;
    // Kept for a failed verdict too, so the field tells why the provider is not ready.
    dependencyStatus = result->status;
    if (dependencyStatus == analytics::DependencyStatus::available) {
        analytics::AnalyticsService* service = Services::analytics();
        // The service is looked up again because the answer may come much later than the request.
        // Without one nothing is marked, and a later Init can ask again.
        if (!service) return;
        // Collection is on and the flag is set before the hook is raised, so a listener that sends
        // events at once finds both in place.
        service->setCollectionEnabled(true);
        firebaseInitialized = true;
        IAnalytics::OnInitialized.raise();
        return;
    }
    platform::engine().console().log(platform::LogLevel::error, platform::tag::none,
                                     "Could not resolve all Firebase dependencies: " +
                                         std::string(analytics::dependencyStatusName(dependencyStatus)));
    platform::PlayerPrefs::setInt(kDependenciesFailKey, 1);
}

// Screen changes send nothing; the override is needed because the interface declares the method
// pure virtual.
void FirebaseProvider::SetCurrentScreen(const std::string&) {}

void FirebaseProvider::AnalyticsEvent(const std::string& val_name, const std::string& paramName, int val) {
    logToService(val_name, {{paramName, static_cast<std::int64_t>(val)}});
}

void FirebaseProvider::AnalyticsEvent(const std::string& val_name, const std::string& paramName,
                                      const std::string& val) {
    logToService(val_name, {{paramName, val}});
}

void FirebaseProvider::SpendVirtualCurrency(const std::string& virtualCurrencyName, int val) {
    logToService(analytics::events::spendVirtualCurrency,
                 {{analytics::params::value, val}, {analytics::params::virtualCurrencyName, virtualCurrencyName}});
}

// Differs from spending in the event name alone: callers passing 50 to either send the value 50,
// with no sign added.
void FirebaseProvider::EarnVirtualCurrency(const std::string& virtualCurrencyName, int val) {
    logToService(analytics::events::earnVirtualCurrency,
                 {{analytics::params::value, val}, {analytics::params::virtualCurrencyName, virtualCurrencyName}});
}

void FirebaseProvider::LevelUp(int val) { logToService(analytics::events::levelUp, {{analytics::params::level, val}}); }

void FirebaseProvider::PostScore(const std::string& fishType, int level, int score) {
    logToService(analytics::events::postScore, {{analytics::params::character, fishType},
                                                {analytics::params::level, level},
                                                {analytics::params::score, score}});
}
