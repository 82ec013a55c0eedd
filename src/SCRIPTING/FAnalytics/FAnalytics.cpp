#include "FAnalytics/FAnalytics.h"

// Placeholder bodies: the facade's queue and provider come with the analytics work.
void FAnalytics::LogEvent(const std::string&, const std::string&, int, bool) {}
void FAnalytics::LogEvent(const std::string&, const std::string&, const std::string&, bool) {}
