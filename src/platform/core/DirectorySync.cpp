/*
 * Syncs folder entries to disk through POSIX calls, and builds a missing folder chain from the top
 * down so that each parent exists before its child.
 */
#include "platform/core/DirectorySync.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace platform {

bool syncDirectory(const std::filesystem::path& folder) {
    const std::filesystem::path target = folder.empty() ? std::filesystem::path(".") : folder;
    const int fd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

Result<void> createDirectoriesSynced(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<fs::path> missing;
    // Collects the deepest folder first: for a/b/c with only a present, the list is a/b/c, a/b,
    // and the loop below walks it backwards.
    for (fs::path at = folder; !at.empty() && !fs::exists(at, error); at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path()) break;
    }
    for (auto made = missing.rbegin(); made != missing.rend(); ++made) {
        // False without an error means the folder already exists, which is no failure.
        if (!fs::create_directory(*made, error) && error)
            return fail("cannot create " + made->string() + ": " + error.message());
        syncDirectory(made->parent_path());
    }
    return {};
}

}  // namespace platform
