// The outcome of the service's dependency check: available, or the reason it is not.
#pragma once

#include <string>
#include <string_view>

namespace platform::analytics {

enum class DependencyStatus {
    available,
    unavailableDisabled,          // the service was told to fail its check
    unavailableStoreNotOpened,    // the event store file could not be opened or created
    unavailableStoreNotWritable,  // opened, but a write was refused (read-only, disk full, I/O)
    unavailableStoreCorrupt,      // the file is there but is not a readable event store
    unavailableOther,             // no check has completed yet
};

// The status as the service names it in messages, e.g. "UnavailableStoreNotOpened".
std::string_view dependencyStatusName(DependencyStatus status);

// What a completed check hands its callback. A check that broke down instead of reaching a
// verdict is `faulted`, with `error` saying why; its status is then meaningless.
struct DependencyResult {
    DependencyStatus status = DependencyStatus::unavailableOther;
    bool faulted = false;
    std::string error;  // why the store is unusable, or why the check broke down; empty when available
};

}  // namespace platform::analytics
