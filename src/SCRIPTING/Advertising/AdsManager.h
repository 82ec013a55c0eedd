// Decides when interstitials may show and keeps one loaded.
#pragma once

#include <string>

#include "platform/scene/Component.h"

class AdsManager : public platform::ComponentOf<AdsManager> {
public:
    static inline platform::Ref<AdsManager> instance;

    void onStart();
    bool isInterstitialReady();
    void ShowInterstitial(const std::string& callerClassName);
};
