/*
 * Tracks the one live host in a file-wide pointer that the constructor sets and the destructor
 * clears, so current() may be used only between the two.
 */
#include "platform/scene/SceneHost.h"

#include <cassert>

namespace platform {
namespace {

SceneHost* currentHost = nullptr;

}  // namespace

SceneHost::SceneHost() {
    assert(!currentHost && "Only one engine may exist at a time: destroy the old one first");
    currentHost = this;
}

SceneHost::~SceneHost() { currentHost = nullptr; }

SceneHost& SceneHost::current() {
    assert(currentHost && "No engine exists: create one before using scene objects");
    return *currentHost;
}

bool SceneHost::exists() { return currentHost != nullptr; }

}  // namespace platform
