// A disk for SQLite in the tests, in any process and as any user: an SQLite VFS over the default
// one. It can be nearly full: files may grow by only so many bytes in all, then the growth fails
// as on a full disk (SQLITE_FULL); space a file gives back is not counted again, as another
// program takes it at once. And it can record every write, truncation and sync, from which the
// states a power cut could leave are built. It is the default VFS while it lives, so a store
// opened meanwhile uses it without knowing.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace pearlsea_test {

class TestDiskVfs {
public:
    struct Op {
        enum class Kind { Write, Truncate, Sync };
        Kind kind;
        std::string path;
        std::int64_t offset = 0;  // of a write; the new size of a truncation
        std::string bytes;        // of a write
    };

    explicit TestDiskVfs(std::int64_t bytesLeft = std::numeric_limits<std::int64_t>::max());
    ~TestDiskVfs();
    TestDiskVfs(const TestDiskVfs&) = delete;
    TestDiskVfs& operator=(const TestDiskVfs&) = delete;

    void setBytesLeft(std::int64_t bytes) { left_ = bytes; }
    // Growths refused so far.
    int refusals() const { return refusals_; }
    // Takes `bytes` of growth from the budget; false, taking nothing, when they are not left.
    bool take(std::int64_t bytes);

    void record(bool on) { recording_ = on; }
    void note(Op op) {
        if (recording_) ops_.push_back(std::move(op));
    }
    const std::vector<Op>& ops() const { return ops_; }

    sqlite3_vfs* real() const { return real_; }

private:
    sqlite3_vfs vfs_{};
    sqlite3_vfs* real_ = nullptr;
    std::int64_t left_;
    int refusals_ = 0;
    bool recording_ = false;
    std::vector<Op> ops_;
};

}  // namespace pearlsea_test
