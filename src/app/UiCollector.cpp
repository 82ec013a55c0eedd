#include "app/UiCollector.h"

namespace app {

void collectUi(platform::Engine&, const platform::RenderBackend&, platform::RenderFrame&) {}

}  // namespace app
