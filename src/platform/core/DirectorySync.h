// Folders that survive a power cut: a new folder, or a file renamed inside one, is only durable
// once the folder holding the entry is synced as well.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// Syncs the folder itself (its list of entries); false when it cannot be opened or synced.
bool syncDirectory(const std::filesystem::path& folder);

// Creates the folder and any missing folders above it, syncing the parent of each one made.
// False with `why` filled when a folder cannot be made.
bool createDirectoriesSynced(const std::filesystem::path& folder, std::string& why);

}  // namespace platform
