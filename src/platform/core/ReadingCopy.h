// A copy of an SQLite file and its write-ahead log in a fresh temporary folder, for reading a store
// without touching it: SQLite leaves journal files beside any file it opens in WAL mode, even to
// read it. The folder goes with the copy.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

class ReadingCopy {
public:
    // Empty with `why` filled when there is no file at `path` or it cannot be copied.
    static std::optional<ReadingCopy> make(const std::string& path, std::string& why);
    ~ReadingCopy();
    ReadingCopy(ReadingCopy&& other) noexcept;
    ReadingCopy& operator=(ReadingCopy&&) = delete;
    ReadingCopy(const ReadingCopy&) = delete;
    ReadingCopy& operator=(const ReadingCopy&) = delete;

    std::string path() const { return (folder_ / "copy.db").string(); }

private:
    explicit ReadingCopy(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::filesystem::path folder_;
};

}  // namespace platform
