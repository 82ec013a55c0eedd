#include "scenes/ServicesContent.h"

#include "Advertising/AdsManager.h"
#include "FAnalytics/FAnalytics.h"

namespace scenes {

void buildServices(platform::Scene& scene) {
    scene.createObject("AdsManager").addComponent<AdsManager>();
    scene.createObject("FAnalytics").addComponent<FAnalytics>();
}

}  // namespace scenes
