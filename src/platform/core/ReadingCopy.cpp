#include "platform/core/ReadingCopy.h"

#include <filesystem>

namespace platform {

namespace fs = std::filesystem;

std::optional<ReadingCopy> ReadingCopy::make(const std::string& path, std::string& why) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        why = "there is no store at " + path;
        return std::nullopt;
    }
    std::string folderWhy;
    auto folder = TemporaryFolder::make("pearlsea-read", folderWhy);
    if (!folder) {
        why = "cannot read " + path + " from a copy: " + folderWhy;
        return std::nullopt;
    }
    ReadingCopy copy{std::move(*folder)};
    for (const char* suffix : {"", "-wal"}) {
        const std::string from = path + suffix;
        if (*suffix && !fs::exists(from, error)) continue;
        if (!fs::copy_file(from, copy.path() + suffix, error)) {
            why = "cannot read " + from + ": " + error.message();
            return std::nullopt;
        }
    }
    return copy;
}

}  // namespace platform
