// The outcome of the service's dependency check: available, or the reason it is not.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Result.h"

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

// The check's verdict on the device.
struct DependencyVerdict {
    DependencyStatus status = DependencyStatus::unavailableOther;
    std::string reason;  // why the store is unusable; empty when available
};

// What a completed check hands its callback: a verdict, or why the check broke down without one.
using DependencyResult = Result<DependencyVerdict>;

}  // namespace platform::analytics
