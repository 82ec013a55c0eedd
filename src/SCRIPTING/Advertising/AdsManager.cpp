#include "Advertising/AdsManager.h"

// Placeholder bodies: pacing and the provider come with the advertising work.
void AdsManager::onStart() {}
bool AdsManager::isInterstitialReady() { return false; }
void AdsManager::ShowInterstitial(const std::string&) {}
