/*
 * Passes a load failure on as one line on standard error and false, and replaces the caller's
 * script only after a successful load.
 */
#include "app/sessions/ScriptLoading.h"

#include <iostream>

namespace app {

bool loadInputScript(const std::string& path, InputScript& script) {
    if (path.empty()) return true;
    auto loaded = InputScript::load(path);
    if (auto* error = std::get_if<std::string>(&loaded)) {
        std::cerr << "pearlsea: " << *error << "\n";
        return false;
    }
    script = std::move(std::get<InputScript>(loaded));
    return true;
}

}  // namespace app
