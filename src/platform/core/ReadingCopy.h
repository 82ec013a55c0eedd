// A copy of an SQLite file and its write-ahead log in a fresh temporary folder, for reading a store
// without touching it: SQLite leaves journal files beside any file it opens in WAL mode, even to
// read it. The folder goes with the copy.
#pragma once

#include <string>

#include "platform/core/Result.h"
#include "platform/core/TemporaryFolder.h"

namespace platform {

class ReadingCopy {
public:
    // Fails when there is no file at `path` or it cannot be copied.
    static Result<ReadingCopy> make(const std::string& path);
    ReadingCopy(ReadingCopy&& other) noexcept = default;
    ReadingCopy& operator=(ReadingCopy&&) = delete;
    ReadingCopy(const ReadingCopy&) = delete;
    ReadingCopy& operator=(const ReadingCopy&) = delete;

    std::string path() const { return folder_.path() + "/copy.db"; }

private:
    explicit ReadingCopy(TemporaryFolder folder) : folder_(std::move(folder)) {}
    TemporaryFolder folder_;
};

}  // namespace platform
