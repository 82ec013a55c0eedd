// Helpers shared by the SDK tests: a scratch folder removed afterwards, and a bounded wait for
// work that another thread finishes (a correctness wait, not a speed check).
#pragma once

#include <chrono>
#include <thread>

#include "support/ScratchFolder.h"

namespace sdktest {

using pearlsea_test::ScratchFolder;

template <class Condition>
bool waitUntil(Condition condition, std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace sdktest
