/*
 * Puts a counting layer between SQLite and its default file system, and ends the process just
 * before a chosen write, truncate or sync. install() registers a copy of the default file system
 * whose open function hands SQLite a wrapper file; the functions in its method table pass each
 * call on to the real file stored right behind the wrapper. The calls that change or flush a file
 * go through hit() first, which compares a running count with the limit set by arm(). Count and
 * limit are shared by all files opened this way, so a database and its journal advance the same
 * counter.
 */
#include "tests/game/credits/kill_at_write_support.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstring>

namespace killAtWrite {
namespace {

sqlite3_vfs* real = nullptr;
sqlite3_vfs vfs;
sqlite3_io_methods methods;
long killAt = 0;
long counted = 0;

// Our file: the header SQLite sees, followed by the real file system's own.
struct File {
    // Has to stay the first member: SQLite holds only a sqlite3_file pointer, and the casts back
    // to File need both to have the same address.
    sqlite3_file base;
    // Points into the same block of memory, just past this struct, so it is never freed on its
    // own.
    sqlite3_file* inner;
};

sqlite3_file* inner(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->inner;
}

void hit() {
    ++counted;
    // With killAt at 3, two calls pass and the third ends the process before it is forwarded.
    // _exit runs no destructors or exit handlers, so SQLite gets no chance to roll back or close
    // its files.
    if (killAt > 0 && counted >= killAt) _exit(kKilledStatus);
}

int xClose(sqlite3_file* f) {
    sqlite3_file* in = inner(f);
    const int rc = in->pMethods->xClose(in);
    // SQLite takes a null method table to mean the file is not open, so the wrapper is marked
    // closed whatever the real close returned.
    f->pMethods = nullptr;
    return rc;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    return inner(f)->pMethods->xRead(inner(f), buf, n, off);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    hit();
    return inner(f)->pMethods->xWrite(inner(f), buf, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    hit();
    return inner(f)->pMethods->xTruncate(inner(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    hit();
    return inner(f)->pMethods->xSync(inner(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return inner(f)->pMethods->xFileSize(inner(f), size);
}
int xLock(sqlite3_file* f, int lock) {
    return inner(f)->pMethods->xLock(inner(f), lock);
}
int xUnlock(sqlite3_file* f, int lock) {
    return inner(f)->pMethods->xUnlock(inner(f), lock);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return inner(f)->pMethods->xFileControl(inner(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return inner(f)->pMethods->xSectorSize(inner(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
}
// Used for the WAL index. SQLite changes the mapped region with plain memory stores, so those
// changes never pass hit() and are not counted.
int xShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return inner(f)->pMethods->xShmMap(inner(f), page, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    inner(f)->pMethods->xShmBarrier(inner(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    return inner(f)->pMethods->xShmUnmap(inner(f), deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
    return inner(f)->pMethods->xFetch(inner(f), off, n, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    return inner(f)->pMethods->xUnfetch(inner(f), off, p);
}

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
    // The real open may fail before it sets its method table. Clearing the memory first makes that
    // show as null, which the choice of methods below depends on.
    std::memset(file->inner, 0, static_cast<std::size_t>(real->szOsFile));
    const int rc = real->xOpen(real, name, file->inner, flags, outFlags);
    // SQLite closes a file whose methods are set, even after a failed open.
    f->pMethods = file->inner->pMethods ? &methods : nullptr;
    return rc;
}

}  // namespace

void install() {
    // A second pass would find the wrapper itself as the default, and xOpen would then call itself
    // without end.
    if (real) return;
    real = sqlite3_vfs_find(nullptr);
    // Entry points not replaced below, such as deleting a file, stay the real ones, so removing a
    // journal is not counted.
    vfs = *real;
    vfs.zName = "kill-at-write";
    // SQLite allocates this many bytes for each file it opens, so the size has to cover both the
    // wrapper and the real file behind it.
    vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    vfs.xOpen = xOpen;
    vfs.pNext = nullptr;
    // Version 3 tells SQLite that the shared-memory and the fetch functions are present in the
    // table.
    methods = sqlite3_io_methods{3,
                                 xClose,
                                 xRead,
                                 xWrite,
                                 xTruncate,
                                 xSync,
                                 xFileSize,
                                 xLock,
                                 xUnlock,
                                 xCheckReservedLock,
                                 xFileControl,
                                 xSectorSize,
                                 xDeviceCharacteristics,
                                 xShmMap,
                                 xShmLock,
                                 xShmBarrier,
                                 xShmUnmap,
                                 xFetch,
                                 xUnfetch};
    sqlite3_vfs_register(&vfs, 1);
}

void arm(long n) {
    killAt = n;
    counted = 0;
}

long count() {
    return counted;
}

}  // namespace killAtWrite
