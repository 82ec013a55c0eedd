// Both runners read --input the same way.
#pragma once

#include <string>

#include "app/sessions/InputScript.h"

namespace app {

// Loads the script named on the command line (none: an empty script). False, with the message
// written to standard error, when it cannot be read or has a bad line.
bool loadInputScript(const std::string& path, InputScript& script);

}  // namespace app
