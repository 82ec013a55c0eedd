/*
 * Copies a database file into a new temporary folder as "copy.db", and its log as "copy.db-wal",
 * the name under which SQLite looks for it.
 */
#include "platform/core/ReadingCopy.h"

#include <filesystem>

namespace platform {

namespace fs = std::filesystem;

Result<ReadingCopy> ReadingCopy::make(const std::string& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return fail("there is no store at " + path);
    auto folder = TemporaryFolder::make("pearlsea-read");
    if (!folder) return fail("cannot read " + path + " from a copy: " + folder.error());
    ReadingCopy copy{std::move(folder).value()};
    for (const char* suffix : {"", "-wal"}) {
        const std::string from = path + suffix;
        // Only the log may be missing: the empty suffix is the database itself, so its copy is
        // always tried.
        if (*suffix && !fs::exists(from, error)) continue;
        if (!fs::copy_file(from, copy.path() + suffix, error))
            return fail("cannot read " + from + ": " + error.message());
    }
    return copy;
}

}  // namespace platform
