/*
 * Runs a suspended routine on to its next wait, and gives the awaitables the current host's clock
 * and a shared hold on their operation.
 */
#include "platform/scene/Routine.h"

#include "platform/core/GameClock.h"
#include "platform/scene/SceneHost.h"

namespace platform {

void Routine::resume() {
    if (done()) return;
    handle_.promise().wait = {};
    handle_.resume();
    // Emptied before rethrowing, so the promise does not keep an error already passed on.
    if (auto error = std::exchange(handle_.promise().error, nullptr)) std::rethrow_exception(error);
}

namespace detail {
double routineNow() { return SceneHost::current().clock().preciseTime(); }
unsigned long long routineFrame() { return SceneHost::current().clock().frameCount(); }
std::shared_ptr<AsyncOperation> keepAlive(AsyncOperation* operation) {
    return operation ? operation->shared_from_this() : nullptr;
}
}  // namespace detail

}  // namespace platform
