// The one entry point for analytics events (queue before the provider is ready, once-only marks).
#pragma once

#include <string>

#include "platform/scene/Component.h"

class FAnalytics : public platform::ComponentOf<FAnalytics> {
public:
    static inline platform::Ref<FAnalytics> Instance;

    void LogEvent(const std::string& val_name, const std::string& param_name, int val, bool isOnlyFirstTime);
    void LogEvent(const std::string& val_name, const std::string& param_name, const std::string& val,
                  bool isOnlyFirstTime);
};
