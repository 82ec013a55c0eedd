/*
 * Creates one object for ads and one for analytics, each carrying its main component and then its
 * provider, so that either can be reached from the other.
 */
#include "scenes/ServicesContent.h"

#include "Advertising/AdsManager.h"
#include "Advertising/IronSourceAds.h"
#include "FAnalytics/FAnalytics.h"
#include "FAnalytics/FirebaseProvider.h"

namespace scenes {

void buildServices(platform::Scene& scene) {
    platform::GameObject& ads = scene.createObject("AdsManager");
    ads.addComponent<AdsManager>();
    ads.addComponent<IronSourceAds>();
    platform::GameObject& analytics = scene.createObject("FAnalytics");
    analytics.addComponent<FAnalytics>();
    analytics.addComponent<FirebaseProvider>();
}

}  // namespace scenes
