// The platform's colour: red, green, blue and alpha, each 0..1. Widgets hold it and the frame the
// renderer draws carries it, so that a widget's colour reaches the screen as it is.
#pragma once

#include <glm/vec4.hpp>

namespace platform {

using Color4 = glm::vec4;

}  // namespace platform
