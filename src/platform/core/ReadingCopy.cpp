/*
 * Copies a store into a temporary folder of its own and removes that folder when the owning object
 * goes.
 */
#include "platform/core/ReadingCopy.h"

#include <cstdlib>

namespace platform {

namespace fs = std::filesystem;

std::optional<ReadingCopy> ReadingCopy::make(const std::string& path, std::string& why) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        why = "there is no store at " + path;
        return std::nullopt;
    }
    std::string pattern = (fs::temp_directory_path(error) / "pearlsea-read-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        why = "cannot make a temporary folder to read " + path + " from";
        return std::nullopt;
    }
    // From here on the object owns the folder, so a failed copy below removes it on return.
    ReadingCopy copy{fs::path(pattern)};
    for (const char* suffix : {"", "-wal"}) {
        const std::string from = path + suffix;
        // Only the main file must exist; a store without a log is complete as it is.
        if (*suffix && !fs::exists(from, error)) continue;
        if (!fs::copy_file(from, copy.path() + suffix, error)) {
            why = "cannot read " + from + ": " + error.message();
            return std::nullopt;
        }
    }
    return copy;
}

ReadingCopy::ReadingCopy(ReadingCopy&& other) noexcept : folder_(std::move(other.folder_)) {
    // A moved-from path may keep its text; cleared, it stops other's destructor from deleting the
    // folder.
    other.folder_.clear();
}

ReadingCopy::~ReadingCopy() {
    if (folder_.empty()) return;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

}  // namespace platform
