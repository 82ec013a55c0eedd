// Folders that survive a power cut: a new folder, or a file renamed inside one, is only durable
// once the folder holding the entry is synced as well.
#pragma once

#include <filesystem>
#include <string>

#include "platform/core/Result.h"

namespace platform {

// Syncs the folder itself (its list of entries); false when it cannot be opened or synced.
bool syncDirectory(const std::filesystem::path& folder);

// Creates the folder and any missing folders above it, syncing the parent of each one made.
// Fails when a folder cannot be made.
Result<void> createDirectoriesSynced(const std::filesystem::path& folder);

}  // namespace platform
