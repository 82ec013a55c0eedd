/*
 * Gives each check outcome its fixed text; the switch has no default, so a compiler can warn when
 * a new status lacks one.
 */
#include "platform/sdk/analytics/DependencyStatus.h"

namespace platform::analytics {

std::string_view dependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::available:
            return "Available";
        case DependencyStatus::unavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::unavailableStoreNotOpened:
            return "UnavailableStoreNotOpened";
        case DependencyStatus::unavailableStoreNotWritable:
            return "UnavailableStoreNotWritable";
        case DependencyStatus::unavailableStoreCorrupt:
            return "UnavailableStoreCorrupt";
        case DependencyStatus::unavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "UnavailableOther";
}

}  // namespace platform::analytics
