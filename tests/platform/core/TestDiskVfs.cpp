/*
 * Passes SQLite's calls on to the default VFS, charging file growth to a byte budget and noting
 * successful writes, truncations and syncs on the way. open() lays out a File in memory that
 * SQLite provides and installs the method table, after which a file call finds its real file and
 * the budget through that File. VFS calls find the same budget object through pAppData.
 * Constructing a TestDiskVfs makes it the default and destroying it puts the real one back, so
 * connections opened meanwhile must be closed first.
 */
#include "platform/core/TestDiskVfs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace pearlsea_test {
namespace {

// Our file, with the real VFS's file right behind it in the same allocation.
struct File {
    // Has to come first: SQLite holds a pointer to this member, and ours() casts it back to the
    // whole File.
    sqlite3_file base;
    sqlite3_file* real;
    TestDiskVfs* budget;
    // Owned, and a pointer because SQLite hands out raw memory and runs no constructor or
    // destructor; close() deletes it.
    std::string* path;
    // The shared-memory file's room: SQLite's first connection truncates the file and grows it
    // again at once, which takes back the space just given up.
    std::int64_t shmRoom;
};

File& ours(sqlite3_file* file) { return *reinterpret_cast<File*>(file); }
sqlite3_file* real(sqlite3_file* file) { return ours(file).real; }

std::int64_t fileSize(sqlite3_file* file) {
    sqlite3_int64 size = 0;
    return file->pMethods->xFileSize(file, &size) == SQLITE_OK ? size : 0;
}

int close(sqlite3_file* file) {
    const int code = real(file)->pMethods->xClose(real(file));
    delete ours(file).path;
    return code;
}
int read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    return real(file)->pMethods->xRead(real(file), buffer, amount, offset);
}
int write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    // Only bytes past the present end count. In a file of 4096 bytes, 100 bytes at offset 4090
    // grow it by 94, and a rewrite inside it by 0. The charge comes before the real write, so a
    // refusal leaves the file as it was.
    const std::int64_t growth = std::max<std::int64_t>(0, offset + amount - fileSize(real(file)));
    if (!ours(file).budget->take(growth)) return SQLITE_FULL;
    const int code = real(file)->pMethods->xWrite(real(file), buffer, amount, offset);
    if (code == SQLITE_OK)
        ours(file).budget->note({TestDiskVfs::Op::Kind::Write, *ours(file).path, offset,
                                 std::string(static_cast<const char*>(buffer), static_cast<std::size_t>(amount))});
    return code;
}
int truncate(sqlite3_file* file, sqlite3_int64 size) {
    const std::int64_t growth = std::max<std::int64_t>(0, size - fileSize(real(file)));
    if (!ours(file).budget->take(growth)) return SQLITE_FULL;
    const int code = real(file)->pMethods->xTruncate(real(file), size);
    if (code == SQLITE_OK) ours(file).budget->note({TestDiskVfs::Op::Kind::Truncate, *ours(file).path, size, {}});
    return code;
}
int sync(sqlite3_file* file, int flags) {
    const int code = real(file)->pMethods->xSync(real(file), flags);
    // The note's place in the list separates the writes made before the sync from those after it.
    if (code == SQLITE_OK) ours(file).budget->note({TestDiskVfs::Op::Kind::Sync, *ours(file).path, 0, {}});
    return code;
}
int size(sqlite3_file* file, sqlite3_int64* out) { return real(file)->pMethods->xFileSize(real(file), out); }
int lock(sqlite3_file* file, int level) { return real(file)->pMethods->xLock(real(file), level); }
int unlock(sqlite3_file* file, int level) { return real(file)->pMethods->xUnlock(real(file), level); }
int checkReserved(sqlite3_file* file, int* out) { return real(file)->pMethods->xCheckReservedLock(real(file), out); }
int control(sqlite3_file* file, int op, void* arg) { return real(file)->pMethods->xFileControl(real(file), op, arg); }
int sectorSize(sqlite3_file* file) { return real(file)->pMethods->xSectorSize(real(file)); }
int characteristics(sqlite3_file* file) { return real(file)->pMethods->xDeviceCharacteristics(real(file)); }
// The shared-memory file grows inside the real VFS: its growth is read off the file's size.
int shmMap(sqlite3_file* file, int region, int regionSize, int extend, void volatile** out) {
    File& mine = ours(file);
    // Looked up once per open file: space the -shm file already has is not charged, and a file
    // that is not there counts as 0.
    if (mine.shmRoom < 0) {
        struct stat status {};
        const std::string shm = *mine.path + "-shm";
        mine.shmRoom = ::stat(shm.c_str(), &status) == 0 ? status.st_size : 0;
    }
    // Regions count from 0, and the file has to reach the end of the wanted one. With regions of
    // 32768 bytes, region 1 needs 65536; if region 0 was charged before, 32768 more are taken, and
    // mapping either again takes nothing.
    const std::int64_t wanted = static_cast<std::int64_t>(region + 1) * regionSize;
    if (extend && wanted > mine.shmRoom) {
        if (!mine.budget->take(wanted - mine.shmRoom)) return SQLITE_FULL;
        mine.shmRoom = wanted;
    }
    return real(file)->pMethods->xShmMap(real(file), region, regionSize, extend, out);
}
int shmLock(sqlite3_file* file, int offset, int n, int flags) {
    return real(file)->pMethods->xShmLock(real(file), offset, n, flags);
}
void shmBarrier(sqlite3_file* file) { real(file)->pMethods->xShmBarrier(real(file)); }
int shmUnmap(sqlite3_file* file, int deleteFlag) { return real(file)->pMethods->xShmUnmap(real(file), deleteFlag); }
int fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    return real(file)->pMethods->xFetch(real(file), offset, amount, out);
}
int unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    return real(file)->pMethods->xUnfetch(real(file), offset, page);
}

// Filled by position, so the order has to be that of sqlite3_io_methods. Version 3 tells SQLite
// that the shared-memory and fetch entries may be called.
const sqlite3_io_methods kMethods = {
    3,          close,           read,   write,   truncate,   sync,     size,  lock,   unlock, checkReserved, control,
    sectorSize, characteristics, shmMap, shmLock, shmBarrier, shmUnmap, fetch, unfetch};

TestDiskVfs* budgetOf(sqlite3_vfs* vfs) { return static_cast<TestDiskVfs*>(vfs->pAppData); }

int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    TestDiskVfs* budget = budgetOf(vfs);
    File& mine = ours(file);
    mine.real = reinterpret_cast<sqlite3_file*>(&mine + 1);
    mine.budget = budget;
    mine.path = new std::string(name ? name : "");
    mine.shmRoom = -1;
    const int code = budget->real()->xOpen(budget->real(), name, mine.real, flags, outFlags);
    if (code != SQLITE_OK || !mine.real->pMethods) {
        delete mine.path;
        // Null methods tell SQLite not to call close(), which would delete the path again.
        file->pMethods = nullptr;
        return code;
    }
    file->pMethods = &kMethods;
    return SQLITE_OK;
}
int remove(sqlite3_vfs* vfs, const char* name, int syncDir) {
    return budgetOf(vfs)->real()->xDelete(budgetOf(vfs)->real(), name, syncDir);
}
int access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return budgetOf(vfs)->real()->xAccess(budgetOf(vfs)->real(), name, flags, out);
}
int fullPath(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return budgetOf(vfs)->real()->xFullPathname(budgetOf(vfs)->real(), name, size, out);
}
int randomness(sqlite3_vfs* vfs, int size, char* out) {
    return budgetOf(vfs)->real()->xRandomness(budgetOf(vfs)->real(), size, out);
}
int sleep(sqlite3_vfs* vfs, int micros) { return budgetOf(vfs)->real()->xSleep(budgetOf(vfs)->real(), micros); }
int currentTime(sqlite3_vfs* vfs, double* out) {
    return budgetOf(vfs)->real()->xCurrentTime(budgetOf(vfs)->real(), out);
}
int lastError(sqlite3_vfs* vfs, int size, char* out) {
    return budgetOf(vfs)->real()->xGetLastError(budgetOf(vfs)->real(), size, out);
}
int currentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return budgetOf(vfs)->real()->xCurrentTimeInt64(budgetOf(vfs)->real(), out);
}

}  // namespace

// The default is looked up before this VFS is registered; afterwards the lookup would find this
// one, and its calls would go round in a circle.
TestDiskVfs::TestDiskVfs(std::int64_t bytesLeft) : real_(sqlite3_vfs_find(nullptr)), left_(bytesLeft) {
    // Version 2 covers xCurrentTimeInt64; version 3 would promise system call entries, which stay
    // null here.
    vfs_.iVersion = 2;
    // SQLite allocates this much for each open file: our File and, right behind it, the room the
    // real VFS asks for, where open() points `real`.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.mxPathname = real_->mxPathname;
    vfs_.zName = "pearlsea-test-disk";
    vfs_.pAppData = this;
    vfs_.xOpen = open;
    vfs_.xDelete = remove;
    vfs_.xAccess = access;
    vfs_.xFullPathname = fullPath;
    vfs_.xDlOpen = real_->xDlOpen;
    vfs_.xDlError = real_->xDlError;
    vfs_.xDlSym = real_->xDlSym;
    vfs_.xDlClose = real_->xDlClose;
    vfs_.xRandomness = randomness;
    vfs_.xSleep = sleep;
    vfs_.xCurrentTime = currentTime;
    vfs_.xGetLastError = lastError;
    vfs_.xCurrentTimeInt64 = currentTimeInt64;
    sqlite3_vfs_register(&vfs_, 1);
}

TestDiskVfs::~TestDiskVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
}

// Asking for 0 passes even with nothing left, so rewrites inside a file still work on a full disk.
// With 100 left, take(60) leaves 40, and take(50) is then refused with the 40 untouched.
bool TestDiskVfs::take(std::int64_t bytes) {
    if (bytes > left_) {
        ++refusals_;
        return false;
    }
    left_ -= bytes;
    return true;
}

}  // namespace pearlsea_test
