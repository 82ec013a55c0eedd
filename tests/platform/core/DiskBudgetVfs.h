// A nearly full disk for SQLite, in any process and as any user: an SQLite VFS over the default
// one that lets files grow by only so many bytes in all, then fails the growth as a full disk
// does (SQLITE_FULL). Space a file gives back is not counted again: on a nearly full disk another
// program takes it at once. Made the default VFS while it lives, so a store opened meanwhile uses
// it without knowing.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace pearlsea_test {

class DiskBudgetVfs {
public:
    explicit DiskBudgetVfs(std::int64_t bytesLeft);
    ~DiskBudgetVfs();
    DiskBudgetVfs(const DiskBudgetVfs&) = delete;
    DiskBudgetVfs& operator=(const DiskBudgetVfs&) = delete;

    void setBytesLeft(std::int64_t bytes) { left_ = bytes; }
    std::int64_t bytesLeft() const { return left_; }
    // Growths refused so far.
    int refusals() const { return refusals_; }

    // Takes `bytes` of growth from the budget; false, taking nothing, when they are not left.
    bool take(std::int64_t bytes);

    sqlite3_vfs* real() const { return real_; }

private:
    sqlite3_vfs vfs_{};
    sqlite3_vfs* real_ = nullptr;
    std::int64_t left_ = 0;
    int refusals_ = 0;
};

}  // namespace pearlsea_test
